// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "QuizRun.h"

#include "IdleWatcher.h"
#include "KioskSession.h"
#include "bank/BankWriter.h"
#include "common/Files.h"
#include "common/LogText.h"
#include "platform/ErrorBoundary.h"
#include "platform/TextCodec.h"
#include "platform/Utilities.h"
#include "settings/QuitLock.h"
#include "stats/QuestionIdentity.h"
#include "stick/BankUpdate.h"
#include "untDatamodule.h"
#include "untMain.h"
#include "windows/untManage.h"
#include "windows/untpass.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <utility>

namespace muhe::app {

QuizRun::QuizRun(const Platform& platform, const RunViews& views, QuizFlow& flow, bool kioskSession, QObject* parent)
    : QObject(parent), m_platform(platform), m_views(views), m_flow(flow), m_kioskSession(kioskSession)
{
    TfrmMAIN* screen = m_views.screen;
    // The window emits its signals inside the error boundary; the idle watcher may not.
    connect(screen, &TfrmMAIN::firstShown, this, &QuizRun::begin);
    connect(screen, &TfrmMAIN::operatorKeyPressed, this, &QuizRun::operatorKey);
    connect(screen->idleWatcher, &IdleWatcher::expired, this,
            [this] { m_platform.errors.guard([this] { idleExpired(); }); });
    screen->setCloseGate([this] {
        bool closes = false;
        m_platform.errors.guard([&] { closes = mayClose(); });
        return closes;
    });
    connect(&m_flow, &QuizFlow::noticeDue, this, [this](const QString& text) { showNotice(text); });
    if (TfrmManage* panel = m_views.panel) {
        connect(panel, &TfrmManage::reloadRequested, this, &QuizRun::reloadBank);
        connect(panel, &TfrmManage::testCountRequested, this, &QuizRun::setSessionTestCount);
    }
}

void QuizRun::log(const std::string& line) const
{
    m_platform.log.write(line);
}

void QuizRun::setStartupSettings(muhe::LoadedSettings settings, muhe::ZoomChoice zoom)
{
    m_startupSettings = std::move(settings);
    m_zoom = zoom;
}

// ---- Start-up ----------------------------------------------------------------

muhe::BankPaths QuizRun::bankPaths() const
{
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
    return muhe::QuizBank::Load(
        bankPaths(), [&ticks] { return ticks.tickCount(); },
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
}

std::string QuizRun::bankIdentity() const
{
    // The file just loaded, read once more (from the cache) for the statistics.
    const std::optional<std::string> bytes = ReadWholeFile(bankPaths().dictFileName);
    return bytes ? stats::BankIdentity(*bytes) : std::string();
}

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
    m_flow.setBank(std::move(*loaded.bank), false);
    m_flow.setBankIdentity(bankIdentity());
    loadSettings();
    const OperatorSettings& values = m_settings.values;
    const std::string idle = values.idleSeconds > 0 ? std::to_string(values.idleSeconds) + " s" : std::string("off");
    log("settings" + (m_settings.fileFound ? " from " + m_settings.path : std::string(" by default")) + ": " +
        std::to_string(values.testCount) + " questions a test, idle return " + idle + ", " +
        DescribeQuitLock(m_kioskSession, values.quitPassOn, values.sysPass) + ", Ctrl+S lock " +
        (values.enterPassOn ? "on" : "off"));
}

void QuizRun::loadSettings()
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
    m_flow.setTestCount(m_settings.values.testCount);
    m_flow.setIdleSeconds(m_settings.values.idleSeconds);
}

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
    return m_views.passDialog && m_passwordGate.confirm(*m_views.passDialog, m_settings.values.sysPass, lock);
}

bool QuizRun::mayClose()
{
    // A close that arrives while an answer is judged would leave the feedback
    // window to a closed program; it waits like every other click then.
    bool closes = m_operatorQuits;
    if (!closes && m_flow.betweenAnswers()) {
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

void QuizRun::operatorKey()
{
    // An answer being judged finishes first, as with every other click.
    if (!m_settings.values.enterPassOn || !m_flow.betweenAnswers())
        return;
    if (passwordConfirmed("operator panel"))
        openOperatorPanel();
}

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
    if (m_views.dataModule)
        m_views.dataModule->DataModuleCreate(); // a bank copied in under another case is found too
    muhe::QuizBank::Loaded loaded = loadBank();
    const QString keeps = QString::fromUtf8("题库没有载入，仍使用原来的题库：");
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
    m_flow.setBank(std::move(*loaded.bank), announce);
    m_flow.setBankIdentity(bankIdentity());
    log(m_flow.bank().logLine("bank reloaded"));
    return true;
}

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

void QuizRun::bankChangeFinished(const QString& file, const UpdateResult& result)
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
        log("bank import" + who + ": " + source + ", " + std::to_string(result.pack.packed) + " questions taken" +
            (result.pack.pictures > 0 ? " (" + std::to_string(result.pack.pictures) + " with a picture)" : "") + ", " +
            std::to_string(result.pack.leftOut) + " left out");
    // The start screen the operator comes back to tells that the new bank is in use.
    QString failure;
    const bool loaded = replaceBank(true, failure);
    if (m_views.panel) {
        // The files changed either way: the restore may now be offered.
        m_views.panel->showFacts(runFacts());
        if (!loaded)
            failure += QString::fromUtf8("\n新题库已写入但没有载入；可以用“恢复上一个题库”换回原来的题库。");
        m_views.panel->bankChangeLoaded(loaded, failure);
    }
}

void QuizRun::setSessionTestCount(int32_t count)
{
    // For this run only: the settings file is never written. A test under way keeps
    // its length; the count applies from the next one.
    m_flow.setTestCount(count);
    log("test length for this run: " + std::to_string(count));
    if (m_views.panel) {
        m_views.panel->showFacts(runFacts());
        QString message = QString::fromUtf8("本次运行每次测试 %1 题。").arg(count);
        if (m_flow.onQuizScreen())
            message += QString::fromUtf8("正在进行的测试仍为 %1 题。").arg(m_flow.session().length());
        m_views.panel->showMessage(message, false);
    }
}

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
    facts.zoom = m_settings.values.zoom;
    facts.zoomInForce = m_views.screen->devicePixelRatioF();
    facts.zoomLowered = m_zoom.lowered;
    return facts;
}

} // namespace muhe::app
