// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "untMain.h"

#include "IdleWatcher.h"
#include "Look.h"
#include "PicturePreload.h"
#include "ScreenLayout.h"
#include "platform/ErrorBoundary.h"
#include "platform/TextCodec.h"
#include "quiz/QuestionRecord.h"
#include "widgets/AnswerCountdown.h"
#include "widgets/ByteLabel.h"
#include "widgets/CountdownBanner.h"
#include "widgets/DrawingFontWidths.h"
#include "widgets/FullPictureView.h"
#include "widgets/PictureBox.h"
#include "widgets/PngButton.h"
#include "widgets/ShapeFrame.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <utility>

namespace muhe::app {

namespace {

namespace design = layout::design;

// The window's own texts, drawn from UTF-8 sources into GB2312 bytes.
std::string Gb(const char* utf8)
{
    // The UTF-8 literal is first decoded into a QString and then re-encoded by ToGb. The byte
    // string that results is what setCaption takes, as seen in Label1 and showBankCount.
    return ToGb(QString::fromUtf8(utf8));
}

void SetCounter(ByteLabel* label, int64_t value)
{
    // Writes the value as decimal text, so 42 becomes "42". The digits are ASCII, and GB2312
    // encodes ASCII bytes unchanged, so the caption needs no conversion.
    label->setCaption(std::to_string(value));
}

QRect Box(const design::Rect& box)
{
    // Copies the design rectangle field by field. The coordinates stay in design pixels, so the
    // anchors can rescale them later.
    return QRect(box.x, box.y, box.width, box.height);
}

// The device pixels of a place in the window's pixels.
QSize DeviceSize(const design::Rect& area, qreal ratio)
{
    // Rounds each side on its own. A 300x200 area at ratio 1.5 gives 450x300. A width of 301 at
    // ratio 1.25 gives 376.25, which rounds to 376.
    return {qRound(area.width * ratio), qRound(area.height * ratio)};
}

// Between the question's text and its frame, left and right; half of it above and below.
constexpr int kQuestionFramePadding = 8;

// The answer line a key stands for: 1-4 and A-D for the first to fourth; 0 for none.
int32_t AnswerForKey(int key)
{
    // This relies on Qt's key codes for 1 to 4 and for A to D being consecutive, so Key_3 gives 3
    // and Key_C gives 3. Qt reports letter keys with the upper-case code, so lower-case c counts
    // as well.
    if (key >= Qt::Key_1 && key <= Qt::Key_4)
        return key - Qt::Key_1 + 1;
    if (key >= Qt::Key_A && key <= Qt::Key_D)
        return key - Qt::Key_A + 1;
    // Any other key gives 0, and playerKey treats 0 as no answer.
    return 0;
}

// The arguments are forwarded first and the parent is passed last, so T's constructor must take
// its parent as its final parameter. The parent then owns the widget through Qt's parent-child
// deletion.
template <typename T, typename... Args> T* Make(QWidget* parent, const char* name, Args&&... args)
{
    auto* widget = new T(std::forward<Args>(args)..., parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// Controls are created before any connect below, because every connection reads one of the member
// pointers that createControls fills.
TfrmMAIN::TfrmMAIN(const Platform& platform, QWidget* parent)
    : QWidget(parent), m_platform(platform), m_pictures(platform.log)
{
    setObjectName(QStringLiteral("frmMAIN"));
    // No caption bar shows it; the task bar shows the application title instead.
    setWindowTitle(QString::fromUtf8("沐禾问答"));
    // The window has no frame, so closing it goes only through btnQuit or a close request, and
    // both reach closeEvent and its gate.
    setWindowFlag(Qt::FramelessWindowHint);
    setFont(PixelFont(QString::fromUtf8("MS Sans Serif"), 11, false));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    // The window background takes the palette's button colour, which shows wherever imgBack does
    // not cover.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    // The window starts at the design size. The anchors record their rectangles in that space, and
    // apply() rescales them from it.
    resize(kDesignClientSize);
    createControls();
    // Each answer label carries its line number as its tag, set by makeAnswer, and a click emits
    // that number. It is the same value that AnswerForKey yields for the keyboard.
    for (ByteLabel* answer : {spbtnAnswer1, spbtnAnswer2, spbtnAnswer3, spbtnAnswer4})
        connect(answer, &ByteLabel::clicked, this,
                [this](ByteLabel* clicked) { guarded([&] { Q_EMIT answerChosen(clicked->tag()); }); });

    connect(imgQuestionPicture, &PictureBox::clicked, this, [this] { guarded([this] { Q_EMIT pictureTapped(); }); });
    // The full-screen view is closed before the signal goes out. Listeners therefore see the
    // window already back on the question.
    connect(fullPicture, &FullPictureView::tapped, this, [this] {
        guarded([this] {
            closeFullPicture();
            Q_EMIT fullPictureClosed();
        });
    });

    // These are created after createControls, because the lambdas below reach lblCountdown.
    idleWatcher = new IdleWatcher(m_platform, this);
    m_preload = new PicturePreload(this);
    // The banner counts down while idleness runs out. It is hidden both when the countdown is
    // cancelled and when it expires.
    connect(idleWatcher, &IdleWatcher::countdownChanged, this,
            [this](int seconds) { guarded([&] { lblCountdown->showSecondsLeft(seconds); }); });
    connect(idleWatcher, &IdleWatcher::countdownCancelled, this, [this] { guarded([&] { lblCountdown->hide(); }); });
    connect(idleWatcher, &IdleWatcher::expired, this, [this] { guarded([&] { lblCountdown->hide(); }); });
}

TfrmMAIN::~TfrmMAIN() = default;

// Every slot and event body in this window runs through the platform's error guard, so the guard
// decides what happens when one of them fails.
template <typename Action> void TfrmMAIN::guarded(Action&& action)
{
    m_platform.errors.guard(std::forward<Action>(action));
}

// Siblings created later are drawn over earlier ones. The creation order here therefore sets the
// stacking: imgBack first, lowest, and lblCountdown last, highest.
void TfrmMAIN::createControls()
{
    const QColor questionBlue(0, 128, 192);
    const QColor green(0, 128, 0);

    imgBack = Make<PictureBox>(this, "imgBack");
    imgBack->setPicture(BuiltInPicture(QStringLiteral("background")));
    imgBack->setStretch(true);
    // This anchor stretches the background with every side of the window.
    m_anchors.add(imgBack, QRect(QPoint(0, 0), kDesignClientSize), AnchorAll);

    lblRightAnswer = Make<ByteLabel>(this, "lblRightAnswer");
    lblRightAnswer->setFont(PixelFont(QString::fromUtf8("黑体"), 21, true));
    SetTextColour(*lblRightAnswer, green);
    lblRightAnswer->setAlignment(Qt::AlignCenter);
    lblRightAnswer->setCaption("0");
    lblRightAnswer->hide();
    // Hidden. It holds the current record's right answer as text, and is reset to "0" by
    // clearQuestion.
    m_anchors.add(lblRightAnswer, QRect(20, 317, 43, 25), AnchorLeft | AnchorTop);

    imgHand = Make<PictureBox>(this, "imgHand");
    imgHand->setPicture(BuiltInPicture(QStringLiteral("pointer")));
    imgHand->hide();
    // Never shown itself. Its picture is the one showHand copies into the pointer place beside the
    // chosen line.
    m_anchors.add(imgHand, QRect(504, -66, 64, 64), AnchorLeft | AnchorTop);

    Image1 = Make<PictureBox>(this, "Image1");
    Image1->setPicture(BuiltInPicture(QStringLiteral("banner")));
    m_anchors.add(Image1, QRect(0, 0, 500, 132), AnchorLeft | AnchorTop);

    btnStart = Make<PngButton>(this, "btnStart");
    btnStart->setPictures(BuiltInPicture(QStringLiteral("start")), BuiltInPicture(QStringLiteral("start-pressed")));
    btnStart->setLayout(PngButton::Layout::ImageAbove);
    // Anchored right and bottom, so the button keeps its distance from the lower-right corner when
    // the window grows.
    m_anchors.add(btnStart, QRect(666, 497, 297, 153), AnchorRight | AnchorBottom);
    connect(btnStart, &PngButton::clicked, this, [this] { guarded([this] { Q_EMIT startClicked(); }); });

    btnRestart = Make<PngButton>(this, "btnRestart");
    btnRestart->setPictures(BuiltInPicture(QStringLiteral("restart")),
                            BuiltInPicture(QStringLiteral("restart-pressed")));
    btnRestart->setLayout(PngButton::Layout::ImageAbove);
    m_anchors.add(btnRestart, QRect(818, 617, 161, 57), AnchorRight | AnchorBottom);
    connect(btnRestart, &PngButton::clicked, this, [this] { guarded([this] { Q_EMIT restartClicked(); }); });

    imgQuestionLogo = Make<PictureBox>(this, "imgQuestionLogo");
    imgQuestionLogo->setPicture(BuiltInPicture(QStringLiteral("question-emblem")));
    m_anchors.add(imgQuestionLogo, QRect(24, 197, 81, 80), AnchorLeft | AnchorTop);

    // The colour and 1-pixel width go to ShapeFrame's constructor. layOutQuestion later sets its
    // geometry around lblQuestion.
    shpQuestionBorder = Make<ShapeFrame>(this, "shpQuestionBorder", QColor(128, 64, 64), 1);
    m_anchors.add(shpQuestionBorder, QRect(595, -44, 78, 93), AnchorLeft | AnchorTop);

    lblQuestion = Make<ByteLabel>(this, "lblQuestion");
    lblQuestion->setFont(PixelFont(QString::fromUtf8(design::kQuestionFamily), design::kQuestionPixels, true));
    SetTextColour(*lblQuestion, questionBlue);
    lblQuestion->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblQuestion->setWordWrap(true);
    m_anchors.add(lblQuestion, Box(design::kQuestionBox), AnchorLeft | AnchorTop | AnchorRight);

    imgHand1 = Make<PictureBox>(this, "imgHand1");
    // The four pointer places start empty. showHand fills at most one, and layOutQuestion moves
    // each beside its answer line.
    m_anchors.add(imgHand1, QRect(136, design::kPointerTops[0], 64, 64), AnchorLeft | AnchorTop);
    imgHand2 = Make<PictureBox>(this, "imgHand2");
    m_anchors.add(imgHand2, QRect(136, design::kPointerTops[1], 64, 64), AnchorLeft | AnchorTop);
    imgHand3 = Make<PictureBox>(this, "imgHand3");
    m_anchors.add(imgHand3, QRect(136, design::kPointerTops[2], 64, 64), AnchorLeft | AnchorTop);

    // The 3-pixel selection frame is placed by markAnswer and stays hidden until a line is chosen.
    shpSelectAQuestion = Make<ShapeFrame>(this, "shpSelectAQuestion", QColor(255, 128, 0), 3);
    shpSelectAQuestion->hide();
    m_anchors.add(shpSelectAQuestion, QRect(535, -33, 50, 82), AnchorLeft | AnchorTop);

    // The tag both identifies the line and indexes kAnswerBoxes as tag - 1, so tag 2 takes
    // kAnswerBoxes[1]. at() throws for a tag outside the array.
    auto makeAnswer = [&](const char* name, int tag) {
        ByteLabel* label = Make<ByteLabel>(this, name);
        label->setTag(tag);
        label->setFont(PixelFont(QString::fromUtf8(design::kAnswerFamily), design::kAnswerPixels, true));
        label->setCursor(Qt::PointingHandCursor);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_anchors.add(label, Box(design::kAnswerBoxes.at(static_cast<std::size_t>(tag - 1))),
                      AnchorLeft | AnchorTop | AnchorRight);
        return label;
    };
    // The first three lines are created in this order and the fourth much later. This only affects
    // which sibling draws on top where controls overlap.
    spbtnAnswer2 = makeAnswer("spbtnAnswer2", 2);
    spbtnAnswer3 = makeAnswer("spbtnAnswer3", 3);
    spbtnAnswer1 = makeAnswer("spbtnAnswer1", 1);

    imgPoint = Make<PictureBox>(this, "imgPoint");
    imgPoint->setAutoSize(true);
    m_anchors.add(imgPoint, QRect(512, 49, 500, 86), AnchorRight | AnchorTop);
    imgPoint->setPicture(BuiltInPicture(QStringLiteral("score-panel")));

    imgCount = Make<PictureBox>(this, "imgCount");
    imgCount->setAutoSize(true);
    m_anchors.add(imgCount, QRect(40, 618, 301, 57), AnchorLeft | AnchorBottom);
    imgCount->setPicture(BuiltInPicture(QStringLiteral("progress-panel")));

    // Counters show "0" until showCounts or showQuestion writes a value.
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
    // The three score counters are anchored right and top, over imgPoint. The two progress
    // counters are anchored left and bottom, over imgCount.
    lblRightCount =
        makeCounter("lblRightCount", QRect(620, 79, 49, 33), AnchorRight | AnchorTop, "黑体", 30, questionBlue);
    lblErrorCount =
        makeCounter("lblErrorCount", QRect(784, 80, 49, 33), AnchorRight | AnchorTop, "黑体", 30, questionBlue);
    lblPoint = makeCounter("lblPoint", QRect(952, 80, 65, 33), AnchorRight | AnchorTop, "黑体", 30, questionBlue);
    lblTestCount = makeCounter("lblTestCount", QRect(253, 636, 43, 25), AnchorLeft | AnchorBottom, "黑体", 21, green);
    lblCurrentPos = makeCounter("lblCurrentPos", QRect(130, 636, 43, 27), AnchorLeft | AnchorBottom, "黑体", 21, green);

    btnQuit = Make<PngButton>(this, "btnQuit");
    // Only one picture is given here, unlike btnStart and btnRestart, which also get a pressed
    // picture.
    btnQuit->setPictures(BuiltInPicture(QStringLiteral("quit")));
    btnQuit->setLayout(PngButton::Layout::ImageLeft);
    btnQuit->setFont(PixelFont(QString::fromUtf8("宋体"), 20, true));
    SetTextColour(*btnQuit, QColor(250, 236, 211));
    m_anchors.add(btnQuit, QRect(958, 5, 62, 33), AnchorRight | AnchorTop);
    // The close gate decides whether the program may end.
    connect(btnQuit, &PngButton::clicked, this, [this] { guarded([this] { close(); }); });

    Label1 = Make<ByteLabel>(this, "Label1");
    Label1->setFont(PixelFont(QString::fromUtf8("宋体"), 13, false));
    SetTextColour(*Label1, Qt::white);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setCaption(Gb("联系我们"));
    Label1->setToolTip(QString::fromUtf8("需要帮助时，请联系现场的工作人员。"));
    m_anchors.add(Label1, QRect(874, 8, 89, 17), AnchorRight | AnchorTop);

    imgHand4 = Make<PictureBox>(this, "imgHand4");
    m_anchors.add(imgHand4, QRect(136, design::kPointerTops[3], 64, 64), AnchorLeft | AnchorTop);
    spbtnAnswer4 = makeAnswer("spbtnAnswer4", 4);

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

    // Placed by layOutQuestion(), shown only for a question with a picture.
    imgQuestionPicture = Make<PictureBox>(this, "imgQuestionPicture");
    imgQuestionPicture->setStretch(true);
    imgQuestionPicture->setCursor(Qt::PointingHandCursor);
    imgQuestionPicture->hide();
    // Over every control but the idle countdown, which stays readable over it.
    fullPicture = Make<FullPictureView>(this, "fullPicture");
    fullPicture->hide();
    // Under the question's emblem, where neither the question nor the answers go.
    lblAnswerTime = Make<AnswerCountdown>(this, "lblAnswerTime");
    m_anchors.add(lblAnswerTime, QRect(24, 292, 81, 81), AnchorLeft | AnchorTop);

    // Last, so that it lies over everything else; it is centred by placeCountdown().
    lblCountdown = Make<CountdownBanner>(this, "lblCountdown");
}

// Only the horizontal position depends on the window. A 1024-pixel-wide window and a 300-pixel
// hint give x = 362, while y stays at 136 whatever the size.
void TfrmMAIN::placeCountdown()
{
    // Between the banner and the question, in the middle, where the result window
    // (centred on the screen) leaves it visible too.
    const QSize size = lblCountdown->sizeHint();
    lblCountdown->setGeometry((width() - size.width()) / 2, 136, size.width(), size.height());
}

// Returns false, after logging the size, when either side of the screen is smaller than
// kMinimumScreen. Otherwise the window covers the primary screen.
bool TfrmMAIN::takesTheScreen()
{
    const QSize screen = m_platform.screen.size();
    if (screen.width() < kMinimumScreen.width() || screen.height() < kMinimumScreen.height()) {
        m_platform.log.write("screen " + std::to_string(screen.width()) + "x" + std::to_string(screen.height()) +
                             " is below 1024x720: ending");
        return false;
    }
    // Full screen rather than merely maximised: without a window manager (a kiosk
    // X session) maximising does nothing, and with one it would leave the panels.
    // The geometry is set as well for X servers where no one acts on the state.
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        setGeometry(primary->geometry());
    setWindowState(Qt::WindowFullScreen);
    return true;
}

// The base class runs first. Spontaneous shows, such as a restore from the window system, are
// skipped, and m_shown makes firstShown fire once only.
void TfrmMAIN::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    // Once the window is on the screen, so that a failure's message box stands
    // over the start screen rather than over an empty desktop.
    QMetaObject::invokeMethod(
        this, [this] { guarded([this] { Q_EMIT firstShown(); }); }, Qt::QueuedConnection);
}

// The order matters. The anchors move the fixed controls first, then the question layout reads the
// new width and height, then the countdown is recentred. The full-screen picture is refitted only
// while it is visible.
void TfrmMAIN::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    guarded([this] {
        m_anchors.apply(size());
        layOutQuestion();
        placeCountdown();
        if (isPictureFullScreen())
            fitFullPicture();
    });
}

// With no gate set the window always closes. A gate that returns false keeps it open by ignoring
// the event.
void TfrmMAIN::closeEvent(QCloseEvent* event)
{
    if (m_closeGate && !m_closeGate()) {
        event->ignore();
        return;
    }
    event->accept();
}

// Ctrl+S also reaches playerKey, which ignores it because of the Control modifier. Auto-repeat is
// filtered only for player keys, so holding a key answers once.
void TfrmMAIN::keyPressEvent(QKeyEvent* event)
{
    guarded([&] {
        if (event->modifiers().testFlag(Qt::ControlModifier) && event->key() == Qt::Key_S)
            Q_EMIT operatorKeyPressed();
        if (!event->isAutoRepeat())
            playerKey(event->key(), event->modifiers());
    });
    QWidget::keyPressEvent(event);
}

// Control, Alt and Meta combinations never act as player keys. On the start screen only Return,
// Enter and Space act, by starting. On the quiz screen only the answer keys act.
void TfrmMAIN::playerKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    if (!m_onQuizScreen) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            Q_EMIT startClicked();
        return;
    }
    if (const int32_t answer = AnswerForKey(key))
        Q_EMIT answerChosen(answer);
}

