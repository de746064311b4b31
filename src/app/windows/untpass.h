// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "platform/Platform.h"

#include <QDialog>
#include <QSize>
#include <QTimer>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace muhe::app {

class ByteLabel;
class PictureBox;

// Asks for the operator's password. The locks show it modally and then read the
// field, however the dialog was closed: the close button and Escape confirm what
// the field holds just as OK does. Only 取消 and refuse() end it without an answer
// (no try at all), and so does any close while a wait after wrong passwords still
// runs.
class TfrmPass final : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize kClientSize{520, 260};

    explicit TfrmPass(const Platform& platform, QWidget* parent = nullptr);

    ByteLabel* Label1 = nullptr;
    PictureBox* Image1 = nullptr;
    QLineEdit* edtPass = nullptr;
    QPushButton* bibtnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    // The wait before the next try, in place of the field's use while it runs.
    QLabel* lblWait = nullptr;

    // Runs at every showing: a fresh, focused field, so no earlier attempt is left in it.
    void FormShow();
    void bibtnOKClick();

    // The typed text as GB2312 bytes.
    std::string password() const;

    // Closes the dialog as a refusal, whatever the field holds (取消, and the idle
    // return, which must never confirm a password); refused() holds until the next
    // showing.
    void refuse();
    bool refused() const { return m_refused; }

    // The next showing keeps the field and OK shut for this many milliseconds of
    // the tick counter, counted from its start, and shows the seconds left.
    void setWait(uint32_t milliseconds);
    bool isWaiting() const { return m_waitLeft > 0; }
    // Reads the tick counter and updates the wait; its timer only says when to look
    // again, so tests move a fake counter and call this.
    void checkWait();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showWait();

    Platform m_platform;
    bool m_refused = false;
    uint32_t m_waitStart = 0;
    uint32_t m_wait = 0;      // for the next showing
    uint32_t m_shownWait = 0; // of this showing
    uint32_t m_waitLeft = 0;
    QTimer m_waitTimer;
};

} // namespace muhe::app
