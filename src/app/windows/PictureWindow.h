// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// What the small windows over the main window share: the right, wrong and result
// windows are borderless pictures of the design's feedback size, centred on the
// screen and shown modally without a loop of their own: each reports when it closed.
// The right and wrong windows also close themselves after two seconds, unless
// they show an explanation, which stays until it is tapped. Those two grow, within
// the screen, to hold a long right answer or an explanation (ScreenLayout.h).

#include "Look.h"
#include "ScreenDesign.h"
#include "ScreenLayout.h"
#include "platform/Platform.h"
#include "widgets/DrawingFontWidths.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <string>

class QTimer;

namespace muhe::app {

class ByteLabel;
class PictureBox;

// Puts the window's frame in the middle of the screen that holds its parent (the
// main window), that screen's origin included.
void CentreOnScreen(QWidget& window, const Screen& screen);

class PictureWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kClientWidth = layout::design::kFeedbackWidth;
    static constexpr int kClientHeight = layout::design::kFeedbackHeight;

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
// or at a click anywhere on the window, whichever comes first; with an explanation
// only at the click.
class FeedbackWindow : public PictureWindow
{
    Q_OBJECT

public:
    PictureBox* Image1 = nullptr;
    // The question's explanation; hidden when there is none, and the window keeps
    // its designed look.
    ByteLabel* lblExplanation = nullptr;
    QTimer* Timer1 = nullptr;

    // What the next showing shows: the lettered right answer (the wrong window's
    // only), the explanation (empty: none), and whether it waits for a tap instead
    // of its timer (Verdict).
    void setText(const std::string& rightAnswer, const std::string& explanation, bool staysUntilTapped);
    bool staysUntilTapped() const { return m_staysUntilTapped; }
    // How the last showing laid the window out.
    const layout::FeedbackScreen& arrangement() const { return m_arrangement; }

    // Runs at every showing: plays the window's sound if the file is there and
    // starts the timer afresh.
    void FormShow();
    void Timer1Timer();
    void Image1Click();
    // Whether the last showing ended with the timer rather than a click or a key.
    bool closedByTimer() const { return m_closedByTimer; }

    void setVisible(bool visible) override;

Q_SIGNALS:
    // The window went away: by its timer (byItself), or by a tap or a key.
    void closed(bool byItself);

protected:
    void closeByKey() override { Image1Click(); }
    // soundName is relative to the program's folder, written with '/'.
    FeedbackWindow(const Platform& platform, layout::FeedbackKind kind, const QString& objectName,
                   const QString& pictureName, std::string soundName, QWidget* parent);

    // The label of the lettered right answer; none in the right window.
    virtual ByteLabel* rightAnswerLabel() const { return nullptr; }
    // Drawn over the window's texts and the picture: it lets clicks through to the picture.
    ByteLabel* addTextLabel(const QString& objectName, const QFont& font, const QColor& colour);

    void showEvent(QShowEvent* event) override;
    // However the window goes away, its timer must not outlive the showing.
    void hideEvent(QHideEvent* event) override;

private:
    void closeByItself();
    // Sizes the window and places its texts for the screen that holds it.
    void arrange();

    layout::FeedbackKind m_kind;
    QPixmap m_picture;
    std::string m_soundName;
    bool m_closedByTimer = false;
    bool m_staysUntilTapped = false;
    std::string m_rightAnswer;
    std::string m_explanation;
    layout::FeedbackScreen m_arrangement;
    DrawingFontWidths m_widths;
};

} // namespace muhe::app