// These controls are shown and hidden together. The selection frame, the question picture and the
// right-answer label are not in the list, because each has its own rule for when it shows.
std::vector<QWidget*> TfrmMAIN::quizScreenControls() const
{
    return {btnRestart,   imgQuestionLogo, lblQuestion,   shpQuestionBorder, imgHand1,
            imgHand2,     imgHand3,        imgHand4,      spbtnAnswer1,      spbtnAnswer2,
            spbtnAnswer3, spbtnAnswer4,    lblRightCount, lblErrorCount,     lblPoint,
            imgPoint,     lblCurrentPos,   lblTestCount,  imgCount,          lblTotalQuestionCount};
}

// Any prepared or shown picture is dropped, so the next test starts without one. The bank count
// label is in the list above and is hidden with it, then shown again only when withBankCount is
// true.
void TfrmMAIN::showStartScreen(bool withBankCount)
{
    btnStart->show();
    for (QWidget* control : quizScreenControls())
        control->hide();
    shpSelectAQuestion->hide();
    closeFullPicture();
    m_preload->drop();
    m_picture.reset();
    imgQuestionPicture->clearPicture();
    imgQuestionPicture->hide();
    lblTotalQuestionCount->setVisible(withBankCount);
    // Idleness does nothing on the start screen.
    m_onQuizScreen = false;
    idleWatcher->setArmed(false);
    lblCountdown->hide();
    lblAnswerTime->hide();
}

