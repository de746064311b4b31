// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "BankPictures.h"
#include "ScreenDesign.h"
#include "common/Text.h"
#include "platform/Platform.h"
#include "settings/Zoom.h"
#include "widgets/Anchoring.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace muhe {
struct QuestionRecord;
}

namespace muhe::app {

class AnswerCountdown;
class ByteLabel;
class CountdownBanner;
class DrawingFontWidths;
class FullPictureView;
class IdleWatcher;
class PictureBox;
class PicturePreload;
class PngButton;
class ShapeFrame;

// The counters of the quiz screen.
struct QuizCounts
{
    int32_t right = 0;
    int32_t wrong = 0;
    int32_t points = 0;
    int32_t position = 0;
    int32_t length = 0;
};

// The borderless full-screen main window: a start screen with a big start button,
// and a quiz screen with the question, four answer lines and the counters. It is a
// view: the test's flow (QuizFlow) fills it through the show methods below and
// hears its taps and keys through its signals. On the quiz screen an idle watcher
// counts down to the start screen when nobody touches it. A question's picture is
// read from the bank folder when its question is shown (or ahead of it, while the
// feedback window is up, see PicturePreload.h), drawn where the layout places it,
// and shown over the whole window when the flow asks.
class TfrmMAIN final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kDesignClientSize{layout::design::kClientWidth, layout::design::kClientHeight};
    static constexpr QSize kMinimumScreen{muhe::kLogicalMinimumWidth, muhe::kLogicalMinimumHeight};

    explicit TfrmMAIN(const Platform& platform, QWidget* parent = nullptr);
    ~TfrmMAIN() override;

    // Full screen; false when the screen is too small, which the caller reports.
    bool takesTheScreen();
    // Asked whenever the window is to close; without one it closes.
    void setCloseGate(std::function<bool()> gate) { m_closeGate = std::move(gate); }
    // Says the folder of dict.dat, whose pictures/ holds the questions' pictures; asked
    // at each picture, since a reload may find the bank under another case.
    void setBankFolder(std::function<std::string()> folder) { m_bankFolder = std::move(folder); }

    // The start screen, with the bank's size under it or not.
    void showStartScreen(bool withBankCount);
    // The quiz screen; idleSeconds arm the idle return (0: never).
    void showQuizScreen(int32_t idleSeconds);
    bool isOnQuizScreen() const { return m_onQuizScreen; }
    void showBankCount(int64_t lines);
    void showCounts(const QuizCounts& counts);
    // Empties the question, the answer lines and the pointers.
    void clearQuestion();
    // The question up at position: its text and the answers it shows.
    void showQuestion(const muhe::QuestionRecord& record, int32_t position);
    // The question that comes up next: its picture is read and decoded off this
    // thread for the place the layout gives it, and showQuestion takes it when it is
    // done. A start of a test or of the start screen drops it.
    void preparePicture(const muhe::QuestionRecord& record);
    // The picture prepared (for the benchmark and the tests).
    const PicturePreload& picturePreload() const { return *m_preload; }
    // The time left for the question up, of limitSeconds; hidden again by hideAnswerTime
    // and on the start screen.
    void showAnswerTime(int32_t secondsLeft, int32_t limitSeconds);
    void hideAnswerTime();
    // The pointer beside the answer line tapped, and its frame.
    void markAnswer(int32_t line);
    void unmarkAnswer();
    // The pointer beside answer line `line` (1..4), or none.
    void showHand(int32_t line);
    // The question's picture over the whole window, until it is tapped
    // (fullPictureClosed); false, and nothing shown, when the question has none.
    bool showFullPicture();
    // Takes the full picture away without a signal.
    void closeFullPicture();
    bool isPictureFullScreen() const;

