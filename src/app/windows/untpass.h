// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "platform/Platform.h"

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

namespace muhe::app {

class ByteLabel;
class PictureBox;

// Asks for the operator's password. The locks show it modally and then read the
// field, however the dialog was closed: the close button and Escape confirm what
// the field holds just as OK does.
class TfrmPass final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPass(const Platform& platform, QWidget* parent = nullptr);

    ByteLabel* Label1 = nullptr;
    PictureBox* Image1 = nullptr;
    QLineEdit* edtPass = nullptr;
    QPushButton* bibtnOK = nullptr;

    // Runs at every showing: a fresh, focused field, so no earlier attempt is left in it.
    void FormShow();
    void bibtnOKClick();

    // The typed text as GB2312 bytes.
    std::string password() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Platform m_platform;
};

} // namespace muhe::app