// The idle time is set before arming, so the watcher starts with this test's limit.
void TfrmMAIN::showQuizScreen(int32_t idleSeconds)
{
    btnStart->hide();
    for (QWidget* control : quizScreenControls())
        control->show();
    shpSelectAQuestion->hide();
    // A picture prepared for the test before belongs to none of this one's questions.
    m_preload->drop();
    m_onQuizScreen = true;
    idleWatcher->setIdleSeconds(idleSeconds);
    idleWatcher->setArmed(true);
}

// For 1500 lines the caption is the GB bytes of the opening text, the ASCII digits 1500, and the
// closing bracket.
void TfrmMAIN::showBankCount(int64_t lines)
{
    lblTotalQuestionCount->setCaption(Gb("（题库数量：") + std::to_string(lines) + Gb("）"));
}

void TfrmMAIN::showCounts(const QuizCounts& counts)
{
    SetCounter(lblRightCount, counts.right);
    SetCounter(lblErrorCount, counts.wrong);
    SetCounter(lblPoint, counts.points);
    SetCounter(lblCurrentPos, counts.position);
    SetCounter(lblTestCount, counts.length);
}

// All texts, pointers and picture state are emptied, and then the empty screen is laid out. This
// keeps geometry from a previous question from lingering.
void TfrmMAIN::clearQuestion()
{
    for (ByteLabel* label : {lblQuestion, spbtnAnswer1, spbtnAnswer2, spbtnAnswer3, spbtnAnswer4})
        label->setCaption({});
    lblRightAnswer->setCaption("0");
    shpSelectAQuestion->hide();
    for (int32_t answer = 1; answer <= kShownAnswers; ++answer)
        pointerPlace(answer)->clearPicture();
    closeFullPicture();
    m_picture.reset();
    m_preloaded = QImage();
    imgQuestionPicture->clearPicture();
    layOutQuestion();
}

