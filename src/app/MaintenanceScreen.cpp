// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "MaintenanceScreen.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <cstring>

namespace muhe::app {

namespace {

// The picture's size in layout pixels, that of the smallest screen the quiz takes.
constexpr QSize kPictureSize{1024, 720};

QString PictureName(int scale)
{
    return scale == 1 ? QStringLiteral(":/pictures/maintenance.png")
                      : QStringLiteral(":/pictures/maintenance@%1x.png").arg(scale);
}

} // namespace

MaintenanceScreen::MaintenanceScreen(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Nothing here answers a touch: no pointer either.
    setCursor(Qt::BlankCursor);
}

int MaintenanceScreen::PictureScaleFor(QSize screen)
{
    for (int scale = 3; scale > 1; --scale) {
        if (screen.width() >= kPictureSize.width() * scale && screen.height() >= kPictureSize.height() * scale)
            return scale;
    }
    return 1;
}

void MaintenanceScreen::resizeEvent(QResizeEvent* event)
{
    // Chosen by the screen's device pixels, and drawn one picture pixel to one of them.
    const qreal ratio = devicePixelRatioF();
    picture_ = QImage(PictureName(PictureScaleFor(size() * ratio)));
    picture_.setDevicePixelRatio(ratio);
    QWidget::resizeEvent(event);
}

void MaintenanceScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (picture_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // The picture's edges are one plain colour, which fills the rest of the screen.
    painter.fillRect(rect(), picture_.pixelColor(0, 0));
    QSizeF shown = picture_.deviceIndependentSize();
    if (shown.width() > width() || shown.height() > height())
        shown.scale(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF place(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place, picture_);
}

bool IsMaintenanceRun(int argc, char* argv[])
{
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--maintenance") == 0)
            return true;
    }
    return false;
}

int RunMaintenanceScreen(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // A window class of its own: tools that look for the quiz's window do not take it for one.
    QApplication::setApplicationName(QStringLiteral("muhe-maintenance"));
    MaintenanceScreen screen;
    screen.setGeometry(QApplication::primaryScreen()->geometry());
    screen.show();
    return QApplication::exec();
}

} // namespace muhe::app
