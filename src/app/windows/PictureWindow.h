// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// What the small windows over the main window share: the right, wrong and result
// windows are borderless 473 x 290 pictures centred on the screen and shown modally,
// and the right and wrong windows also close themselves after two seconds.

#include "Look.h"
#include "platform/Platform.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <string>

class QTimer;

namespace muhe::app {

class PictureBox;

// Puts the window's frame in the middle of the screen that holds its parent (the
// main window), that screen's origin included.
void CentreOnScreen(QWidget& window, const Screen& screen);

class PictureWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kClientWidth = 473;
    static constexpr int kClientHeight = 290;

protected:
    PictureWindow(const Platform& platform, const QString& objectName, QWidget* parent);

    const Platform& platform() const { return m_platform; }

    // Any key closes the window as a click does (Escape too, which would otherwise
    // reject the dialog past the window's own rules); a held key's repeats do not,
    // so the key that answered a question cannot close what that answer brings up.
    void keyPressEvent(QKeyEvent* event) override;
    virtual void closeByKey() = 0;
    void showEvent(QShowEvent* event) override;

private:
    Platform m_platform;
};

// The right and wrong windows: a picture and a sound, gone after Timer1's interval
// or at a click on the picture, whichever comes first.
class FeedbackWindow : public PictureWindow
{
    Q_OBJECT

public:
    PictureBox* Image1 = nullptr;
    QTimer* Timer1 = nullptr;

    // Runs at every showing: plays the window's sound if the file is there and
    // starts the timer afresh.
    void FormShow();
    void Timer1Timer();
    void Image1Click();
    // Whether the last showing ended with the timer rather than a click or a key.
    bool closedByTimer() const { return m_closedByTimer; }

protected:
    void closeByKey() override { Image1Click(); }
    // soundName is relative to the program's folder, written with '/'.
    FeedbackWindow(const Platform& platform, const QString& objectName, const QString& pictureName,
                   std::string soundName, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    // However the window goes away, its timer must not outlive the showing.
    void hideEvent(QHideEvent* event) override;

private:
    void closeByItself();

    std::string m_soundName;
    bool m_closedByTimer = false;
};

} // namespace muhe::app