// A record with too few fields leaves only the position counter set. A record whose status is not
// Shown gets its question text but no answers or picture.
void TfrmMAIN::showQuestion(const QuestionRecord& record, int32_t position)
{
    clearQuestion();
    SetCounter(lblCurrentPos, position);
    if (record.status == RecordStatus::TooFewFields)
        return;
    lblQuestion->setCaption(record.question);
    if (record.status == RecordStatus::Shown) {
        // Answers beyond kShownAnswers are not shown, and missing answers leave their lines empty.
        for (std::size_t i = 0; i < record.answers.size() && i < static_cast<std::size_t>(kShownAnswers); ++i)
            answerLabel(static_cast<int32_t>(i) + 1)->setCaption(record.answers[i]);
        lblRightAnswer->setCaption(record.rightAnswer);
        // Read ahead when the preload is done, else now; decoded by the layout for
        // the size it is drawn at, unless the preload's picture is of that size.
        if (!record.picture.empty() && m_bankFolder) {
            // A preload matching this folder and file is used as is. Otherwise the picture file is
            // read now, and decoding waits for layOutQuestion.
            m_pictures.setBankFolder(m_bankFolder());
            if (std::optional<PicturePreload::Result> ahead =
                    m_preload->take(m_pictures.bankFolder(), record.picture)) {
                m_picture = std::move(ahead->file);
                m_preloaded = std::move(ahead->image);
            } else {
                m_picture = m_pictures.read(record.picture);
            }
        }
    }
    // Anything still prepared belongs to another record. m_preloaded is used by placePicture
    // during this layout only, and is then cleared so later relayouts decode at their own size.
    m_preload->drop();
    layOutQuestion();
    m_preloaded = QImage();
}

