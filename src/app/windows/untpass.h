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
// the field holds just as OK does. Only refuse() ends it without an answer.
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

    // Closes the dialog as a refusal, whatever the field holds (the idle return
    // must never confirm a password); refused() holds until the next showing.
    void refuse();
    bool refused() const { return m_refused; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Platform m_platform;
    bool m_refused = false;
};

} // namespace muhe::app
