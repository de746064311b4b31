// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "PasswordGate.h"
#include "bank/QuestionList.h"
#include "common/Random.h"
#include "common/Text.h"
#include "platform/Platform.h"
#include "quiz/QuizSession.h"
#include "settings/OperatorSettings.h"
#include "settings/Zoom.h"
#include "widgets/Anchoring.h"

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace muhe::app {

class ByteLabel;
class CountdownBanner;
class DrawingFontWidths;
class IdleWatcher;
class PictureBox;
class PngButton;
class ShapeFrame;
class TDataModule2;
class TfrmErrorWindow;
class TfrmManage;
class TfrmPass;
class TfrmRightWindow;
class TfrmTotalMark;

// The windows the main window shows or reads; all are created by the entry
// after the main window and live as long as it does.
struct MainWindowPeers
{
    TDataModule2* dataModule = nullptr;
    TfrmRightWindow* rightWindow = nullptr;
    TfrmErrorWindow* errorWindow = nullptr;
    TfrmTotalMark* totalMark = nullptr;
    TfrmPass* passDialog = nullptr;
    TfrmManage* manage = nullptr;
};

struct RunFacts;
struct UpdateResult;

// The borderless full-screen main window: a start screen with a big start button,
// and a quiz screen with the question, four answer lines and the counters. The
// test itself is the core's QuizSession: the window drives it and writes what it
// holds into the labels' captions.
// On the quiz screen an idle watcher takes the kiosk back to the start screen when
// nobody touches it; Ctrl+S leads the operator to the panel.
class TfrmMAIN final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kDesignClientSize{1024, 690};
    static constexpr QSize kMinimumScreen{muhe::kLogicalMinimumWidth, muhe::kLogicalMinimumHeight};
    // The exit statuses the kiosk session tells apart: the operator ended the
    // program, or it refused the bank or the screen once its message had closed
    // (the session then waits before it tries again). Qt's own 1 stays for a lost
    // X connection, which is restarted at once.
    static constexpr int kExitOperatorQuit = 0;
    static constexpr int kExitRefused = 3;
    // After a feedback window closed by itself, answers are ignored this long: a tap
    // meant to close it would otherwise answer the next question.
    static constexpr uint32_t kFeedbackQuietMilliseconds = 400;

    explicit TfrmMAIN(const Platform& platform, QWidget* parent = nullptr);
    ~TfrmMAIN() override;

    void setPeers(const MainWindowPeers& peers);
    // In the kiosk session only a set quit password ends the program, and the
    // bank's message closes by itself (KioskSession.h).
    void setKioskSession(bool kiosk) { m_kioskSession = kiosk; }
    // What the entry settled before the first window existed: the settings file, read
    // once, and the zoom chosen from it. FormShow takes the settings from here rather
    // than reading the file again.
    void setStartupSettings(muhe::LoadedSettings settings, muhe::ZoomChoice zoom);
    void setFeedbackQuietMilliseconds(uint32_t milliseconds) { m_feedbackQuietMilliseconds = milliseconds; }

    // False when the screen is too small; the program must then end at once.
    bool FormCreate();
    void FormShow();
    void FormResize();
    void FormDestroy();
    bool FormCloseQuery();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void btnQuitClick();

    void ShowStartScreen();
    void ShowQuizScreen();

    // The quiz.
    void btnStartClick();
    void btnRestartClick();
    void AnswerClick(ByteLabel* clicked);
    void PickQuestions();
    void ClearQuestion(bool reset);
    bool NextQuestion();
    bool ShowQuestion(int32_t position);
    void ShowHand(int32_t answer);
    // Lays the question and the answers out for the screen (src/layout): a long
    // question takes the room the answer lines do not need, and scrolls past it.
    void layOutQuestion();
    bool CheckAnswer(int32_t answer);
    void AddScore(bool right);
    void ShowTotalMark();
    std::string GetDescription(int32_t score) const;

    // The bank and the operator's settings.
    bool LoadQuestionBank(std::string& message);
    void loadini();

    // The operator panel: what it shows, and its two requests that keep it open.
    RunFacts runFacts();
    // False when the bank in use stays; the panel shows why.
    bool reloadBank();
    // The panel wrote a bank from a stick, or the previous one back (file empty), or
    // failed to: logged, and a changed bank is loaded through the reload.
    void bankChangeFinished(const QString& file, const UpdateResult& result);
    void setSessionTestCount(int32_t count);

    // Leaves the test for the start screen: at once, or once the answer being
    // judged has had its feedback. Windows over the quiz screen close; the password
    // dialog closes as a refusal. The bank and the last test's numbers stay.
    enum class ReturnReason { Idle, Error, Operator };
    void returnToStartScreen(ReturnReason reason);
    // What the error boundary runs after it logged an error: queues the return.
    void recoverFromError();

    bool isJudging() const { return m_judging; }
    bool isOnQuizScreen() const { return m_onQuizScreen; }

    muhe::QuestionList QuestionList;
    // The numbers of the last test drawn, and the questions the next test asks for.
    const muhe::ByteList& TestList() const { return m_session.numbers(); }
    int32_t TestCount() const { return m_session.testCount(); }
    // The operator's settings as read at start-up.
    const muhe::OperatorSettings& settings() const { return m_settings.values; }

    // Controls, back to front.
    PictureBox* imgBack = nullptr;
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
    CountdownBanner* lblCountdown = nullptr;
    IdleWatcher* idleWatcher = nullptr;

Q_SIGNALS:
    // The program is to end with this exit status: kExitOperatorQuit when the
    // operator quits (the quit button with the password, or the panel),
    // kExitRefused when the bank did not load.
    void exitRequested(int status);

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
    bool passwordConfirmed(const std::string& lock);
    void showQuitBarred();
    // The bank loaded but cannot be played, or did not load: the program ends with
    // kExitRefused once the message closed.
    void refuseBank(const QString& message);
    bool bankFilesBelongTogether() const;
    // A notice with OK; in the kiosk session it closes by itself.
    void showNotice(const QString& text);
    // The folder the bank's files are read from, links resolved.
    QString bankFolder() const;
    int64_t answerableCount();
    // Loads the bank into a list of its own; the facts of the load go with it.
    struct LoadedBank;
    bool readBank(LoadedBank& bank, std::string& message);
    // Loads the bank again unless it fails or has nothing to answer; else failure says why.
    bool replaceBank(QString& failure);
    void adoptBank(LoadedBank&& bank);
    std::string bankLogLine(const char* event);
    bool inFeedbackQuiet();
    // Keys of the player: Enter or Space starts, 1-4 and A-D answer.
    void playerKey(int key, Qt::KeyboardModifiers modifiers);
    void openOperatorPanel();
    void closeWindowsOverTheQuiz();
    void placeCountdown();
    void idleExpired();
    void log(const std::string& line) const;
    // Runs an entry point's work inside the error boundary.
    template <typename Action> void guarded(Action&& action);

    const Platform& m_platform;
    MainWindowPeers m_peers;
    bool m_kioskSession = false;
    PasswordGate m_passwordGate{m_platform};
    RandomSource m_random;
    AnchorLayout m_anchors{kDesignClientSize};
    bool m_shown = false;
    bool m_judging = false;
    bool m_onQuizScreen = false;
    // The operator changed the bank from the panel: the start screen shows its new
    // count (hidden there otherwise) until the next test starts.
    bool m_bankCountOnStart = false;
    // A return to the start screen waits for the answer being judged.
    std::optional<ReturnReason> m_returnWhenJudged;
    // The panel's quit: the close goes ahead without the password.
    bool m_operatorQuits = false;
    // Lines that can be answered, counted once per loaded bank.
    std::optional<int64_t> m_answerable;
    int64_t m_dictBytes = 0;
    std::string m_loadedAt;
    uint32_t m_loadMilliseconds = 0;
    muhe::QuizSession m_session;
    muhe::LoadedSettings m_settings;
    // The entry's reading, until FormShow takes it.
    std::optional<muhe::LoadedSettings> m_startupSettings;
    // The zoom the entry chose; shown in the panel.
    muhe::ZoomChoice m_zoom;
    uint32_t m_feedbackQuietMilliseconds = kFeedbackQuietMilliseconds;
    std::optional<uint32_t> m_feedbackClosedAt;
    std::unique_ptr<DrawingFontWidths> m_widths;
};

} // namespace muhe::app