// Prepares the picture of a question that is not yet shown. It is handed a function that computes
// the size layOutQuestion would give it, from this record's texts.
void TfrmMAIN::preparePicture(const QuestionRecord& record)
{
    m_preload->drop();
    if (record.status != RecordStatus::Shown || record.picture.empty() || !m_bankFolder)
        return;
    // The texts are converted from GB bytes to code points, as layOutQuestion does from the
    // labels. This way both layouts measure the same characters.
    const auto codePoints = [](const std::string& bytes) {
        const QList<uint> ucs4 = FromGb(bytes).toUcs4();
        return std::u32string(ucs4.begin(), ucs4.end());
    };
    std::u32string question = codePoints(record.question);
    std::vector<std::u32string> answers;
    answers.reserve(kShownAnswers);
    // Padding to kShownAnswers empty lines matches the four labels that layOutQuestion always
    // reads.
    for (int32_t answer = 0; answer < kShownAnswers; ++answer)
        answers.push_back(static_cast<std::size_t>(answer) < record.answers.size()
                              ? codePoints(record.answers[static_cast<std::size_t>(answer)])
                              : std::u32string());
    m_preload->start(m_bankFolder(), record.picture,
                     [this, question = std::move(question), answers = std::move(answers)](QSize stored) {
                         return pictureDrawnSize(question, answers, stored);
                     });
}

