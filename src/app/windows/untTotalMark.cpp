// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "windows/untTotalMark.h"

#include "platform/ErrorBoundary.h"
#include "widgets/ByteLabel.h"
#include "widgets/PictureBox.h"
#include "widgets/PngButton.h"

#include <QLabel>
#include <QPushButton>

namespace muhe::app {

namespace {

// The dialog's result when it closes for the review.
constexpr int kReviewResult = 2;
constexpr QRect kReviewButton(12, 160, 150, 56);

} // namespace

TfrmTotalMark::TfrmTotalMark(const Platform& platform, QWidget* parent)
    : PictureWindow(platform, QStringLiteral("frmTotalMark"), parent)
{
    // Created back to front: each control is painted over the ones made before it.
    imgBACK = new PictureBox(this);
    imgBACK->setObjectName(QStringLiteral("imgBACK"));
    imgBACK->setGeometry(0, 0, kClientWidth, kClientHeight);
    imgBACK->setPicture(BuiltInPicture(QStringLiteral("result")));
    connect(imgBACK, &PictureBox::clicked, this, &TfrmTotalMark::guardedQuitClick);

    const QString heiti = QStringLiteral("黑体");
    const QString arialBlack = QStringLiteral("Arial Black");
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;

    lblRightItemCount =
        addLabel("lblRightItemCount", QRect(247, 92, 41, 27), centred, PixelFont(heiti, 29, true), Qt::yellow);
    lblErrorItemCount =
        addLabel("lblErrorItemCount", QRect(370, 89, 41, 27), centred, PixelFont(heiti, 29, true), Qt::yellow);
    lblTotalMark1 =
        addLabel("lblTotalMark1", QRect(207, 143, 194, 90), centred, PixelFont(arialBlack, 80, true), Qt::red);
    // The comment is shown in the free band under the score; a long one is fitted like an answer line.
    lblDescription = addLabel("lblDescription", QRect(20, 238, 433, 44), Qt::AlignLeft | Qt::AlignVCenter,
                              PixelFont(heiti, 20), Qt::white);
    // Keeps the first character off the rounded end of the band the picture draws there.
    lblDescription->setIndent(8);
    lblDescription->setFitting(TextFitter(TextFitter::Shape::Line));
    lblTotalMark2 =
        addLabel("lblTotalMark2", QRect(199, 154, 210, 65), centred, PixelFont(arialBlack, 80, true), Qt::white);

    lblPassed = new QLabel(this);
    lblPassed->setObjectName(QStringLiteral("lblPassed"));
    lblPassed->setGeometry(423, 139, 38, 92);
    lblPassed->setAlignment(Qt::AlignCenter);
    lblPassed->setTextFormat(Qt::PlainText);
    lblPassed->setFont(PixelFont(heiti, 21, true));
    // A tap on it closes the window as a tap anywhere else does.
    lblPassed->setAttribute(Qt::WA_TransparentForMouseEvents);

    btnQuit = new PngButton(this);
    btnQuit->setObjectName(QStringLiteral("btnQuit"));
    btnQuit->setGeometry(411, 5, 62, 33);
    btnQuit->setLayout(PngButton::Layout::ImageLeft);
    btnQuit->setPictures(BuiltInPicture(QStringLiteral("quit")));
    connect(btnQuit, &PngButton::clicked, this, &TfrmTotalMark::guardedQuitClick);
    // The review's button, over the band's left end under the counts; the tap goes
    // to it, not to the window's close.
    btnReview = MakePanelButton(this, "btnReview", "错题回顾", kOrangeButton);
    btnReview->setGeometry(kReviewButton);
    btnReview->hide();
    connect(btnReview, &QPushButton::clicked, this,
            [this] { this->platform().errors.guard([this] { btnReviewClick(); }); });
    connect(this, &QDialog::finished, this, [this](int result) {
        if (result == kReviewResult)
            Q_EMIT reviewChosen();
        else
            Q_EMIT closed();
    });
}

void TfrmTotalMark::offerReview(bool offered)
{
    btnReview->setVisible(offered);
}

void TfrmTotalMark::btnReviewClick()
{
    if (isVisible())
        done(kReviewResult);
}

void TfrmTotalMark::setResult(const muhe::TestResult& result)
{
    const std::string points = std::to_string(result.points);
    lblRightItemCount->setCaption(std::to_string(result.right));
    lblErrorItemCount->setCaption(std::to_string(result.wrong));
    lblTotalMark1->setCaption(points);
    lblTotalMark2->setCaption(points);
    lblDescription->setCaption(result.comment);
    // A seal: green for a pass, red for a miss, each character on a line of its own.
    const QString seal = result.passed ? QString::fromUtf8("通\n过") : QString::fromUtf8("未\n通\n过");
    const QString colour = result.passed ? QStringLiteral("rgb(120,220,90)") : QStringLiteral("rgb(255,90,60)");
    lblPassed->setText(seal);
    lblPassed->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 2px solid %1; border-radius: 6px;"
                                            " background: rgba(30,10,2,170); }")
                                 .arg(colour));
}

void TfrmTotalMark::showResult(const muhe::TestResult& result)
{
    setResult(result);
    show();
}

ByteLabel* TfrmTotalMark::addLabel(const char* name, QRect box, Qt::Alignment alignment, const QFont& font,
                                   const QColor& colour)
{
    auto* label = new ByteLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(box);
    label->setAlignment(alignment);
    label->setFont(font);
    SetTextColour(*label, colour);
    // Every part of the window closes it, the uncovered edges of the red score too.
    connect(label, &ByteLabel::clicked, this, &TfrmTotalMark::guardedQuitClick);
    return label;
}

void TfrmTotalMark::btnQuitClick()
{
    accept();
}

void TfrmTotalMark::guardedQuitClick()
{
    platform().errors.guard([this] { btnQuitClick(); });
}

} // namespace muhe::app
