// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "windows/untErrorWindow.h"

#include "platform/TextCodec.h"
#include "widgets/ByteLabel.h"

namespace muhe::app {

TfrmErrorWindow::TfrmErrorWindow(const Platform& platform, QWidget* parent)
    : FeedbackWindow(platform, QStringLiteral("frmErrorWindow"), QStringLiteral("wrong"), "music/Fail.WAV", parent)
{
    const QString heiti = QStringLiteral("黑体");

    // A long answer is drawn smaller, then on two lines, then cut with "…" (TextFitter).
    lblRightAnswer = new ByteLabel(this);
    lblRightAnswer->setObjectName(QStringLiteral("lblRightAnswer"));
    lblRightAnswer->setGeometry(184, 232, 281, 44);
    lblRightAnswer->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont answerFont = PixelFont(heiti, 21, true);
    answerFont.setUnderline(true);
    lblRightAnswer->setFont(answerFont);
    SetTextColour(*lblRightAnswer, Qt::white);
    lblRightAnswer->setFitting(TextFitter(TextFitter::Shape::Line));

    Label1 = new ByteLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 232, 161, 44);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->setFont(PixelFont(heiti, 21, true));
    SetTextColour(*Label1, Qt::yellow);
    Label1->setCaption(ToGb(QStringLiteral("  正确答案是：")));
}

} // namespace muhe::app