void TfrmMAIN::showAnswerTime(int32_t secondsLeft, int32_t limitSeconds)
{
    lblAnswerTime->showSecondsLeft(secondsLeft, limitSeconds);
}

void TfrmMAIN::hideAnswerTime()
{
    lblAnswerTime->hide();
}

// The frame sits 2 pixels outside the chosen label on every side. A line outside 1 to 4 frames the
// fourth label but shows no pointer.
void TfrmMAIN::markAnswer(int32_t line)
{
    showHand(line);
    shpSelectAQuestion->setGeometry(answerLabel(line)->geometry().adjusted(-2, -2, 2, 2));
    shpSelectAQuestion->show();
}

void TfrmMAIN::unmarkAnswer()
{
    shpSelectAQuestion->hide();
}

// All pointers are cleared first, so at most one shows. A line outside 1 to 4 leaves them all
// empty.
void TfrmMAIN::showHand(int32_t line)
{
    for (int32_t place = 1; place <= kShownAnswers; ++place)
        pointerPlace(place)->clearPicture();
    if (line >= 1 && line <= kShownAnswers)
        pointerPlace(line)->setPicture(imgHand->picture());
}

// Returns false without a picture, or while the inline picture is hidden, as on the start screen
// or after a failed decode. The countdown is raised after the view so it stays above.
bool TfrmMAIN::showFullPicture()
{
    if (!m_picture || imgQuestionPicture->isHidden())
        return false;
    fitFullPicture();
    fullPicture->show();
    fullPicture->raise();
    lblCountdown->raise();
    return true;
}

