// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// "muhe-quiz --maintenance": what the kiosk session shows while it waits to try the
// quiz again (a refused bank, the back-off after crashes), in place of a black screen.
// It reads neither the bank nor the settings and takes no input; the session ends it.

#include <QImage>
#include <QWidget>

namespace muhe::app {

class MaintenanceScreen final : public QWidget
{
public:
    explicit MaintenanceScreen(QWidget* parent = nullptr);

    // The sharpest of the picture's three sizes that the screen holds whole.
    static int PictureScaleFor(QSize screen);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage picture_;
};

bool IsMaintenanceRun(int argc, char* argv[]);
// Shows the screen over the whole primary screen until the program is ended.
int RunMaintenanceScreen(int argc, char* argv[]);

} // namespace muhe::app
