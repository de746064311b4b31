// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "windows/ReviewWindow.h"

#include "Look.h"
#include "platform/ErrorBoundary.h"
#include "platform/TextCodec.h"
#include "quiz/QuizSession.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QVBoxLayout>

namespace muhe::app {

namespace {

QString Heiti()
{
    return QString::fromUtf8("黑体");
}

// A panel of text as the operator's windows draw it, at a size a visitor reads
// from a step away, in the given colour.
QLabel* MakeTextPanel(QWidget* parent, const char* name, int pixelSize, const char* colour)
{
    QLabel* label = MakePanelLabel(parent, name);
    label->setFont(PixelFont(Heiti(), pixelSize));
    // The face in the sheet too: a sheet above (the scroll area's) would give the
    // application's font otherwise.
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(255,252,242,235);"
                                        " border-radius: 12px; padding: 10px 16px;"
                                        " font-family: \"%2\"; font-size: %3px; }")
                             .arg(QLatin1String(colour), Heiti())
                             .arg(pixelSize));
    return label;
}

QPushButton* MakeTouchButton(QWidget* parent, const char* name, const char* text, ButtonColours colours)
{
    QPushButton* button = MakePanelButton(parent, name, text, colours);
    button->setFont(PixelFont(Heiti(), 26, true));
    button->setMinimumSize(200, 70);
    return button;
}

} // namespace

ReviewWindow::ReviewWindow(const Platform& platform, QWidget* parent, QWidget* keptAbove)
    : QWidget(parent), m_platform(platform), m_keptAbove(keptAbove)
{
    setObjectName(QStringLiteral("frmReview"));
    setFocusPolicy(Qt::StrongFocus);
    hide();

    auto* heading = MakePanelHeading(this, "错题回顾");
    lblPosition = new QLabel(this);
    lblPosition->setObjectName(QStringLiteral("lblPosition"));
    lblPosition->setFont(PixelFont(Heiti(), 24, true));
    SetTextColour(*lblPosition, Qt::white);
    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch();
    top->addWidget(lblPosition);

    // What may run past the screen (a long question and explanation) scrolls, by
    // the wheel and by dragging.
    scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("scroller"));
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The background through the area and its content; the scroll bar keeps its look.
    scroller->setStyleSheet(
        QStringLiteral("QScrollArea { background: transparent; } QWidget#reviewContent { background: transparent; }"));
    scroller->viewport()->setAutoFillBackground(false);
    QScroller::grabGesture(scroller->viewport(), QScroller::LeftMouseButtonGesture);
    auto* content = new QWidget(scroller);
    content->setObjectName(QStringLiteral("reviewContent"));
    auto* texts = new QVBoxLayout(content);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(12);
    lblQuestion = MakeTextPanel(content, "lblQuestion", 28, "rgb(60,25,5)");
    lblChosen = MakeTextPanel(content, "lblChosen", 26, "rgb(190,20,20)");
    lblRight = MakeTextPanel(content, "lblRight", 26, "rgb(0,120,30)");
    lblExplanation = MakeTextPanel(content, "lblExplanation", 24, "rgb(90,40,10)");
    for (QLabel* label : {lblQuestion, lblChosen, lblRight, lblExplanation})
        texts->addWidget(label);
    texts->addStretch();
    scroller->setWidget(content);
    scroller->installEventFilter(this);

    btnNext = MakeTouchButton(this, "btnNext", "下一题", kBlueButton);
    btnBack = MakeTouchButton(this, "btnBack", "返回", kOrangeButton);
    connect(btnNext, &QPushButton::clicked, this, [this] { m_platform.errors.guard([this] { next(); }); });
    connect(btnBack, &QPushButton::clicked, this, [this] { m_platform.errors.guard([this] { back(); }); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addSpacing(40);
    buttons->addWidget(btnNext);
    buttons->addStretch();

    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(40, 20, 40, 24);
    whole->setSpacing(14);
    whole->addLayout(top);
    whole->addWidget(scroller, 1);
    whole->addLayout(buttons);

    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

void ReviewWindow::showMissed(const muhe::MissedQuestion& missed, int32_t number, int32_t count)
{
    lblPosition->setText(QString::fromUtf8("第 %1 题，共 %2 题").arg(number).arg(count));
    lblQuestion->setText(FromGb(missed.question));
    lblChosen->setText(QString::fromUtf8("你的答案：") +
                       (missed.chosenAnswer.empty() ? QString::fromUtf8("未作答") : FromGb(missed.chosenAnswer)));
    lblRight->setText(QString::fromUtf8("正确答案：") + FromGb(missed.rightAnswer));
    lblExplanation->setText(QString::fromUtf8("解析：") + FromGb(missed.explanation));
    lblExplanation->setVisible(!missed.explanation.empty());
    btnNext->setText(number < count ? QString::fromUtf8("下一题") : QString::fromUtf8("完成"));
    show();
    fitScrollBar();
    scroller->verticalScrollBar()->setValue(0);
    setFocus();
}

void ReviewWindow::next()
{
    if (isVisible())
        Q_EMIT nextChosen();
}

void ReviewWindow::back()
{
    if (!isVisible())
        return;
    hide();
    Q_EMIT closed();
}

void ReviewWindow::paintEvent(QPaintEvent* /*event*/)
{
    PaintPanelBackground(*this);
}

void ReviewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    raise();
    if (m_keptAbove)
        m_keptAbove->raise();
}

void ReviewWindow::keyPressEvent(QKeyEvent* event)
{
    // Every key stays here: none reaches the quiz screen underneath.
    event->accept();
    if (event->isAutoRepeat())
        return;
    m_platform.errors.guard([&] {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Right:
            next();
            break;
        case Qt::Key_Escape:
        case Qt::Key_Backspace:
            back();
            break;
        default:
            break;
        }
    });
}

void ReviewWindow::fitScrollBar()
{
    // Qt's "as needed" goes by the content's minimum size, which the wrapping labels
    // make taller than their texts at the area's width: it showed an empty track.
    // Here the texts' height at the width they get without the bar decides.
    if (QLayout* texts = scroller->widget()->layout()) {
        texts->activate();
        const QRect area = scroller->contentsRect();
        const bool runsPast = texts->totalHeightForWidth(area.width()) > area.height();
        scroller->setVerticalScrollBarPolicy(runsPast ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
}

bool ReviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    if (watched == scroller && event->type() == QEvent::Resize)
        fitScrollBar();
    return QWidget::eventFilter(watched, event);
}

} // namespace muhe::app
