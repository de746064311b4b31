// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "windows/untErrorWindow.h"

#include "platform/TextCodec.h"
#include "widgets/ByteLabel.h"

namespace muhe::app {

TfrmErrorWindow::TfrmErrorWindow(const Platform& platform, QWidget* parent)
    : FeedbackWindow(platform, layout::FeedbackKind::Wrong, QStringLiteral("frmErrorWindow"), QStringLiteral("wrong"),
                     "music/Fail.WAV", parent)
{
    namespace design = layout::design;
    const QString heiti = QString::fromUtf8(design::kRightAnswerFamily);

    // A long answer is drawn smaller, on more lines, then under its label in a
    // grown window (ScreenLayout.h); its place and size are set at each showing.
    QFont answerFont = PixelFont(heiti, design::kRightAnswerPixels, true);
    answerFont.setUnderline(true);
    lblRightAnswer = addTextLabel(QStringLiteral("lblRightAnswer"), answerFont, Qt::white);
    const design::Rect answerBox = design::kRightAnswerBox;
    lblRightAnswer->setGeometry(answerBox.x, answerBox.y, answerBox.width, answerBox.height);

    Label1 = addTextLabel(QStringLiteral("Label1"), PixelFont(heiti, design::kRightAnswerPixels, true), Qt::yellow);
    const design::Rect labelBox = design::kRightAnswerLabel;
    Label1->setGeometry(labelBox.x, labelBox.y, labelBox.width, labelBox.height);
    Label1->setCaption(ToGb(QStringLiteral("  正确答案是：")));
}

void TfrmErrorWindow::showAnswer(const std::string& rightAnswer, const std::string& explanation, bool staysUntilTapped)
{
    setText(rightAnswer, explanation, staysUntilTapped);
    show();
}

} // namespace muhe::app
