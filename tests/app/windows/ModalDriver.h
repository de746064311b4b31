// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Drives a modal exec() from inside its own event loop, the way a player would.

#include <QDialog>
#include <QTimer>

namespace muhe::app::test {

// exec()'s result when the action left the dialog open and the driver closed it.
inline constexpr int kLeftOpen = -1;

struct ModalOutcome
{
    int result = kLeftOpen;
    // The dialog was gone as soon as the action returned, not later by a timer.
    bool closedByAction = false;
};

// Runs dialog.exec() and, once its loop runs, action(dialog). A dialog that the
// action does not close is closed with kLeftOpen, so a failing test cannot hang.
template <typename Action> ModalOutcome ExecAndDo(QDialog& dialog, Action action)
{
    ModalOutcome outcome;
    QTimer::singleShot(0, &dialog, [&dialog, &outcome, action] {
        action(dialog);
        outcome.closedByAction = !dialog.isVisible();
        if (!outcome.closedByAction)
            dialog.done(kLeftOpen);
    });
    outcome.result = dialog.exec();
    return outcome;
}

} // namespace muhe::app::test
