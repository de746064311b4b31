// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "bank/QuestionList.h"
#include "common/Random.h"
#include "common/Text.h"
#include "platform/Platform.h"
#include "widgets/Anchoring.h"

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace muhe::app {

class ByteLabel;
class PictureBox;
class PngButton;
class ShapeFrame;
class TDataModule2;
class TfrmErrorWindow;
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
};

// The borderless full-screen main window: a start screen with a big start button,
// and a quiz screen with the question, four answer lines and the counters. A test's
// counters are the decimal captions of their labels, read back at every update.
class TfrmMAIN final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kDesignClientSize{1024, 690};
    static constexpr QSize kMinimumScreen{1024, 720};

    explicit TfrmMAIN(const Platform& platform, QWidget* parent = nullptr);
    ~TfrmMAIN() override;

    void setPeers(const MainWindowPeers& peers) { m_peers = peers; }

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
    bool CheckAnswer(int32_t answer);
    void AddScore(bool right);
    void ShowTotalMark();
    std::string GetDescription(int32_t score) const;

    // The bank and the operator's settings.
    std::string ReadBankKey() const;
    bool LoadQuestionBank(std::string& message);
    void loadini();

    bool isJudging() const { return m_judging; }

    muhe::QuestionList QuestionList;
    muhe::ByteList TestList;
    int32_t TestCount = 10;
    bool EnterPassOn = false;
    bool QuitPassOn = false;
    std::string SysPass;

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

Q_SIGNALS:
    // Start-up cannot go on (the bank did not load); the entry ends the program.
    void terminateRequested();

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
    bool passwordConfirmed();
    bool hasAnswerableQuestion();

    const Platform& m_platform;
    MainWindowPeers m_peers;
    RandomSource m_random;
    AnchorLayout m_anchors{kDesignClientSize};
    bool m_shown = false;
    bool m_judging = false;
    // Whether any bank line can be shown; the bank never changes after loading.
    std::optional<bool> m_hasAnswerableQuestion;
};

} // namespace muhe::app