// Clearing the picture as well as hiding the view releases the full-size pixmap.
void TfrmMAIN::closeFullPicture()
{
    fullPicture->hide();
    fullPicture->clearPicture();
}

bool TfrmMAIN::isPictureFullScreen() const
{
    return !fullPicture->isHidden();
}

// The view always covers the window, even with no picture. The picture is decoded to fit the
// window's device pixels with its aspect kept: 800x600 in 1024x768 gives 1024x768, and 400x800
// gives 384x768.
void TfrmMAIN::fitFullPicture()
{
    fullPicture->setGeometry(rect());
    if (!m_picture)
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize screen(qRound(width() * ratio), qRound(height() * ratio));
    QPixmap picture =
        QPixmap::fromImage(m_pictures.decode(*m_picture, m_picture->size.scaled(screen, Qt::KeepAspectRatio)));
    // With the ratio set, the pixmap draws at the window's logical size while keeping its
    // device-pixel detail.
    picture.setDevicePixelRatio(ratio);
    fullPicture->setPicture(picture);
}

// Runs the same screen layout as layOutQuestion, but on texts supplied by the caller. It returns
// the picture area in device pixels, the size a preload should decode to.
QSize TfrmMAIN::pictureDrawnSize(const std::u32string& question, const std::vector<std::u32string>& answers,
                                 QSize stored)
{
    if (!m_widths)
        m_widths = std::make_unique<DrawingFontWidths>();
    const qreal ratio = devicePixelRatioF();
    const design::Rect area = layout::LayOutQuestionScreen(question, answers, *m_widths, {width(), height()},
                                                           layout::PictureLimit(stored.width(), stored.height(), ratio))
                                  .picture;
    return DeviceSize(area, ratio);
}

