// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "quiz/QuizSession.h"
#include "windows/PictureWindow.h"

class QPushButton;
class QLabel;

namespace muhe::app {

class ByteLabel;
class PngButton;

// The result of a test: right and wrong counts, the score, whether it passed and the
// comment for it.
// Shown with a result, without a loop of its own; a click anywhere on it closes it
// (imgBACK covers the whole window, and every label passes its clicks on), and
// closed() says so.
class TfrmTotalMark final : public PictureWindow
{
    Q_OBJECT

public:
    explicit TfrmTotalMark(const Platform& platform, QWidget* parent = nullptr);

    PictureBox* imgBACK = nullptr;
    ByteLabel* lblRightItemCount = nullptr;
    ByteLabel* lblErrorItemCount = nullptr;
    // The red score lies under the white one, 1.5 pixels lower, and shows as its edge.
    ByteLabel* lblTotalMark1 = nullptr;
    ByteLabel* lblDescription = nullptr;
    ByteLabel* lblTotalMark2 = nullptr;
    // 通过 or 未通过 beside the score, as a seal: its characters one under the other.
    QLabel* lblPassed = nullptr;
    PngButton* btnQuit = nullptr;
    // 错题回顾, offered when the test had wrong answers.
    QPushButton* btnReview = nullptr;

    // What the next showing shows.
    void setResult(const muhe::TestResult& result);
    void showResult(const muhe::TestResult& result);
    void btnQuitClick();
    // Whether the next showings offer the review of the missed questions.
    void offerReview(bool offered);
    void btnReviewClick();

Q_SIGNALS:
    void closed();
    // The window closed by 错题回顾 (closed() is not emitted then).
    void reviewChosen();

protected:
    void closeByKey() override { btnQuitClick(); }

private:
    void guardedQuitClick();
    ByteLabel* addLabel(const char* name, QRect box, Qt::Alignment alignment, const QFont& font, const QColor& colour);
};

} // namespace muhe::app
