// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "windows/PictureWindow.h"

#include "common/Files.h"
#include "platform/ErrorBoundary.h"
#include "platform/Utilities.h"
#include "widgets/PictureBox.h"

#include <QKeyEvent>
#include <QTimer>
#include <utility>

namespace muhe::app {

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

FeedbackWindow::FeedbackWindow(const Platform& platform, const QString& objectName, const QString& pictureName,
                               std::string soundName, QWidget* parent)
    : PictureWindow(platform, objectName, parent), m_soundName(std::move(soundName))
{
    Image1 = new PictureBox(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kClientWidth, kClientHeight);
    Image1->setPicture(BuiltInPicture(pictureName));
    connect(Image1, &PictureBox::clicked, this, [this] { this->platform().errors.guard([this] { Image1Click(); }); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, [this] { this->platform().errors.guard([this] { Timer1Timer(); }); });
}

void FeedbackWindow::FormShow()
{
    const std::string sound = ResolveAppFile(GetAppPath(platform()), m_soundName);
    if (FileExists(sound))
        platform().sound.playAsync(sound);
    m_closedByTimer = false;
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