// The current pixmap is kept when it already has the device size, so a relayout that does not
// change the area decodes nothing.
bool TfrmMAIN::placePicture(const layout::design::Rect& area)
{
    const qreal ratio = devicePixelRatioF();
    const QSize device = DeviceSize(area, ratio);
    if (imgQuestionPicture->picture().isNull() || imgQuestionPicture->picture().size() != device) {
        // The picture read ahead when it was decoded for this place; else decoded now.
        QImage image = !m_preloaded.isNull() && m_preloaded.size() == device ? std::exchange(m_preloaded, QImage())
                                                                             : m_pictures.decode(*m_picture, device);
        // On a failed decode the picture is forgotten and false is returned, and layOutQuestion
        // then lays the screen out without it.
        if (image.isNull()) {
            m_picture.reset();
            imgQuestionPicture->clearPicture();
            return false;
        }
        QPixmap picture = QPixmap::fromImage(std::move(image));
        picture.setDevicePixelRatio(ratio);
        imgQuestionPicture->setPicture(picture);
    }
    imgQuestionPicture->setGeometry(area.x, area.y, area.width, area.height);
    // The picture follows the screen: placed but hidden while the start screen is up.
    imgQuestionPicture->setVisible(m_onQuizScreen);
    return true;
}

// Any value other than 1, 2 or 3 gives the fourth line, and pointerPlace maps values the same way.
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

// Texts are read back from the labels, so the layout measures exactly what is shown. The font
// widths are built lazily on first use.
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
    // The picture limit comes from the stored picture's size and the device ratio. Without a
    // picture the layout is given an empty picture size.
    const layout::ScreenSize room{width(), height()};
    layout::PictureSize picture;
    if (m_picture)
        picture = layout::PictureLimit(m_picture->size.width(), m_picture->size.height(), devicePixelRatioF());
    layout::QuestionScreen screen = layout::LayOutQuestionScreen(question, answers, *m_widths, room, picture);
    // A picture that does not decode is left out, and the texts take its room.
    if (m_picture && !placePicture(screen.picture))
        screen = layout::LayOutQuestionScreen(question, answers, *m_widths, room);
    // This also covers a picture that failed to decode, since placePicture reset m_picture.
    if (!m_picture)
        imgQuestionPicture->hide();

    placeText(lblQuestion, question, screen.question,
              PixelFont(QString::fromUtf8(design::kQuestionFamily), design::kQuestionPixels, true),
              screen.questionGrown);
    // The frame keeps clear of the text, on every side and at every size.
    shpQuestionBorder->setGeometry(lblQuestion->geometry().adjusted(-kQuestionFramePadding, -kQuestionFramePadding / 2,
                                                                    kQuestionFramePadding, kQuestionFramePadding / 2));
    for (int32_t answer = 1; answer <= kShownAnswers; ++answer) {
        const std::size_t index = static_cast<std::size_t>(answer - 1);
        ByteLabel* line = answerLabel(answer);
        // Answers always pass false for grown, so they are drawn as designed whenever DrawnLines
        // allows it.
        placeText(line, answers[index], screen.answers[index],
                  PixelFont(QString::fromUtf8(design::kAnswerFamily), design::kAnswerPixels, true), false);
        // The pointer keeps its place beside its line, wherever the line went.
        PictureBox* pointer = pointerPlace(answer);
        // This keeps the design's vertical distance between a pointer and its line. If the design
        // puts a pointer 5 pixels above its box, a line laid out at y 400 gets its pointer at 395,
        // and x never changes.
        const int designOffset = design::kPointerTops[index] - design::kAnswerBoxes[index].y;
        pointer->move(pointer->x(), line->y() + designOffset);
    }
}

} // namespace muhe::app
