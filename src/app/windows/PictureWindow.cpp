// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "windows/PictureWindow.h"

#include "common/Files.h"
#include "platform/ErrorBoundary.h"
#include "platform/TextCodec.h"
#include "platform/Utilities.h"
#include "widgets/ByteLabel.h"
#include "widgets/PictureBox.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <utility>

namespace muhe::app {

namespace {

namespace design = layout::design;

std::u32string CodePointsOf(const std::string& gb)
{
    return FromGb(gb).toStdU32String();
}

// The picture's top above bandTop, centred, and below it a dark band as wide as
// the window, in the colours of the wrong picture's own band, down to the frame.
QPixmap GrownPicture(const QPixmap& picture, int bandTop, const QSize& size)
{
    const qreal ratio = picture.devicePixelRatio();
    QPixmap grown(size * ratio);
    grown.setDevicePixelRatio(ratio);
    grown.fill(QColor(74, 34, 12)); // the pictures' frame
    QPainter painter(&grown);
    painter.setRenderHint(QPainter::Antialiasing);
    // Whole pixels, so that the picture stays sharp.
    const int left = (size.width() - design::kFeedbackWidth) / 2;
    painter.drawPixmap(QRectF(left, 0, design::kFeedbackWidth, bandTop), picture,
                       QRectF(0, 0, design::kFeedbackWidth * ratio, bandTop * ratio));
    // The frame's rounded corners below; square ones where the band meets the picture.
    constexpr qreal frame = 3;
    constexpr qreal corner = 14;
    QPainterPath rounded;
    rounded.addRoundedRect(
        QRectF(frame, bandTop - corner, size.width() - 2 * frame, size.height() - frame - bandTop + corner), corner,
        corner);
    QPainterPath below;
    below.addRect(QRectF(0, bandTop, size.width(), size.height() - bandTop));
    QLinearGradient fill(0, bandTop, 0, size.height());
    fill.setColorAt(0, QColor(104, 50, 18));
    fill.setColorAt(1, QColor(62, 26, 8));
    painter.fillPath(rounded.intersected(below), fill);
    painter.fillRect(QRectF(frame, bandTop, size.width() - 2 * frame, 1.5), QColor(255, 210, 70, 150));
    return grown;
}

// Puts a label where the layout placed its text. Text at the label's own font size
// on one line in its designed box is drawn as QLabel draws it, as before; other
// text in the layout's lines, scrolling when its area is shorter than they are.
// Only a label that scrolls takes the mouse: a tap on it still closes the window
// (clicked), a drag or the wheel moves the text; any other lets taps through to
// the picture.
void Place(ByteLabel& label, const layout::PlacedText& placed, const std::u32string& text, const QRect& designBox)
{
    const QRect area(placed.area.x, placed.area.y, placed.area.width, placed.area.height);
    const bool besideItsLabel = area == designBox;
    label.setGeometry(besideItsLabel ? designBox : area);
    DrawnLines lines = DrawnLines::from(text, placed, label.font());
    lines.asDesigned = besideItsLabel && placed.text.pixels == label.font().pixelSize() && placed.text.lineCount() <= 1;
    label.scrollTo(0);
    label.setLines(std::move(lines));
    label.setAttribute(Qt::WA_TransparentForMouseEvents, label.scrollRange() == 0);
}

} // namespace

void CentreOnScreen(QWidget& window, const Screen& screen)
{
    const QWidget* parent = window.parentWidget();
    const QRect area = screen.geometryOf(parent ? parent->window() : &window);
    const QSize frameSize = window.frameGeometry().size();
    window.move(area.x() + (area.width() - frameSize.width()) / 2, area.y() + (area.height() - frameSize.height()) / 2);
}

PictureWindow::PictureWindow(const Platform& platform, const QString& objectName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_platform(platform)
{
    setObjectName(objectName);
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);
    // An explicit place also keeps QDialog from centring the window on its parent.
    CentreOnScreen(*this, m_platform.screen);
}

void PictureWindow::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (!event->isAutoRepeat())
        m_platform.errors.guard([this] { closeByKey(); });
}

void PictureWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The main window may have moved to another screen since the last showing.
    if (!event->spontaneous())
        CentreOnScreen(*this, m_platform.screen);
}

