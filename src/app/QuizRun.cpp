// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "QuizRun.h"

#include "IdleWatcher.h"
#include "KioskSession.h"
#include "bank/BankWriter.h"
#include "common/FileReplacement.h"
#include "common/Files.h"
#include "common/Gb2312.h"
#include "common/LogText.h"
#include "platform/ErrorBoundary.h"
#include "platform/TextCodec.h"
#include "platform/Utilities.h"
#include "quiz/Scoring.h"
#include "settings/IniFile.h"
#include "settings/QuitLock.h"
#include "settings/SettingsWriter.h"
#include "stats/QuestionIdentity.h"
#include "stick/BankUpdate.h"
#include "stick/SettingsStep.h"
#include "untDatamodule.h"
#include "untMain.h"
#include "windows/untExamSettings.h"
#include "windows/untManage.h"
#include "windows/untpass.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <cerrno>
#include <utility>

namespace muhe::app {

// Wires the run to its views. The main screen's first show calls begin, so the bank is loaded only
// once the screen is up. The idle watcher's expiry and the close gate are run inside the error
// boundary here. The flow's notices go to showNotice. The panel's requests are connected only when
// a panel exists; without one, reloading, the test length and the exam settings have no way in.
QuizRun::QuizRun(const Platform& platform, const RunViews& views, QuizFlow& flow, bool kioskSession, QObject* parent)
    : QObject(parent), m_platform(platform), m_views(views), m_flow(flow), m_kioskSession(kioskSession)
{
    TfrmMAIN* screen = m_views.screen;
    // The window emits its signals inside the error boundary; the idle watcher may not.
    connect(screen, &TfrmMAIN::firstShown, this, &QuizRun::begin);
    connect(screen, &TfrmMAIN::operatorKeyPressed, this, &QuizRun::operatorKey);
    connect(screen->idleWatcher, &IdleWatcher::expired, this,
            [this] { m_platform.errors.guard([this] { idleExpired(); }); });
    // The gate answers for every close of the screen. closes starts false, so if mayClose throws
    // and the guard catches it, the window stays open.
    screen->setCloseGate([this] {
        bool closes = false;
        m_platform.errors.guard([&] { closes = mayClose(); });
        return closes;
    });
    connect(&m_flow, &QuizFlow::noticeDue, this, [this](const QString& text) { showNotice(text); });
    if (TfrmManage* panel = m_views.panel) {
        connect(panel, &TfrmManage::reloadRequested, this, &QuizRun::reloadBank);
        connect(panel, &TfrmManage::testCountRequested, this, &QuizRun::setSessionTestCount);
        connect(panel, &TfrmManage::examSettingsRequested, this, &QuizRun::openExamSettings);
        connect(panel->frmExamSettings, &TfrmExamSettings::saveRequested, this, &QuizRun::saveExamSettings);
    }
}

QuizRun::~QuizRun() = default;

// With no step (null), saveExamSettings writes the files itself. With a step, each answer the step
// gives is handled in settingsStepAnswered inside the error boundary, so a throw there cannot
// escape the signal.
void QuizRun::setSettingsStep(SettingsStep* step)
{
    m_settingsStep = step;
    if (step)
        connect(step, &SettingsStep::answered, this, [this](const SettingsStepResult& result) {
            m_platform.errors.guard([&] { settingsStepAnswered(result); });
        });
}

void QuizRun::log(const std::string& line) const
{
    m_platform.log.write(line);
}

// The settings read at program entry are held here until loadSettings takes them once. The zoom
// choice is kept for runFacts, which reports whether it was lowered.
void QuizRun::setStartupSettings(muhe::LoadedSettings settings, muhe::ZoomChoice zoom)
{
    m_startupSettings = std::move(settings);
    m_zoom = zoom;
}

// ---- Start-up ----------------------------------------------------------------

muhe::BankPaths QuizRun::bankPaths() const
{
    // Without a data module the paths stay as BankPaths builds them by default.
    BankPaths paths;
    if (m_views.dataModule) {
        paths.dictFileName = m_views.dataModule->DictFileName;
        paths.dict2FileName = m_views.dataModule->Dict2FileName;
    }
    return paths;
}

muhe::QuizBank::Loaded QuizRun::loadBank()
{
    const TickCounter& ticks = m_platform.ticks;
    // Load gets the paths, a function that reads the platform's tick counter, and the current
    // local time as yyyy-MM-dd HH:mm:ss text; runFacts later shows the load time and milliseconds
    // from the bank's figures.
    return muhe::QuizBank::Load(
        bankPaths(), [&ticks] { return ticks.tickCount(); },
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
}

std::string QuizRun::bankIdentity() const
{
    // The file just loaded, read once more (from the cache) for the statistics.
    const std::optional<std::string> bytes = ReadWholeFile(bankPaths().dictFileName);
    // A file that cannot be read gives an empty identity, so the tests are then recorded under an
    // empty string.
    return bytes ? stats::BankIdentity(*bytes) : std::string();
}

// The order matters. The start screen is shown first, then the bank is loaded and checked three
// ways: it failed to load, its two files do not belong together, or it has nothing to answer. Any
// refusal ends the run through refuseBank and returns before the settings are read. Only an
// accepted bank reaches the flow (with no announcement), and only then do the settings apply,
// because setTestCount and the others act on the session that plays that bank.
void QuizRun::begin()
{
    m_flow.showStartScreen();
    muhe::QuizBank::Loaded loaded = loadBank();
    if (!loaded.bank) {
        log("bank failed to load: " + FromGb(loaded.message).toStdString());
        refuseBank(FromGb(loaded.message));
        return;
    }
    log(loaded.bank->logLine("bank loaded"));
    // A bank that loads but cannot be played is refused as a missing one is: in the
    // kiosk its message closes by itself and the session tries again, so that a bank
    // put right is taken up without anyone at the kiosk.
    if (m_views.dataModule && !BankFilesBelongTogether(bankPaths())) {
        log("bank refused: dict.dat and dict2.dat do not belong together (the key in dict2.dat decrypts dict.dat to "
            "bytes that are not text, as when the two files come from different packs)");
        refuseBank(QString::fromUtf8("题库文件dict.dat和dict2.dat不是同一次打包生成的，系统无法工作！"));
        return;
    }
    if (loaded.bank->refusal()) {
        log("bank refused: none of its " + std::to_string(loaded.bank->lineCount()) + " lines can be answered");
        refuseBank(FromGb(muhe::bankmessages::kBankEmpty));
        return;
    }
    // The bank is moved into the flow first; bankIdentity reads the file again from disk and does
    // not use the loaded bank.
    m_flow.setBank(std::move(*loaded.bank), false);
    m_flow.setBankIdentity(bankIdentity());
    loadSettings();
    const OperatorSettings& values = m_settings.values;
    // An idle time of zero or less is logged as "off", the same rule the answer time follows
    // below.
    const std::string idle = values.idleSeconds > 0 ? std::to_string(values.idleSeconds) + " s" : std::string("off");
    log("settings" + (m_settings.fileFound ? " from " + m_settings.path : std::string(" by default")) + ": " +
        std::to_string(values.testCount) + " questions a test, idle return " + idle + ", " +
        DescribeQuitLock(m_kioskSession, values.quitPassOn, values.sysPass) + ", Ctrl+S lock " +
        (values.enterPassOn ? "on" : "off") + ", pass mark " + std::to_string(values.passMark) + ", answer time " +
        (values.answerSeconds > 0 ? std::to_string(values.answerSeconds) + " s" : std::string("off")));
}

void QuizRun::loadSettings()
{
    // The entry read the file already, for the zoom; a missing or unreadable file
    // gives the defaults.
    if (m_startupSettings)
        m_settings = std::move(*m_startupSettings);
    else
        m_settings = LoadOperatorSettings(SettingsFilePath(GetWindowsDir(m_platform)));
    // After the move the optional still holds a moved-from value. Resetting it makes any later
    // call read the settings file again instead of taking that leftover.
    m_startupSettings.reset();
    // The kiosk's pass mark and time for each question, which the panel saves through
    // the bank update step, stand over the settings file's.
    if (m_kioskSession && ReadExamSettings(examFilePath(), m_settings))
        log("exam settings (pass mark, answer time) from " + examFilePath());
    // Each value that was rejected while reading gets its own log line; the defaults that took its
    // place are already in m_settings.
    for (const RejectedSetting& rejected : m_settings.rejected)
        log(DescribeRejection(rejected));
    // These run after the exam file has been read over the settings, so in a kiosk session the
    // flow gets the exam file's pass mark and answer time.
    m_flow.setTestCount(m_settings.values.testCount);
    m_flow.setIdleSeconds(m_settings.values.idleSeconds);
    m_flow.setPassMark(m_settings.values.passMark);
    m_flow.setAnswerSeconds(m_settings.values.answerSeconds);
}

// At a kiosk the error box closes by itself after kBankMessageCloseAfter, so the session can start
// the program again with no one present. Elsewhere ShowError waits for someone to close it. In
// both cases the exit is asked for with kExitRefused once the box is done.
void QuizRun::refuseBank(const QString& message)
{
    if (m_kioskSession)
        m_platform.messageBoxes.showClosingAfter(MessageKind::Error, KioskBankMessage(message),
                                                 QString::fromUtf8("错误"), kBankMessageCloseAfter);
    else
        ShowError(m_platform, message, QString::fromUtf8("错误"));
    Q_EMIT exitRequested(kExitRefused);
}

void QuizRun::showNotice(const QString& text)
{
    const QString caption = QString::fromUtf8("系统提示");
    // Nobody may come to close it at a kiosk.
    if (m_kioskSession)
        m_platform.messageBoxes.showClosingAfter(MessageKind::Info, text, caption, kNoticeCloseAfter);
    else
        ShowInfo(m_platform, text, caption);
}

// ---- Quitting and the operator's locks ------------------------------------------

bool QuizRun::passwordConfirmed(const std::string& lock)
{
    // With no password dialog this is always false, so a lock that asks for the password can never
    // be passed.
    return m_views.passDialog && m_passwordGate.confirm(*m_views.passDialog, m_settings.values.sysPass, lock);
}

// A quit chosen in the panel (m_operatorQuits) skips both the state check and the lock. Otherwise
// the close is taken only between answers, and then only as the quit lock allows. A close that is
// refused returns false and asks for no exit.
bool QuizRun::mayClose()
{
    // A close that arrives while an answer is judged would leave the feedback
    // window to a closed program; it waits like every other click then.
    bool closes = m_operatorQuits;
    if (!closes && m_flow.betweenAnswers()) {
        // Open closes at once. Password closes only if the dialog confirms sysPass. Barred shows
        // the timed notice and leaves closes false.
        switch (QuitLockFor(m_kioskSession, m_settings.values.quitPassOn, m_settings.values.sysPass)) {
        case QuitLock::Open:
            closes = true;
            break;
        case QuitLock::Password:
            closes = passwordConfirmed("quit lock");
            break;
        case QuitLock::Barred:
            showQuitBarred();
            break;
        }
    }
    // exitRequested fires only for a close that was taken, and is told apart in the log by whether
    // the panel chose it.
    if (closes) {
        log(m_operatorQuits ? "quit from the operator panel" : "quit");
        Q_EMIT exitRequested(kExitOperatorQuit);
    }
    return closes;
}

void QuizRun::showQuitBarred()
{
    log("quit refused: no quit password is set");
    m_platform.messageBoxes.showClosingAfter(MessageKind::Info, QuitBarredNotice(), QString::fromUtf8("系统提示"),
                                             kQuitNoticeCloseAfter);
}

// With enterPassOn off, the operator key does nothing. The panel opens only after the same
// password check the quit lock uses.
void QuizRun::operatorKey()
{
    // An answer being judged finishes first, as with every other click.
    if (!m_settings.values.enterPassOn || !m_flow.betweenAnswers())
        return;
    if (passwordConfirmed("operator panel"))
        openOperatorPanel();
}

// The panel is modal. Its facts are refreshed just before it opens, and its result decides between
// leaving the test, quitting, or nothing.
void QuizRun::openOperatorPanel()
{
    if (!m_views.panel)
        return;
    TfrmManage& panel = *m_views.panel;
    log("operator panel opened");
    panel.showFacts(runFacts());
    switch (panel.exec()) {
    case TfrmManage::BackToStart:
        log("back to the start screen from the operator panel");
        returnToStartScreen(QuizFlow::Leave::Operator);
        break;
    case TfrmManage::QuitProgram:
        // A kiosk's panel opened with an empty password is open to any visitor.
        if (!PanelMayQuit(m_kioskSession, m_settings.values.sysPass)) {
            showQuitBarred();
            break;
        }
        // At once, without the password again: the panel was opened with it.
        m_operatorQuits = true;
        m_views.screen->close();
        break;
    default:
        break;
    }
}

// ---- Leaving a test without finishing it ----------------------------------------

void QuizRun::idleExpired()
{
    // The position and length are read before the flow leaves, so the line shows where the visitor
    // stopped.
    log("idle return after " + std::to_string(m_settings.values.idleSeconds) + " s, at question " +
        std::to_string(m_flow.session().position()) + " of " + std::to_string(m_flow.session().length()));
    returnToStartScreen(QuizFlow::Leave::Idle);
}

void QuizRun::recoverFromError()
{
    // Queued, so that whatever nested loop the error came from is left first.
    QMetaObject::invokeMethod(
        this, [this] { m_platform.errors.guard([this] { returnToStartScreen(QuizFlow::Leave::Error); }); },
        Qt::QueuedConnection);
}

// The operator's own dialogs are shut first, so the flow's leave does not happen under a password
// prompt or the panel still waiting in exec.
void QuizRun::returnToStartScreen(QuizFlow::Leave reason)
{
    // The password dialog is refused, the panel closed; the test's own windows are the flow's.
    if (m_views.passDialog && m_views.passDialog->isVisible())
        m_views.passDialog->refuse();
    if (m_views.panel && m_views.panel->isVisible())
        m_views.panel->reject();
    m_flow.leave(reason);
}

// ---- The operator panel -------------------------------------------------------

bool QuizRun::replaceBank(bool announce, QString& failure)
{
    // The data module is built again before loading, so its file names are looked up anew.
    if (m_views.dataModule)
        m_views.dataModule->DataModuleCreate(); // a bank copied in under another case is found too
    muhe::QuizBank::Loaded loaded = loadBank();
    const QString keeps = QString::fromUtf8("题库没有载入，仍使用原来的题库：");
    // On any failure the flow is left alone and keeps the old bank. failure gets the "old bank
    // stays" prefix followed by the reason, for the caller to show.
    if (!loaded.bank) {
        const QString text = FromGb(loaded.message);
        log("bank reload failed, the old bank stays: " + text.toStdString());
        failure = keeps + text;
        return false;
    }
    // A pair that decrypts to text but holds no question to answer (the two files of
    // different packs, or lines not in the bank's form) must not replace one that does.
    if (loaded.bank->refusal()) {
        log("bank reload refused, the old bank stays: the new one has " + std::to_string(loaded.bank->lineCount()) +
            " lines and none to answer (dict.dat and dict2.dat of two different packs, or lines not in the bank's "
            "form)");
        failure = keeps + QString::fromUtf8("新题库 %1 行，没有可以作答的题目。")
                              .arg(static_cast<qulonglong>(loaded.bank->lineCount()));
        return false;
    }
    // Only a bank that loaded and has something to answer replaces the old one. The flow then
    // forgets the numbers of a test under way and of the last test, and the identity is read for
    // the new file.
    m_flow.setBank(std::move(*loaded.bank), announce);
    m_flow.setBankIdentity(bankIdentity());
    log(m_flow.bank().logLine("bank reloaded"));
    return true;
}

// A plain reload never announces the new size on the start screen. The panel's facts are refreshed
// only when the bank changed; a failure shows just the message, marked as an error.
bool QuizRun::reloadBank()
{
    QString failure;
    const bool loaded = replaceBank(false, failure);
    if (m_views.panel) {
        if (loaded) {
            m_views.panel->showFacts(runFacts());
            m_views.panel->showMessage(
                QString::fromUtf8("题库已重新载入：%1 行。").arg(static_cast<qulonglong>(m_flow.bank().lineCount())),
                false);
        } else {
            m_views.panel->showMessage(failure, true);
        }
    }
    return loaded;
}

// Called when the panel's import or restore has ended. When it did not succeed, the files are
// unchanged as far as this code knows: it only logs and reloads nothing. On success it logs what
// was imported or restored, then loads the new files with the announcement on, so the start screen
// shows the new size.
void QuizRun::bankChangeFinished(const QString& file, const UpdateResult& result)
{
    const std::string who = " from the operator panel (运行管理)";
    // A stick's file name, and answers that may repeat it, escaped for the log line.
    const std::string source = "\"" + EscapeForLog(file.toStdString()) + "\"";
    if (!result.ok) {
        // For a failed result, restored picks the message: "previous bank not restored" for a
        // restore, otherwise "bank import failed" with the escaped source.
        log((result.restored ? "previous bank not restored" + who : "bank import" + who + " failed: " + source) +
            ", the bank stays: " + UpdateErrorCode(result.error) + ": " + EscapeForLog(result.detail.toStdString()));
        return;
    }
    if (result.restored)
        log("previous bank restored" + who);
    else
        log("bank import" + who + ": " + source + ", " + std::to_string(result.pack.packed) + " questions taken" +
            (result.pack.pictures > 0 ? " (" + std::to_string(result.pack.pictures) + " with a picture)" : "") + ", " +
            std::to_string(result.pack.leftOut) + " left out");
    // The start screen the operator comes back to tells that the new bank is in use.
    QString failure;
    const bool loaded = replaceBank(true, failure);
    if (m_views.panel) {
        // The files changed either way: the restore may now be offered.
        m_views.panel->showFacts(runFacts());
        // The files on disk are new but the flow still plays the old bank, so the message points
        // the operator to the restore.
        if (!loaded)
            failure += QString::fromUtf8("\n新题库已写入但没有载入；可以用“恢复上一个题库”换回原来的题库。");
        m_views.panel->bankChangeLoaded(loaded, failure);
    }
}

// Only the flow's count changes. m_settings keeps the file's value, which runFacts reports beside
// it as settingsTestCount.
void QuizRun::setSessionTestCount(int32_t count)
{
    // For this run only: the settings file is never written. A test under way keeps
    // its length; the count applies from the next one.
    m_flow.setTestCount(count);
    log("test length for this run: " + std::to_string(count));
    if (m_views.panel) {
        m_views.panel->showFacts(runFacts());
        QString message = QString::fromUtf8("本次运行每次测试 %1 题。").arg(count);
        // When a test is on screen, the message also gives that test's length, which stays as it
        // was.
        if (m_flow.onQuizScreen())
            message += QString::fromUtf8("正在进行的测试仍为 %1 题。").arg(m_flow.session().length());
        m_views.panel->showMessage(message, false);
    }
}

// canonicalFilePath gives an empty string when the folder does not exist, and the app's own data
// folder (GetAppPath + "data") is returned then, as it is when there is no data module.
QString QuizRun::bankFolder() const
{
    QString beside = QString::fromStdString(GetAppPath(m_platform) + "data");
    if (!m_views.dataModule)
        return beside;
    // Where the bank really lies: an installed quiz's data folder is a link to the
    // operator's folder under /var/lib.
    const QFileInfo dict(QString::fromStdString(m_views.dataModule->DictFileName));
    QString folder = QFileInfo(dict.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? beside : folder;
}

// The test count is the flow's, which the panel may have changed for this run. settingsTestCount,
// the locks, the pass mark and the answer time are taken from m_settings. zoomInForce is the
// screen's actual device pixel ratio, shown next to the configured zoom.
RunFacts QuizRun::runFacts()
{
    const muhe::QuizBank& bank = m_flow.bank();
    RunFacts facts;
    facts.dataFolder = QDir::toNativeSeparators(bankFolder());
    facts.dictBytes = bank.figures().dictBytes;
    facts.lines = bank.lineCount();
    facts.answerable = bank.answerable();
    facts.loadedAt = QString::fromStdString(bank.figures().loadedAt);
    facts.loadMilliseconds = bank.figures().loadMilliseconds;
    if (m_views.dataModule) {
        const QString dict = QString::fromStdString(m_views.dataModule->DictFileName);
        const muhe::KeptBanks kept = muhe::ReadKeptBanks(QFileInfo(dict).dir().path().toStdString());
        facts.keptBanks = kept.count;
        facts.earlierBanks = kept.earlier;
    }
    facts.settingsFile = QString::fromStdString(SettingsFilePath(GetWindowsDir(m_platform)));
    facts.settingsFileFound = m_settings.fileFound;
    facts.testCount = m_flow.testCount();
    facts.settingsTestCount = m_settings.values.testCount;
    facts.enterPassOn = m_settings.values.enterPassOn;
    facts.quitPassOn = m_settings.values.quitPassOn;
    facts.passwordEmpty = m_settings.values.sysPass.empty();
    facts.idleSeconds = m_settings.values.idleSeconds;
    facts.passMark = m_settings.values.passMark;
    facts.answerSeconds = m_settings.values.answerSeconds;
    facts.zoom = m_settings.values.zoom;
    facts.zoomInForce = m_views.screen->devicePixelRatioF();
    facts.zoomLowered = m_zoom.lowered;
    return facts;
}

} // namespace muhe::app

namespace muhe::app {

// ---- 考试设置 ------------------------------------------------------------------

struct QuizRun::StepSave
{
    // A kiosk save still in progress. The requests go to the step one at a time, the comments
    // before the numbers, and each is removed only once the step has answered ok. commentsSaved
    // records that the first of two requests went through, for the failure message.
    enum Part { Comments, Numbers };
    ExamSettings settings;
    bool commentsChanged = false;
    bool commentsSaved = false;
    // The requests still to send, the next first.
    std::vector<std::pair<Part, QByteArray>> requests;
};

namespace {

// Why the step did not save, for the operator.
QString StepFailure(const SettingsStepResult& result)
{
    // BadValue and BadRequest share one message. Any other error code falls through to the general
    // "not written" message.
    switch (result.error) {
    case UpdateError::BadValue:
    case UpdateError::BadRequest:
        return QString::fromUtf8("保存程序不接受这个值");
    case UpdateError::NoSpace:
        return QString::fromUtf8("磁盘已满");
    case UpdateError::Unreachable:
        return QString::fromUtf8("无法连接保存设置的题库更新服务，请联系管理员");
    case UpdateError::TimedOut:
        return QString::fromUtf8("题库更新服务没有及时回答");
    default:
        break;
    }
    return QString::fromUtf8("题库更新服务没有写入文件");
}

// Why a file was not written, for the operator.
QString WriteFailure(const std::exception& error)
{
    // Only a FileWriteError carries an errno. Permission, read-only and full-disk numbers get
    // their own message; any other error, or any other exception, shows its what() text.
    if (const auto* write = dynamic_cast<const FileWriteError*>(&error)) {
        const int number = write->errorNumber();
        if (number == EACCES || number == EPERM)
            return QString::fromUtf8("没有写入的权限");
        if (number == EROFS)
            return QString::fromUtf8("文件系统是只读的");
        if (number == ENOSPC || number == EDQUOT)
            return QString::fromUtf8("磁盘已满");
    }
    return QString::fromStdString(error.what());
}

} // namespace

// Found by the same lookup the flow uses, so the comments saved here are the ones the result
// window shows.
std::string QuizRun::commentFilePath() const
{
    // Found without regard to case, as the flow finds it; a new one is data/config.ini.
    return ResolveAppFile(GetAppPath(m_platform), "data/config.ini");
}

std::string QuizRun::examFilePath() const
{
    return ResolveAppFile(GetAppPath(m_platform), "data/" + std::string(kExamSettingsFileName));
}

// The pass mark comes from m_settings, but the answer time comes from the flow's clock. Band n is
// filled by asking DescriptionFor about the score n × kScoreBandWidth in the file that was read.
// With no comment file, the comments stay as ExamSettingsFacts starts them, and commentFileFound
// is false.
ExamSettingsFacts QuizRun::examSettingsFacts()
{
    ExamSettingsFacts facts;
    facts.values.passMark = m_settings.values.passMark;
    facts.values.answerSeconds = m_flow.answerSeconds();
    facts.settingsFile =
        QString::fromStdString(m_settingsStep ? examFilePath() : SettingsFilePath(GetWindowsDir(m_platform)));
    const std::string commentFile = commentFilePath();
    facts.commentFile = QDir::toNativeSeparators(QString::fromStdString(commentFile));
    const std::optional<IniFile> comments = FileExists(commentFile) ? IniFile::Load(commentFile) : std::nullopt;
    facts.commentFileFound = comments.has_value();
    if (comments) {
        for (std::size_t band = 0; band < facts.values.comments.size(); ++band)
            facts.values.comments[band] =
                FromGb(DescriptionFor(static_cast<int32_t>(band) * kScoreBandWidth, &*comments));
    }
    return facts;
}

void QuizRun::openExamSettings()
{
    if (!m_views.panel)
        return;
    // The dialog is filled before exec, so it always opens on what the files and the flow hold at
    // that moment.
    TfrmExamSettings& dialog = *m_views.panel->frmExamSettings;
    dialog.showSettings(examSettingsFacts());
    dialog.exec();
}

// Both numbers are checked as text with the same rule the settings reader applies, and nothing is
// written when either one fails.
void QuizRun::saveExamSettings(const ExamSettings& settings)
{
    TfrmExamSettings* dialog = m_views.panel ? m_views.panel->frmExamSettings : nullptr;
    const auto refuse = [&](const QString& text) {
        if (dialog)
            dialog->showMessage(text, true);
    };
    const std::string passMark = std::to_string(settings.passMark);
    const std::string answerSeconds = std::to_string(settings.answerSeconds);
    if (!IsSettingValue("passmark", passMark)) {
        refuse(QString::fromUtf8("及格分数为 0 到 %1 分。").arg(kMaxPassMark));
        return;
    }
    if (!IsSettingValue("answerseconds", answerSeconds)) {
        refuse(QString::fromUtf8("答题限时为 %1 到 %2 秒，或 0（不限时）。")
                   .arg(kMinAnswerSeconds)
                   .arg(kMaxAnswerSeconds));
        return;
    }

    // The comments as the file holds them: GBK, one line, no blanks around.
    const ExamSettingsFacts before = examSettingsFacts();
    std::vector<std::pair<int32_t, std::string>> comments;
    bool commentsChanged = false;
    for (std::size_t band = 0; band < settings.comments.size(); ++band) {
        const QString text = settings.comments[band].trimmed();
        const QString bandName = QString::number(static_cast<int>(band) * kScoreBandWidth);
        std::string gb;
        try {
            gb = Utf8ToGb2312(text.toStdString());
        } catch (const EncodingError& error) {
            const QList<uint> characters = text.toUcs4();
            // The code takes column() as a one-based position among the text's characters. Column
            // 3 gives index 2, the third character, which the message names. An index past the end
            // names no character.
            const std::size_t at = error.column() - 1;
            const QString character =
                at < static_cast<std::size_t>(characters.size())
                    ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&characters[static_cast<qsizetype>(at)]), 1)
                    : QString();
            refuse(QString::fromUtf8("“%1 分”的评语里的“%2”不能存入评语文件：它的 GBK 编码里没有这个字。"
                                     "请换一个字，什么也没有保存。")
                       .arg(bandName, character));
            return;
        }
        // Without a file every score says 继续加油!: empty fields do not make one.
        commentsChanged =
            commentsChanged || text != before.values.comments[band] || (!before.commentFileFound && !text.isEmpty());
        comments.emplace_back(static_cast<int32_t>(band) * kScoreBandWidth, std::move(gb));
    }

    // The numbers are compared with m_settings, so saving the same pass mark and time sends and
    // writes nothing for them.
    const bool settingsChanged =
        settings.passMark != m_settings.values.passMark || settings.answerSeconds != m_settings.values.answerSeconds;
    if (m_settingsStep) {
        // The kiosk session: the step writes the files; the numbers are in force once
        // it saved them.
        if (m_stepSave)
            return;
        m_stepSave = std::make_unique<StepSave>();
        m_stepSave->settings = settings;
        m_stepSave->commentsChanged = commentsChanged;
        if (commentsChanged) {
            std::vector<std::pair<int32_t, QString>> texts;
            for (std::size_t band = 0; band < settings.comments.size(); ++band)
                texts.emplace_back(static_cast<int32_t>(band) * kScoreBandWidth, settings.comments[band].trimmed());
            // The step is sent the trimmed text as it came from the dialog; the GBK text built
            // above is used only on the direct path.
            m_stepSave->requests.push_back({StepSave::Comments, CommentsRequest(texts)});
        }
        if (settingsChanged)
            m_stepSave->requests.push_back({StepSave::Numbers, ExamRequest(settings.passMark, settings.answerSeconds)});
        // With nothing to send, the button stays enabled, and sendNextSettingsRequest finishes at
        // once through examSettingsSaved.
        if (dialog && !m_stepSave->requests.empty()) {
            dialog->btnSave->setEnabled(false);
            dialog->showMessage(QString::fromUtf8("正在保存…"), false);
        }
        sendNextSettingsRequest();
        return;
    }

    // The direct path. Each file is tried in turn, and a failure to write one does not stop the
    // next.
    QStringList failures;
    if (commentsChanged) {
        const std::string path = commentFilePath();
        try {
            WriteScoreComments(path, comments);
            log("score comments saved from the operator panel to " + path);
        } catch (const SettingValueError& error) {
            // Refused before anything was written: the settings are not written either.
            log(std::string("score comments refused: ") + error.what());
            refuse(QString::fromUtf8("评语没有保存，什么也没有保存：%1").arg(QString::fromStdString(error.what())));
            return;
        } catch (const std::exception& error) {
            log("score comments not saved to " + path + ": " + error.what());
            failures
                << QString::fromUtf8("评语没有存入 %1（%2）。").arg(QString::fromStdString(path), WriteFailure(error));
        }
    }
    if (settingsChanged) {
        const std::string path = SettingsFilePath(GetWindowsDir(m_platform));
        try {
            WriteOperatorSettings(path, {{"passmark", passMark}, {"answerseconds", answerSeconds}});
            // The file now exists even if it was missing before, so runFacts stops reporting the
            // defaults.
            m_settings.fileFound = true;
            log("exam settings saved from the operator panel: passmark=" + passMark +
                ", answerseconds=" + answerSeconds);
        } catch (const std::exception& error) {
            log("exam settings not saved to " + path + ", in force for this run: " + error.what());
            failures << QString::fromUtf8("及格分数和答题限时没有存入 %1（%2），只用于本次运行。")
                            .arg(QString::fromStdString(path), WriteFailure(error));
        }
        // In force either way, as the panel's test length is.
        m_settings.values.passMark = settings.passMark;
        m_settings.values.answerSeconds = settings.answerSeconds;
        m_flow.setPassMark(settings.passMark);
        m_flow.setAnswerSeconds(settings.answerSeconds);
    }
    // On any failure the dialog stays open with every reason, one per line, and no success message
    // is shown.
    if (!failures.isEmpty()) {
        refuse(failures.join(QLatin1Char('\n')));
        return;
    }
    examSettingsSaved(settings, commentsChanged);
}

// Both save paths end here: the dialog closes, the panel's facts are refreshed, and the panel
// shows the saved values, with a note when the comments changed.
void QuizRun::examSettingsSaved(const ExamSettings& settings, bool commentsChanged)
{
    if (TfrmExamSettings* dialog = m_views.panel ? m_views.panel->frmExamSettings : nullptr)
        dialog->accept();
    if (m_views.panel) {
        m_views.panel->showFacts(runFacts());
        const QString time = settings.answerSeconds > 0 ? QString::fromUtf8("每题 %1 秒").arg(settings.answerSeconds)
                                                        : QString::fromUtf8("不限时");
        m_views.panel->showMessage(QString::fromUtf8("考试设置已保存：及格分数 %1，答题限时%2%3。")
                                       .arg(settings.passMark)
                                       .arg(time, commentsChanged ? QString::fromUtf8("，评语已更新") : QString()),
                                   false);
    }
}

// Sends the front request but leaves it in place; settingsStepAnswered removes it once the step
// has answered.
void QuizRun::sendNextSettingsRequest()
{
    if (!m_stepSave)
        return;
    if (m_stepSave->requests.empty()) {
        // m_stepSave is emptied before examSettingsSaved, so a new save can start from there.
        const std::unique_ptr<StepSave> done = std::move(m_stepSave);
        if (TfrmExamSettings* dialog = m_views.panel ? m_views.panel->frmExamSettings : nullptr)
            dialog->btnSave->setEnabled(true);
        examSettingsSaved(done->settings, done->commentsChanged);
        return;
    }
    // When the step will not take the request, settingsStepAnswered gets an answer at once: a
    // default result that carries only this detail.
    if (!m_settingsStep->request(m_stepSave->requests.front().second)) {
        SettingsStepResult busy;
        busy.detail = QStringLiteral("another request to the step is running");
        settingsStepAnswered(busy);
    }
}

// An answer that comes with no save pending, or after every request has been answered, is ignored.
void QuizRun::settingsStepAnswered(const SettingsStepResult& result)
{
    if (!m_stepSave || m_stepSave->requests.empty())
        return;
    const StepSave::Part part = m_stepSave->requests.front().first;
    const ExamSettings& settings = m_stepSave->settings;
    if (result.ok) {
        // The request the step answered ok is removed. For the numbers, m_settings and the flow
        // change only at this point, once the step has saved them.
        m_stepSave->requests.erase(m_stepSave->requests.begin());
        if (part == StepSave::Comments) {
            m_stepSave->commentsSaved = true;
            log("score comments saved from the operator panel through the bank update step");
        } else {
            log("exam settings saved from the operator panel through the bank update step: passmark=" +
                std::to_string(settings.passMark) + ", answerseconds=" + std::to_string(settings.answerSeconds));
            m_settings.values.passMark = settings.passMark;
            m_settings.values.answerSeconds = settings.answerSeconds;
            m_flow.setPassMark(settings.passMark);
            m_flow.setAnswerSeconds(settings.answerSeconds);
        }
        sendNextSettingsRequest();
        return;
    }
    // A failure drops the whole save, including any request not yet sent. The message tells
    // whether nothing changed, or only the comments were saved, and the button is enabled again
    // for another try.
    const std::unique_ptr<StepSave> failed = std::move(m_stepSave);
    const char* what = part == StepSave::Comments ? "score comments" : "exam settings";
    log(std::string(what) + " not saved by the bank update step (" + UpdateErrorCode(result.error) +
        "): " + result.detail.toStdString());
    const QString reason = StepFailure(result);
    QString text;
    if (part == StepSave::Comments)
        text = QString::fromUtf8("没有保存，什么也没有改变：%1。").arg(reason);
    else if (failed->commentsSaved)
        text = QString::fromUtf8("评语已保存；及格分数和答题限时没有保存，仍为原来的值：%1。").arg(reason);
    else
        text = QString::fromUtf8("及格分数和答题限时没有保存，仍为原来的值：%1。").arg(reason);
    if (TfrmExamSettings* dialog = m_views.panel ? m_views.panel->frmExamSettings : nullptr) {
        dialog->btnSave->setEnabled(true);
        dialog->showMessage(text, true);
    }
}

} // namespace muhe::app