    // Controls, back to front.
    PictureBox* imgBack = nullptr;
    // The right answer of the question up; never shown.
    ByteLabel* lblRightAnswer = nullptr;
    PictureBox* imgHand = nullptr;
    PictureBox* Image1 = nullptr;
    PngButton* btnStart = nullptr;
    PngButton* btnRestart = nullptr;
    PictureBox* imgQuestionLogo = nullptr;
    ShapeFrame* shpQuestionBorder = nullptr;
    ByteLabel* lblQuestion = nullptr;
    PictureBox* imgHand1 = nullptr;
    PictureBox* imgHand2 = nullptr;
    PictureBox* imgHand3 = nullptr;
    ShapeFrame* shpSelectAQuestion = nullptr;
    ByteLabel* spbtnAnswer2 = nullptr;
    ByteLabel* spbtnAnswer3 = nullptr;
    ByteLabel* spbtnAnswer1 = nullptr;
    PictureBox* imgPoint = nullptr;
    PictureBox* imgCount = nullptr;
    ByteLabel* lblRightCount = nullptr;
    ByteLabel* lblErrorCount = nullptr;
    ByteLabel* lblPoint = nullptr;
    ByteLabel* lblTestCount = nullptr;
    ByteLabel* lblCurrentPos = nullptr;
    PngButton* btnQuit = nullptr;
    ByteLabel* Label1 = nullptr;
    PictureBox* imgHand4 = nullptr;
    ByteLabel* spbtnAnswer4 = nullptr;
    ByteLabel* lblTotalQuestionCount = nullptr;
    ByteLabel* lblVersion = nullptr;
    // The question's picture, hidden when it has none, and the same over the whole window.
    PictureBox* imgQuestionPicture = nullptr;
    FullPictureView* fullPicture = nullptr;
    AnswerCountdown* lblAnswerTime = nullptr;
    CountdownBanner* lblCountdown = nullptr;
    IdleWatcher* idleWatcher = nullptr;

Q_SIGNALS:
    // Each is emitted inside the error boundary, so a slot connected directly runs in it.
    // Once, when the window is first on the screen.
    void firstShown();
    void startClicked();
    void restartClicked();
    // An answer line tapped or its key (1-4, A-D) pressed.
    void answerChosen(int32_t line);
    // Ctrl+S.
    void operatorKeyPressed();
    // The question's picture tapped.
    void pictureTapped();
    // The full picture was tapped and is gone.
    void fullPictureClosed();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    // What the quiz screen shows and the start screen hides.
    std::vector<QWidget*> quizScreenControls() const;
    ByteLabel* answerLabel(int32_t answer) const;
    PictureBox* pointerPlace(int32_t answer) const;
    // Lays the question and the answers out for the screen (src/layout): a long
    // question takes the room the answer lines do not need, and scrolls past it.
    void layOutQuestion();
    // Draws the question's picture at area, decoded at its device pixels; false when
    // it does not decode (it is dropped then).
    bool placePicture(const layout::design::Rect& area);
    // The device pixels of the picture's place when the question and answers shown
    // are laid out with a picture of that stored size.
    QSize pictureDrawnSize(const std::u32string& question, const std::vector<std::u32string>& answers, QSize stored);
    // The full picture decoded for the window's size.
    void fitFullPicture();
    void placeCountdown();
    // Keys of the player: Enter or Space starts, 1-4 and A-D answer.
    void playerKey(int key, Qt::KeyboardModifiers modifiers);
    // Runs an entry point's work inside the error boundary.
    template <typename Action> void guarded(Action&& action);

    const Platform& m_platform;
    AnchorLayout m_anchors{kDesignClientSize};
    std::function<bool()> m_closeGate;
    bool m_shown = false;
    bool m_onQuizScreen = false;
    std::unique_ptr<DrawingFontWidths> m_widths;
    std::function<std::string()> m_bankFolder;
    BankPictures m_pictures;
    // The picture of the question up, read but decoded only for where it is drawn.
    std::optional<PictureFile> m_picture;
    PicturePreload* m_preload = nullptr;
    // The picture decoded ahead for the question up, and at what size; used once.
    QImage m_preloaded;
};

} // namespace muhe::app