FeedbackWindow::FeedbackWindow(const Platform& platform, layout::FeedbackKind kind, const QString& objectName,
                               const QString& pictureName, std::string soundName, QWidget* parent)
    : PictureWindow(platform, objectName, parent), m_kind(kind), m_picture(BuiltInPicture(pictureName)),
      m_soundName(std::move(soundName))
{
    Image1 = new PictureBox(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kClientWidth, kClientHeight);
    Image1->setPicture(m_picture);
    connect(Image1, &PictureBox::clicked, this, [this] { this->platform().errors.guard([this] { Image1Click(); }); });

    // A cream lighter than the answer's white would be too faint on the band.
    lblExplanation = addTextLabel(
        QStringLiteral("lblExplanation"),
        PixelFont(QString::fromUtf8(design::kExplanationFamily), design::kExplanationPixels, design::kExplanationBold),
        QColor(255, 240, 214));
    lblExplanation->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, [this] { this->platform().errors.guard([this] { Timer1Timer(); }); });
    connect(this, &QDialog::finished, this, [this] { Q_EMIT closed(m_closedByTimer); });
}

void FeedbackWindow::setText(const std::string& rightAnswer, const std::string& explanation, bool staysUntilTapped)
{
    m_rightAnswer = rightAnswer;
    m_explanation = explanation;
    m_staysUntilTapped = staysUntilTapped;
    if (ByteLabel* answer = rightAnswerLabel())
        answer->setCaption(m_rightAnswer);
    lblExplanation->setCaption(m_explanation);
}

ByteLabel* FeedbackWindow::addTextLabel(const QString& objectName, const QFont& font, const QColor& colour)
{
    auto* label = new ByteLabel(this);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(font);
    SetTextColour(*label, colour);
    // A tap on the text closes the window as a tap on the picture does; the text
    // lets taps through to the picture unless it scrolls (Place).
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(label, &ByteLabel::clicked, this, [this] { this->platform().errors.guard([this] { Image1Click(); }); });
    return label;
}

void FeedbackWindow::setVisible(bool visible)
{
    // Laid out before the window is mapped, so that it comes up at its size.
    if (visible && !isVisible())
        platform().errors.guard([this] { arrange(); });
    PictureWindow::setVisible(visible);
}

void FeedbackWindow::arrange()
{
    const QWidget* parent = parentWidget();
    const QSize screen = platform().screen.geometryOf(parent ? parent->window() : this).size();
    ByteLabel* answer = rightAnswerLabel();
    const std::u32string answerText = answer ? CodePointsOf(m_rightAnswer) : std::u32string();
    const std::u32string explanation = CodePointsOf(m_explanation);
    m_arrangement =
        layout::LayOutFeedback(m_kind, answerText, explanation, m_widths, {screen.width(), screen.height()});

    const QSize size(m_arrangement.windowWidth, m_arrangement.windowHeight);
    setFixedSize(size);
    Image1->setGeometry(QRect(QPoint(0, 0), size));
    Image1->setPicture(m_arrangement.grown ? GrownPicture(m_picture, m_arrangement.bandTop, size) : m_picture);
    if (answer) {
        const design::Rect box = design::kRightAnswerBox;
        Place(*answer, m_arrangement.rightAnswer, answerText, QRect(box.x, box.y, box.width, box.height));
    }
    lblExplanation->setVisible(!explanation.empty());
    if (!explanation.empty())
        Place(*lblExplanation, m_arrangement.explanation, layout::ExplanationText(explanation), QRect());
}

void FeedbackWindow::FormShow()
{
    const std::string sound = ResolveAppFile(GetAppPath(platform()), m_soundName);
    if (FileExists(sound))
        platform().sound.playAsync(sound);
    m_closedByTimer = false;
    if (!m_staysUntilTapped)
        Timer1->start();
}

void FeedbackWindow::Timer1Timer()
{
    m_closedByTimer = true;
    closeByItself();
}

void FeedbackWindow::Image1Click()
{
    closeByItself();
}

void FeedbackWindow::closeByItself()
{
    Timer1->stop();
    accept();
}

void FeedbackWindow::showEvent(QShowEvent* event)
{
    PictureWindow::showEvent(event);
    // Spontaneous show events come from the window system restoring the window,
    // not from the caller showing it again.
    if (!event->spontaneous())
        platform().errors.guard([this] { FormShow(); });
}

void FeedbackWindow::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        Timer1->stop();
    PictureWindow::hideEvent(event);
}

} // namespace muhe::app
