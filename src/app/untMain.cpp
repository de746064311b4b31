// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "untMain.h"

#include "IdleWatcher.h"
#include "KioskSession.h"
#include "Look.h"
#include "ScreenLayout.h"
#include "bank/BankLoader.h"
#include "bank/BankWriter.h"
#include "common/Files.h"
#include "common/LogText.h"
#include "platform/ErrorBoundary.h"
#include "platform/TextCodec.h"
#include "platform/Utilities.h"
#include "quiz/Judging.h"
#include "quiz/QuestionRecord.h"
#include "quiz/Scoring.h"
#include "settings/IniFile.h"
#include "settings/OperatorSettings.h"
#include "settings/QuitLock.h"
#include "stick/BankUpdate.h"
#include "untDatamodule.h"
#include "widgets/ByteLabel.h"
#include "widgets/CountdownBanner.h"
#include "widgets/DrawingFontWidths.h"
#include "widgets/PictureBox.h"
#include "widgets/PngButton.h"
#include "widgets/ShapeFrame.h"
#include "windows/untErrorWindow.h"
#include "windows/untManage.h"
#include "windows/untRightWindow.h"
#include "windows/untTotalMark.h"
#include "windows/untpass.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <exception>
#include <initializer_list>
#include <utility>

namespace muhe::app {

namespace {

// The window's own texts, drawn from UTF-8 sources into GB2312 bytes.
std::string Gb(const char* utf8)
{
    return ToGb(QString::fromUtf8(utf8));
}

void SetCounter(ByteLabel* label, int64_t value)
{
    label->setCaption(std::to_string(value));
}

// Where the pointer beside each answer line is drawn, as designed.
constexpr int kPointerTops[] = {321, 397, 476, 556};
// Between the question's text and its frame, left and right; half of it above and below.
constexpr int kQuestionFramePadding = 8;

// The answer line a key stands for: 1-4 and A-D for the first to fourth; 0 for none.
int32_t AnswerForKey(int key)
{
    if (key >= Qt::Key_1 && key <= Qt::Key_4)
        return key - Qt::Key_1 + 1;
    if (key >= Qt::Key_A && key <= Qt::Key_D)
        return key - Qt::Key_A + 1;
    return 0;
}

// Sets a flag for the life of a scope, also when an exception leaves it.
class FlagScope final
{
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

int64_t CountAnswerable(const muhe::QuestionList& bank)
{
    int64_t count = 0;
    for (std::size_t i = 0; i < bank.size(); ++i)
        count += CanBeAnswered(bank.at(i)) ? 1 : 0;
    return count;
}

template <typename T, typename... Args> T* Make(QWidget* parent, const char* name, Args&&... args)
{
    auto* widget = new T(std::forward<Args>(args)..., parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TfrmMAIN::TfrmMAIN(const Platform& platform, QWidget* parent)
    : QWidget(parent), m_platform(platform), m_random(platform.clock)
{
    setObjectName(QStringLiteral("frmMAIN"));
    // No caption bar shows it; the task bar shows the application title instead.
    setWindowTitle(QString::fromUtf8("沐禾问答"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFont(PixelFont(QString::fromUtf8("MS Sans Serif"), 11, false));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    resize(kDesignClientSize);
    createControls();

    idleWatcher = new IdleWatcher(m_platform, this);
    connect(idleWatcher, &IdleWatcher::countdownChanged, this,
            [this](int seconds) { guarded([&] { lblCountdown->showSecondsLeft(seconds); }); });
    connect(idleWatcher, &IdleWatcher::countdownCancelled, this, [this] { guarded([&] { lblCountdown->hide(); }); });
    connect(idleWatcher, &IdleWatcher::expired, this, [this] { guarded([&] { idleExpired(); }); });
}

struct TfrmMAIN::LoadedBank
{
    muhe::QuestionList lines;
    int64_t dictBytes = 0;
    uint32_t milliseconds = 0;
};

void TfrmMAIN::setStartupSettings(muhe::LoadedSettings settings, muhe::ZoomChoice zoom)
{
    m_startupSettings = std::move(settings);
    m_zoom = zoom;
}

void TfrmMAIN::setPeers(const MainWindowPeers& peers)
{
    m_peers = peers;
    if (m_peers.manage) {
        connect(m_peers.manage, &TfrmManage::reloadRequested, this, &TfrmMAIN::reloadBank, Qt::UniqueConnection);
        connect(m_peers.manage, &TfrmManage::testCountRequested, this, &TfrmMAIN::setSessionTestCount,
                Qt::UniqueConnection);
        connect(m_peers.manage, &TfrmManage::bankChangeFinished, this, &TfrmMAIN::bankChangeFinished,
                Qt::UniqueConnection);
    }
}

template <typename Action> void TfrmMAIN::guarded(Action&& action)
{
    m_platform.errors.guard(std::forward<Action>(action));
}

void TfrmMAIN::log(const std::string& line) const
{
    m_platform.log.write(line);
}

TfrmMAIN::~TfrmMAIN()
{
    FormDestroy();
}

void TfrmMAIN::createControls()
{
    const QColor questionBlue(0, 128, 192);
    const QColor green(0, 128, 0);

    imgBack = Make<PictureBox>(this, "imgBack");
    imgBack->setPicture(BuiltInPicture(QStringLiteral("background")));
    imgBack->setStretch(true);
    m_anchors.add(imgBack, QRect(0, 0, 1024, 690), AnchorAll);

    lblRightAnswer = Make<ByteLabel>(this, "lblRightAnswer");
    lblRightAnswer->setFont(PixelFont(QString::fromUtf8("黑体"), 21, true));
    SetTextColour(*lblRightAnswer, green);
    lblRightAnswer->setAlignment(Qt::AlignCenter);
    lblRightAnswer->setCaption("0");
    lblRightAnswer->hide();
    m_anchors.add(lblRightAnswer, QRect(20, 317, 43, 25), AnchorLeft | AnchorTop);

    imgHand = Make<PictureBox>(this, "imgHand");
    imgHand->setPicture(BuiltInPicture(QStringLiteral("pointer")));
    imgHand->hide();
    m_anchors.add(imgHand, QRect(504, -66, 64, 64), AnchorLeft | AnchorTop);

    Image1 = Make<PictureBox>(this, "Image1");
    Image1->setPicture(BuiltInPicture(QStringLiteral("banner")));
    m_anchors.add(Image1, QRect(0, 0, 500, 132), AnchorLeft | AnchorTop);

    btnStart = Make<PngButton>(this, "btnStart");
    btnStart->setPictures(BuiltInPicture(QStringLiteral("start")), BuiltInPicture(QStringLiteral("start-pressed")));
    btnStart->setLayout(PngButton::Layout::ImageAbove);
    m_anchors.add(btnStart, QRect(666, 497, 297, 153), AnchorRight | AnchorBottom);
    connect(btnStart, &PngButton::clicked, this, [this] { guarded([this] { btnStartClick(); }); });

    btnRestart = Make<PngButton>(this, "btnRestart");
    btnRestart->setPictures(BuiltInPicture(QStringLiteral("restart")),
                            BuiltInPicture(QStringLiteral("restart-pressed")));
    btnRestart->setLayout(PngButton::Layout::ImageAbove);
    m_anchors.add(btnRestart, QRect(818, 617, 161, 57), AnchorRight | AnchorBottom);
    connect(btnRestart, &PngButton::clicked, this, [this] { guarded([this] { btnRestartClick(); }); });

    imgQuestionLogo = Make<PictureBox>(this, "imgQuestionLogo");
    imgQuestionLogo->setPicture(BuiltInPicture(QStringLiteral("question-emblem")));
    m_anchors.add(imgQuestionLogo, QRect(24, 197, 81, 80), AnchorLeft | AnchorTop);

    shpQuestionBorder = Make<ShapeFrame>(this, "shpQuestionBorder", QColor(128, 64, 64), 1);
    m_anchors.add(shpQuestionBorder, QRect(595, -44, 78, 93), AnchorLeft | AnchorTop);

    lblQuestion = Make<ByteLabel>(this, "lblQuestion");
    lblQuestion->setFont(PixelFont(QString::fromUtf8("黑体"), 37, true));
    SetTextColour(*lblQuestion, questionBlue);
    lblQuestion->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblQuestion->setWordWrap(true);
    m_anchors.add(lblQuestion, QRect(120, 177, 883, 128), AnchorLeft | AnchorTop | AnchorRight);

    imgHand1 = Make<PictureBox>(this, "imgHand1");
    m_anchors.add(imgHand1, QRect(136, kPointerTops[0], 64, 64), AnchorLeft | AnchorTop);
    imgHand2 = Make<PictureBox>(this, "imgHand2");
    m_anchors.add(imgHand2, QRect(136, kPointerTops[1], 64, 64), AnchorLeft | AnchorTop);
    imgHand3 = Make<PictureBox>(this, "imgHand3");
    m_anchors.add(imgHand3, QRect(136, kPointerTops[2], 64, 64), AnchorLeft | AnchorTop);

    shpSelectAQuestion = Make<ShapeFrame>(this, "shpSelectAQuestion", QColor(255, 128, 0), 3);
    shpSelectAQuestion->hide();
    m_anchors.add(shpSelectAQuestion, QRect(535, -33, 50, 82), AnchorLeft | AnchorTop);

    auto makeAnswer = [&](const char* name, int tag, QRect box) {
        ByteLabel* label = Make<ByteLabel>(this, name);
        label->setTag(tag);
        label->setFont(PixelFont(QString::fromUtf8("仿宋_GB2312"), 37, true));
        label->setCursor(Qt::PointingHandCursor);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_anchors.add(label, box, AnchorLeft | AnchorTop | AnchorRight);
        return label;
    };
    spbtnAnswer2 = makeAnswer("spbtnAnswer2", 2, QRect(216, 395, 763, 70));
    spbtnAnswer3 = makeAnswer("spbtnAnswer3", 3, QRect(214, 472, 765, 70));
    spbtnAnswer1 = makeAnswer("spbtnAnswer1", 1, QRect(216, 314, 763, 70));

    imgPoint = Make<PictureBox>(this, "imgPoint");
    imgPoint->setAutoSize(true);
    m_anchors.add(imgPoint, QRect(512, 49, 500, 86), AnchorRight | AnchorTop);
    imgPoint->setPicture(BuiltInPicture(QStringLiteral("score-panel")));

    imgCount = Make<PictureBox>(this, "imgCount");
    imgCount->setAutoSize(true);
    m_anchors.add(imgCount, QRect(40, 618, 301, 57), AnchorLeft | AnchorBottom);
    imgCount->setPicture(BuiltInPicture(QStringLiteral("progress-panel")));

    auto makeCounter = [&](const char* name, QRect box, unsigned anchors, const char* face, int height,
                           const QColor& color) {
        ByteLabel* label = Make<ByteLabel>(this, name);
        label->setFont(PixelFont(QString::fromUtf8(face), height, true));
        SetTextColour(*label, color);
        label->setAlignment(Qt::AlignCenter);
        label->setCaption("0");
        m_anchors.add(label, box, anchors);
        return label;
    };
    lblRightCount =
        makeCounter("lblRightCount", QRect(620, 79, 49, 33), AnchorRight | AnchorTop, "黑体", 30, questionBlue);
    lblErrorCount =
        makeCounter("lblErrorCount", QRect(784, 80, 49, 33), AnchorRight | AnchorTop, "黑体", 30, questionBlue);
    lblPoint = makeCounter("lblPoint", QRect(952, 80, 65, 33), AnchorRight | AnchorTop, "黑体", 30, questionBlue);
    lblTestCount = makeCounter("lblTestCount", QRect(253, 636, 43, 25), AnchorLeft | AnchorBottom, "黑体", 21, green);
    lblCurrentPos = makeCounter("lblCurrentPos", QRect(130, 636, 43, 27), AnchorLeft | AnchorBottom, "黑体", 21, green);

    btnQuit = Make<PngButton>(this, "btnQuit");
    btnQuit->setPictures(BuiltInPicture(QStringLiteral("quit")));
    btnQuit->setLayout(PngButton::Layout::ImageLeft);
    btnQuit->setFont(PixelFont(QString::fromUtf8("宋体"), 20, true));
    SetTextColour(*btnQuit, QColor(250, 236, 211));
    m_anchors.add(btnQuit, QRect(958, 5, 62, 33), AnchorRight | AnchorTop);
    connect(btnQuit, &PngButton::clicked, this, [this] { guarded([this] { btnQuitClick(); }); });

    Label1 = Make<ByteLabel>(this, "Label1");
    Label1->setFont(PixelFont(QString::fromUtf8("宋体"), 13, false));
    SetTextColour(*Label1, Qt::white);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setCaption(Gb("联系我们"));
    Label1->setToolTip(QString::fromUtf8("需要帮助时，请联系现场的工作人员。"));
    m_anchors.add(Label1, QRect(874, 8, 89, 17), AnchorRight | AnchorTop);

    imgHand4 = Make<PictureBox>(this, "imgHand4");
    m_anchors.add(imgHand4, QRect(136, kPointerTops[3], 64, 64), AnchorLeft | AnchorTop);
    spbtnAnswer4 = makeAnswer("spbtnAnswer4", 4, QRect(214, 552, 765, 70));

    lblTotalQuestionCount = Make<ByteLabel>(this, "lblTotalQuestionCount");
    lblTotalQuestionCount->setFont(PixelFont(QString::fromUtf8("宋体"), 14, false));
    SetTextColour(*lblTotalQuestionCount, Qt::white);
    lblTotalQuestionCount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_anchors.add(lblTotalQuestionCount, QRect(333, 636, 148, 25), AnchorLeft | AnchorBottom);

    lblVersion = Make<ByteLabel>(this, "lblVersion");
    lblVersion->setFont(PixelFont(QString::fromUtf8("MS Sans Serif"), 13, true));
    SetTextColour(*lblVersion, QColor(255, 128, 64));
    lblVersion->setCaption("Ver 2.0.0");
    m_anchors.add(lblVersion, QRect(496, 104, 73, 17), AnchorLeft | AnchorTop);

    // Last, so that it lies over everything else; it is centred by placeCountdown().
    lblCountdown = Make<CountdownBanner>(this, "lblCountdown");
}

void TfrmMAIN::placeCountdown()
{
    // Between the banner and the question, in the middle, where the result window
    // (centred on the screen) leaves it visible too.
    const QSize size = lblCountdown->sizeHint();
    lblCountdown->setGeometry((width() - size.width()) / 2, 136, size.width(), size.height());
}

bool TfrmMAIN::FormCreate()
{
    const QSize screen = m_platform.screen.size();
    if (screen.width() < kMinimumScreen.width() || screen.height() < kMinimumScreen.height()) {
        log("screen " + std::to_string(screen.width()) + "x" + std::to_string(screen.height()) +
            " is below 1024x720: ending");
        showNotice(QString::fromUtf8("为了屏幕最佳显示，要求系统分辨率至少在1024 x 720 以上。"));
        return false;
    }
    QuestionList.clear();
    // Full screen rather than merely maximised: without a window manager (a kiosk
    // X session) maximising does nothing, and with one it would leave the panels.
    // The geometry is set as well for X servers where no one acts on the state.
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        setGeometry(primary->geometry());
    setWindowState(Qt::WindowFullScreen);
    m_session.forget();
    for (ByteLabel* answer : {spbtnAnswer1, spbtnAnswer2, spbtnAnswer3, spbtnAnswer4})
        connect(answer, &ByteLabel::clicked, this,
                [this](ByteLabel* clicked) { guarded([&] { AnswerClick(clicked); }); });
    return true;
}

void TfrmMAIN::FormShow()
{
    ShowStartScreen();
    std::string message;
    if (!LoadQuestionBank(message)) {
        log("bank failed to load: " + FromGb(message).toStdString());
        refuseBank(FromGb(message));
        return;
    }
    log(bankLogLine("bank loaded"));
    // A bank that loads but cannot be played is refused as a missing one is: in the
    // kiosk its message closes by itself and the session tries again, so that a bank
    // put right is taken up without anyone at the kiosk.
    if (!bankFilesBelongTogether()) {
        log("bank refused: dict.dat and dict2.dat do not belong together (the key in dict2.dat decrypts dict.dat to "
            "bytes that are not text, as when the two files come from different packs)");
        refuseBank(QString::fromUtf8("题库文件dict.dat和dict2.dat不是同一次打包生成的，系统无法工作！"));
        return;
    }
    if (answerableCount() == 0) {
        log("bank refused: none of its " + std::to_string(QuestionList.size()) + " lines can be answered");
        refuseBank(FromGb(muhe::bankmessages::kBankEmpty));
        return;
    }
    ClearQuestion(true);
    loadini();
    lblTotalQuestionCount->setCaption(Gb("（题库数量：") + std::to_string(QuestionList.size()) + Gb("）"));
    const OperatorSettings& values = m_settings.values;
    const std::string idle = values.idleSeconds > 0 ? std::to_string(values.idleSeconds) + " s" : std::string("off");
    log("settings" + (m_settings.fileFound ? " from " + m_settings.path : std::string(" by default")) + ": " +
        std::to_string(values.testCount) + " questions a test, idle return " + idle + ", " +
        DescribeQuitLock(m_kioskSession, values.quitPassOn, values.sysPass) + ", Ctrl+S lock " +
        (values.enterPassOn ? "on" : "off"));
}

void TfrmMAIN::FormResize()
{
    layOutQuestion();
    placeCountdown();
}

void TfrmMAIN::FormDestroy()
{
    QuestionList.clear();
    m_session.forget();
}

void TfrmMAIN::btnQuitClick()
{
    if (m_judging)
        return;
    close();
}

void TfrmMAIN::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    // Once the window is on the screen, so that a failure's message box stands
    // over the start screen rather than over an empty desktop.
    QMetaObject::invokeMethod(
        this, [this] { guarded([this] { FormShow(); }); }, Qt::QueuedConnection);
}

void TfrmMAIN::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    guarded([this] {
        m_anchors.apply(size());
        FormResize();
    });
}

void TfrmMAIN::closeEvent(QCloseEvent* event)
{
    // A close that arrives while an answer is judged would leave the feedback
    // window to a closed program; it waits like every other click then.
    bool closes = false;
    guarded([&] { closes = m_operatorQuits || (!m_judging && FormCloseQuery()); });
    if (!closes) {
        event->ignore();
        return;
    }
    event->accept();
    log(m_operatorQuits ? "quit from the operator panel" : "quit");
    Q_EMIT exitRequested(kExitOperatorQuit);
}

void TfrmMAIN::keyPressEvent(QKeyEvent* event)
{
    guarded([&] {
        FormKeyDown(event->key(), event->modifiers());
        if (!event->isAutoRepeat())
            playerKey(event->key(), event->modifiers());
    });
    QWidget::keyPressEvent(event);
}

void TfrmMAIN::playerKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    if (!m_onQuizScreen) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            btnStartClick();
        return;
    }
    if (const int32_t answer = AnswerForKey(key))
        AnswerClick(answerLabel(answer));
}

std::vector<QWidget*> TfrmMAIN::quizScreenControls() const
{
    return {btnRestart,   imgQuestionLogo, lblQuestion,   shpQuestionBorder, imgHand1,
            imgHand2,     imgHand3,        imgHand4,      spbtnAnswer1,      spbtnAnswer2,
            spbtnAnswer3, spbtnAnswer4,    lblRightCount, lblErrorCount,     lblPoint,
            imgPoint,     lblCurrentPos,   lblTestCount,  imgCount,          lblTotalQuestionCount};
}

void TfrmMAIN::ShowStartScreen()
{
    btnStart->show();
    for (QWidget* control : quizScreenControls())
        control->hide();
    shpSelectAQuestion->hide();
    lblTotalQuestionCount->setVisible(m_bankCountOnStart);
    // Idleness does nothing on the start screen.
    m_onQuizScreen = false;
    idleWatcher->setArmed(false);
    lblCountdown->hide();
}

void TfrmMAIN::ShowQuizScreen()
{
    btnStart->hide();
    for (QWidget* control : quizScreenControls())
        control->show();
    shpSelectAQuestion->hide();
    m_onQuizScreen = true;
    m_bankCountOnStart = false;
    idleWatcher->setIdleSeconds(m_settings.values.idleSeconds);
    idleWatcher->setArmed(true);
}

// ---- Leaving a test without finishing it ----------------------------------------

void TfrmMAIN::idleExpired()
{
    lblCountdown->hide();
    log("idle return after " + std::to_string(m_settings.values.idleSeconds) + " s, at question " +
        lblCurrentPos->caption() + " of " + lblTestCount->caption());
    returnToStartScreen(ReturnReason::Idle);
}

void TfrmMAIN::recoverFromError()
{
    // Queued, so that whatever nested loop the error came from is left first.
    QMetaObject::invokeMethod(
        this, [this] { guarded([this] { returnToStartScreen(ReturnReason::Error); }); }, Qt::QueuedConnection);
}

void TfrmMAIN::closeWindowsOverTheQuiz()
{
    if (m_peers.totalMark && m_peers.totalMark->isVisible())
        m_peers.totalMark->btnQuitClick();
    if (m_peers.passDialog && m_peers.passDialog->isVisible())
        m_peers.passDialog->refuse();
    if (m_peers.manage && m_peers.manage->isVisible())
        m_peers.manage->reject();
}

void TfrmMAIN::returnToStartScreen(ReturnReason reason)
{
    if (m_judging) {
        // The answer being judged is still on the stack, waiting for its feedback
        // window: an idle feedback window finishes its two seconds; an error closes
        // it, and so does any return when it waits for a tap that may never come.
        m_returnWhenJudged = reason;
        for (FeedbackWindow* window :
             {static_cast<FeedbackWindow*>(m_peers.rightWindow), static_cast<FeedbackWindow*>(m_peers.errorWindow)}) {
            if (window && window->isVisible() && (reason == ReturnReason::Error || window->staysUntilTapped()))
                window->Image1Click();
        }
        return;
    }
    m_returnWhenJudged.reset();
    closeWindowsOverTheQuiz();
    ShowStartScreen();
}

// ---- The quiz ----------------------------------------------------------------

int64_t TfrmMAIN::answerableCount()
{
    if (!m_answerable)
        m_answerable = CountAnswerable(QuestionList);
    return *m_answerable;
}

void TfrmMAIN::btnStartClick()
{
    if (m_judging)
        return;
    if (m_session.testCount() > 0 && answerableCount() == 0) {
        showNotice(QString::fromUtf8("题库中没有可以作答的题目。"));
        return;
    }
    ShowQuizScreen();
    try {
        PickQuestions();
    } catch (const std::exception& error) {
        // A failed draw leaves an empty test; the player can go back with restart.
        log(std::string("question draw failed: ") + error.what());
    }
    ClearQuestion(true);
    log("test started: " + std::to_string(m_session.length()) + " questions");
    NextQuestion();
}

void TfrmMAIN::btnRestartClick()
{
    if (m_judging)
        return;
    ShowStartScreen();
}

void TfrmMAIN::PickQuestions()
{
    // The length is fixed here: a count the panel sets meanwhile waits for the next test.
    m_session.start(m_random, QuestionList);
}

void TfrmMAIN::ClearQuestion(bool reset)
{
    for (ByteLabel* label : {lblQuestion, spbtnAnswer1, spbtnAnswer2, spbtnAnswer3, spbtnAnswer4})
        label->setCaption({});
    lblRightAnswer->setCaption("0");
    shpSelectAQuestion->hide();
    if (reset) {
        SetCounter(lblRightCount, m_session.rightCount());
        SetCounter(lblErrorCount, m_session.wrongCount());
        SetCounter(lblPoint, m_session.score());
        SetCounter(lblCurrentPos, m_session.position());
        SetCounter(lblTestCount, m_session.length());
    }
    for (int32_t answer = 1; answer <= kShownAnswers; ++answer)
        pointerPlace(answer)->clearPicture();
    layOutQuestion();
}

bool TfrmMAIN::NextQuestion()
{
    if (!m_session.advance(QuestionList))
        return false;
    SetCounter(lblCurrentPos, m_session.position());
    ShowQuestion(m_session.position());
    return true;
}

bool TfrmMAIN::ShowQuestion(int32_t position)
{
    ClearQuestion(false);
    // Against the length of the test under way, never the count for the next one.
    if (position < 1 || position > m_session.length())
        return false;
    SetCounter(lblCurrentPos, position);
    if (position != m_session.position())
        return false;
    const QuestionRecord& record = m_session.question();
    if (record.status == RecordStatus::TooFewFields)
        return false;
    lblQuestion->setCaption(record.question);
    if (record.status == RecordStatus::TooFewAnswers) {
        layOutQuestion();
        return false;
    }
    for (std::size_t i = 0; i < record.answers.size() && i < static_cast<std::size_t>(kShownAnswers); ++i)
        answerLabel(static_cast<int32_t>(i) + 1)->setCaption(record.answers[i]);
    lblRightAnswer->setCaption(record.rightAnswer);
    layOutQuestion();
    return true;
}

void TfrmMAIN::layOutQuestion()
{
    if (!m_widths)
        m_widths = std::make_unique<DrawingFontWidths>();
    const auto codePoints = [](const ByteLabel* label) {
        const QList<uint> ucs4 = label->text().toUcs4();
        return std::u32string(ucs4.begin(), ucs4.end());
    };
    // Text in its designed box at its design size is drawn as QLabel drew it; in
    // a grown area, at the layout's line height, which the area was made for.
    const auto placeText = [](ByteLabel* label, const std::u32string& text, const layout::PlacedText& placed,
                              const QFont& designFont, bool grown) {
        const layout::design::Rect& area = placed.area;
        label->setGeometry(area.x, area.y, area.width, area.height);
        DrawnLines lines = DrawnLines::from(text, placed, designFont);
        lines.asDesigned = lines.asDesigned && !grown;
        label->setLines(std::move(lines));
    };

    const std::u32string question = codePoints(lblQuestion);
    std::vector<std::u32string> answers;
    for (int32_t answer = 1; answer <= kShownAnswers; ++answer)
        answers.push_back(codePoints(answerLabel(answer)));
    const layout::QuestionScreen screen =
        layout::LayOutQuestionScreen(question, answers, *m_widths, layout::ScreenSize{width(), height()});

    namespace design = layout::design;
    placeText(lblQuestion, question, screen.question,
              PixelFont(QString::fromUtf8(design::kQuestionFamily), design::kQuestionPixels, true),
              screen.questionGrown);
    // The frame keeps clear of the text, on every side and at every size.
    shpQuestionBorder->setGeometry(lblQuestion->geometry().adjusted(-kQuestionFramePadding, -kQuestionFramePadding / 2,
                                                                    kQuestionFramePadding, kQuestionFramePadding / 2));
    for (int32_t answer = 1; answer <= kShownAnswers; ++answer) {
        const std::size_t index = static_cast<std::size_t>(answer - 1);
        ByteLabel* line = answerLabel(answer);
        placeText(line, answers[index], screen.answers[index],
                  PixelFont(QString::fromUtf8(design::kAnswerFamily), design::kAnswerPixels, true), false);
        // The pointer keeps its place beside its line, wherever the line went.
        PictureBox* pointer = pointerPlace(answer);
        const int designOffset = kPointerTops[index] - design::kAnswerBoxes[index].y;
        pointer->move(pointer->x(), line->y() + designOffset);
    }
}

void TfrmMAIN::AnswerClick(ByteLabel* clicked)
{
    if (m_judging || !clicked || !spbtnAnswer1->isVisible() || clicked->caption().empty() ||
        spbtnAnswer1->caption().empty() || inFeedbackQuiet())
        return;
    {
        // Clicks that arrive while the answer is judged (the repaint, the pause and
        // the feedback window all handle events) would count the question twice.
        // The scope also ends the judging when an exception leaves it.
        const FlagScope judging(m_judging);
        const int32_t answer = clicked->tag();
        ShowHand(answer);
        repaint();
        shpSelectAQuestion->setGeometry(clicked->geometry().adjusted(-2, -2, 2, 2));
        shpSelectAQuestion->show();
        Delay(m_platform.ticks, 200, 1);
        const bool right = CheckAnswer(answer);
        // A return asked for during the pause skips the feedback not yet shown.
        const bool showFeedback = !m_returnWhenJudged;
        FeedbackWindow* feedback = nullptr;
        if (showFeedback && right && m_peers.rightWindow) {
            feedback = m_peers.rightWindow;
        } else if (showFeedback && !right && m_peers.errorWindow) {
            // With the line's letter, so that the player sees which line was right.
            m_peers.errorWindow->lblRightAnswer->setCaption(LetteredRightAnswer(m_session.question()));
            feedback = m_peers.errorWindow;
        }
        if (feedback) {
            feedback->lblExplanation->setCaption(m_session.question().explanation);
            feedback->setStaysUntilTapped(m_session.feedbackStaysUntilTapped());
            feedback->exec();
            if (feedback->closedByTimer())
                m_feedbackClosedAt = m_platform.ticks.tickCount();
        }
        AddScore(right);
        shpSelectAQuestion->hide();
    }
    if (m_returnWhenJudged) {
        returnToStartScreen(*m_returnWhenJudged);
        return;
    }
    if (!NextQuestion())
        ShowTotalMark();
}

void TfrmMAIN::ShowHand(int32_t answer)
{
    for (int32_t place = 1; place <= kShownAnswers; ++place)
        pointerPlace(place)->clearPicture();
    if (answer >= 1 && answer <= kShownAnswers)
        pointerPlace(answer)->setPicture(imgHand->picture());
}

bool TfrmMAIN::inFeedbackQuiet()
{
    if (!m_feedbackClosedAt)
        return false;
    // Unsigned: the difference stays right when the tick counter wraps.
    if (m_platform.ticks.tickCount() - *m_feedbackClosedAt < m_feedbackQuietMilliseconds)
        return true;
    m_feedbackClosedAt.reset();
    return false;
}

bool TfrmMAIN::CheckAnswer(int32_t answer)
{
    return m_session.isRight(answer);
}

void TfrmMAIN::AddScore(bool right)
{
    m_session.addScore(right);
    SetCounter(lblRightCount, m_session.rightCount());
    SetCounter(lblErrorCount, m_session.wrongCount());
    SetCounter(lblPoint, m_session.score());
}

void TfrmMAIN::ShowTotalMark()
{
    if (m_peers.totalMark) {
        TfrmTotalMark& totalMark = *m_peers.totalMark;
        totalMark.lblRightItemCount->setCaption(lblRightCount->caption());
        totalMark.lblErrorItemCount->setCaption(lblErrorCount->caption());
        totalMark.lblTotalMark1->setCaption(lblPoint->caption());
        totalMark.lblTotalMark2->setCaption(lblPoint->caption());
        totalMark.lblDescription->setCaption(GetDescription(m_session.score()));
        log("test finished: " + lblRightCount->caption() + " right, " + lblErrorCount->caption() + " wrong, " +
            lblPoint->caption() + " points");
        totalMark.exec();
    }
    ShowStartScreen();
}

std::string TfrmMAIN::GetDescription(int32_t score) const
{
    const std::string path = ResolveAppFile(GetAppPath(m_platform), "data/config.ini");
    if (!FileExists(path))
        return DescriptionFor(score, nullptr);
    // A file that exists but cannot be read gives what a missing key gives.
    const IniFile config = IniFile::Load(path).value_or(IniFile::FromBytes({}));
    return DescriptionFor(score, &config);
}

ByteLabel* TfrmMAIN::answerLabel(int32_t answer) const
{
    switch (answer) {
    case 1:
        return spbtnAnswer1;
    case 2:
        return spbtnAnswer2;
    case 3:
        return spbtnAnswer3;
    default:
        return spbtnAnswer4;
    }
}

PictureBox* TfrmMAIN::pointerPlace(int32_t answer) const
{
    switch (answer) {
    case 1:
        return imgHand1;
    case 2:
        return imgHand2;
    case 3:
        return imgHand3;
    default:
        return imgHand4;
    }
}

// ---- The bank and the operator's settings -------------------------------------

bool TfrmMAIN::readBank(LoadedBank& bank, std::string& message)
{
    BankPaths paths;
    if (m_peers.dataModule) {
        paths.dictFileName = m_peers.dataModule->DictFileName;
        paths.dict2FileName = m_peers.dataModule->Dict2FileName;
    }
    const uint32_t start = m_platform.ticks.tickCount();
    if (!muhe::LoadQuestionBank(paths, bank.lines, message))
        return false;
    bank.milliseconds = m_platform.ticks.tickCount() - start;
    bank.dictBytes = QFileInfo(QString::fromStdString(paths.dictFileName)).size();
    return true;
}

bool TfrmMAIN::bankFilesBelongTogether() const
{
    if (!m_peers.dataModule)
        return true;
    return BankFilesBelongTogether({m_peers.dataModule->DictFileName, m_peers.dataModule->Dict2FileName});
}

void TfrmMAIN::refuseBank(const QString& message)
{
    if (m_kioskSession)
        m_platform.messageBoxes.showClosingAfter(MessageKind::Error, KioskBankMessage(message),
                                                 QString::fromUtf8("错误"), kBankMessageCloseAfter);
    else
        ShowError(m_platform, message, QString::fromUtf8("错误"));
    Q_EMIT exitRequested(kExitRefused);
}

void TfrmMAIN::showNotice(const QString& text)
{
    const QString caption = QString::fromUtf8("系统提示");
    // Nobody may come to close it at a kiosk.
    if (m_kioskSession)
        m_platform.messageBoxes.showClosingAfter(MessageKind::Info, text, caption, kNoticeCloseAfter);
    else
        ShowInfo(m_platform, text, caption);
}

void TfrmMAIN::adoptBank(LoadedBank&& bank)
{
    QuestionList = std::move(bank.lines);
    m_answerable.reset();
    m_dictBytes = bank.dictBytes;
    m_loadMilliseconds = bank.milliseconds;
    m_loadedAt = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

std::string TfrmMAIN::bankLogLine(const char* event)
{
    return std::string(event) + ": " + std::to_string(QuestionList.size()) + " lines, " +
           std::to_string(answerableCount()) + " to answer, dict.dat " + std::to_string(m_dictBytes) + " bytes, in " +
           std::to_string(m_loadMilliseconds) + " ms";
}

bool TfrmMAIN::LoadQuestionBank(std::string& message)
{
    // A list of its own, so that a bank that fails leaves the one in use untouched.
    LoadedBank bank;
    if (!readBank(bank, message))
        return false;
    adoptBank(std::move(bank));
    return true;
}

bool TfrmMAIN::replaceBank(QString& failure)
{
    if (m_peers.dataModule)
        m_peers.dataModule->DataModuleCreate(); // a bank copied in under another case is found too
    std::string message;
    LoadedBank bank;
    const QString keeps = QString::fromUtf8("题库没有载入，仍使用原来的题库：");
    if (!readBank(bank, message)) {
        const QString text = FromGb(message);
        log("bank reload failed, the old bank stays: " + text.toStdString());
        failure = keeps + text;
        return false;
    }
    // A pair that decrypts to text but holds no question to answer (the two files of
    // different packs, or lines not in the bank's form) must not replace one that does.
    if (CountAnswerable(bank.lines) == 0) {
        log("bank reload refused, the old bank stays: the new one has " + std::to_string(bank.lines.size()) +
            " lines and none to answer (dict.dat and dict2.dat of two different packs, or lines not in the bank's "
            "form)");
        failure =
            keeps +
            QString::fromUtf8("新题库 %1 行，没有可以作答的题目。").arg(static_cast<qulonglong>(bank.lines.size()));
        return false;
    }
    adoptBank(std::move(bank));
    lblTotalQuestionCount->setCaption(Gb("（题库数量：") + std::to_string(QuestionList.size()) + Gb("）"));
    // The numbers of a test under way and of the last one name lines of the old bank.
    m_session.forget();
    if (m_onQuizScreen)
        ShowStartScreen();
    log(bankLogLine("bank reloaded"));
    return true;
}

bool TfrmMAIN::reloadBank()
{
    QString failure;
    const bool loaded = replaceBank(failure);
    if (m_peers.manage) {
        if (loaded) {
            m_peers.manage->showFacts(runFacts());
            m_peers.manage->showMessage(
                QString::fromUtf8("题库已重新载入：%1 行。").arg(static_cast<qulonglong>(QuestionList.size())), false);
        } else {
            m_peers.manage->showMessage(failure, true);
        }
    }
    return loaded;
}

void TfrmMAIN::bankChangeFinished(const QString& file, const UpdateResult& result)
{
    const std::string who = " from the operator panel (运行管理)";
    // A stick's file name, and answers that may repeat it, escaped for the log line.
    const std::string source = "\"" + EscapeForLog(file.toStdString()) + "\"";
    if (!result.ok) {
        log((result.restored ? "previous bank not restored" + who : "bank import" + who + " failed: " + source) +
            ", the bank stays: " + UpdateErrorCode(result.error) + ": " + EscapeForLog(result.detail.toStdString()));
        return;
    }
    if (result.restored)
        log("previous bank restored" + who);
    else
        log("bank import" + who + ": " + source + ", " + std::to_string(result.pack.packed) + " questions taken, " +
            std::to_string(result.pack.leftOut) + " left out");
    QString failure;
    const bool loaded = replaceBank(failure);
    if (loaded) {
        // The start screen the operator comes back to tells that the new bank is in use.
        m_bankCountOnStart = true;
        lblTotalQuestionCount->show();
    }
    if (m_peers.manage) {
        // The files changed either way: the restore may now be offered.
        m_peers.manage->showFacts(runFacts());
        if (!loaded)
            failure += QString::fromUtf8("\n新题库已写入但没有载入；可以用“恢复上一个题库”换回原来的题库。");
        m_peers.manage->bankChangeLoaded(loaded, failure);
    }
}

void TfrmMAIN::setSessionTestCount(int32_t count)
{
    // For this run only: the settings file is never written. A test under way keeps
    // its length; the count applies from the next one.
    m_session.setTestCount(count);
    log("test length for this run: " + std::to_string(count));
    if (m_peers.manage) {
        m_peers.manage->showFacts(runFacts());
        QString message = QString::fromUtf8("本次运行每次测试 %1 题。").arg(count);
        if (m_onQuizScreen)
            message += QString::fromUtf8("正在进行的测试仍为 %1 题。").arg(m_session.length());
        m_peers.manage->showMessage(message, false);
    }
}

QString TfrmMAIN::bankFolder() const
{
    QString beside = QString::fromStdString(GetAppPath(m_platform) + "data");
    if (!m_peers.dataModule)
        return beside;
    // Where the bank really lies: an installed quiz's data folder is a link to the
    // operator's folder under /var/lib.
    const QFileInfo dict(QString::fromStdString(m_peers.dataModule->DictFileName));
    QString folder = QFileInfo(dict.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? beside : folder;
}

RunFacts TfrmMAIN::runFacts()
{
    RunFacts facts;
    facts.dataFolder = QDir::toNativeSeparators(bankFolder());
    facts.dictBytes = m_dictBytes;
    facts.lines = static_cast<int64_t>(QuestionList.size());
    facts.answerable = answerableCount();
    facts.loadedAt = QString::fromStdString(m_loadedAt);
    facts.loadMilliseconds = m_loadMilliseconds;
    if (m_peers.dataModule) {
        const QString dict = QString::fromStdString(m_peers.dataModule->DictFileName);
        const muhe::KeptBanks kept = muhe::ReadKeptBanks(QFileInfo(dict).dir().path().toStdString());
        facts.keptBanks = kept.count;
        facts.earlierBanks = kept.earlier;
    }
    facts.settingsFile = QString::fromStdString(SettingsFilePath(GetWindowsDir(m_platform)));
    facts.settingsFileFound = m_settings.fileFound;
    facts.testCount = m_session.testCount();
    facts.settingsTestCount = m_settings.values.testCount;
    facts.enterPassOn = m_settings.values.enterPassOn;
    facts.quitPassOn = m_settings.values.quitPassOn;
    facts.passwordEmpty = m_settings.values.sysPass.empty();
    facts.idleSeconds = m_settings.values.idleSeconds;
    facts.zoom = m_settings.values.zoom;
    facts.zoomInForce = devicePixelRatioF();
    facts.zoomLowered = m_zoom.lowered;
    return facts;
}

void TfrmMAIN::loadini()
{
    // The entry read the file already, for the zoom; a missing or unreadable file
    // gives the defaults.
    if (m_startupSettings)
        m_settings = std::move(*m_startupSettings);
    else
        m_settings = LoadOperatorSettings(SettingsFilePath(GetWindowsDir(m_platform)));
    m_startupSettings.reset();
    for (const RejectedSetting& rejected : m_settings.rejected)
        log(DescribeRejection(rejected));
    m_session.setTestCount(m_settings.values.testCount);
}

bool TfrmMAIN::passwordConfirmed(const std::string& lock)
{
    return m_peers.passDialog && m_passwordGate.confirm(*m_peers.passDialog, m_settings.values.sysPass, lock);
}

bool TfrmMAIN::FormCloseQuery()
{
    switch (QuitLockFor(m_kioskSession, m_settings.values.quitPassOn, m_settings.values.sysPass)) {
    case QuitLock::Open:
        return true;
    case QuitLock::Password:
        return passwordConfirmed("quit lock");
    case QuitLock::Barred:
        break;
    }
    showQuitBarred();
    return false;
}

void TfrmMAIN::showQuitBarred()
{
    log("quit refused: no quit password is set");
    m_platform.messageBoxes.showClosingAfter(MessageKind::Info, QuitBarredNotice(), QString::fromUtf8("系统提示"),
                                             kQuitNoticeCloseAfter);
}

void TfrmMAIN::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!modifiers.testFlag(Qt::ControlModifier) || key != Qt::Key_S || !m_settings.values.enterPassOn)
        return;
    // An answer being judged finishes first, as with every other click.
    if (m_judging)
        return;
    if (passwordConfirmed("operator panel"))
        openOperatorPanel();
}

void TfrmMAIN::openOperatorPanel()
{
    if (!m_peers.manage)
        return;
    TfrmManage& panel = *m_peers.manage;
    log("operator panel opened");
    panel.showFacts(runFacts());
    switch (panel.exec()) {
    case TfrmManage::BackToStart:
        log("back to the start screen from the operator panel");
        returnToStartScreen(ReturnReason::Operator);
        break;
    case TfrmManage::QuitProgram:
        // A kiosk's panel opened with an empty password is open to any visitor.
        if (!PanelMayQuit(m_kioskSession, m_settings.values.sysPass)) {
            showQuitBarred();
            break;
        }
        // At once, without the password again: the panel was opened with it.
        m_operatorQuits = true;
        close();
        break;
    default:
        break;
    }
}

} // namespace muhe::app
