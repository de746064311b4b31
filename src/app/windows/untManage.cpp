// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "windows/untManage.h"

#include "Look.h"
#include "platform/ErrorBoundary.h"
#include "statistics/untStats.h"
#include "windows/PictureWindow.h"
#include "windows/untExamSettings.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

namespace muhe::app {

namespace {

// Room for the facts, a message of two lines and four rows of buttons.
constexpr QSize kClientSize{720, 680};

// Turns a flag into 开 or 关 for the settings text, so every on/off fact reads the same way.
QString OnOff(bool on)
{
    return on ? QString::fromUtf8("开") : QString::fromUtf8("关");
}

} // namespace

// The child dialogs are made once here with this panel as their parent. The stick update and
// restore buttons stay greyed until showFacts finds the services they need, and the statistics
// button stays greyed until setStatistics gets a store path.
TfrmManage::TfrmManage(const Platform& platform, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_platform(platform)
{
    setObjectName(QStringLiteral("frmManage"));
    setWindowTitle(QString::fromUtf8("运行管理"));
    setModal(true);
    setFixedSize(kClientSize);

    QLabel* heading = MakePanelHeading(this, "运行管理");

    lblBank = MakePanelLabel(this, "lblBank");
    lblSettings = MakePanelLabel(this, "lblSettings");

    // Stays hidden until showFacts finds an exit or Ctrl+S password gate switched on while the
    // password is empty.
    lblWarning = new QLabel(QString::fromUtf8("退出口令为空：任何人都可以退出"), this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setFont(PixelFont(QString::fromUtf8("黑体"), 18, true));
    lblWarning->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgb(200,30,20);"
                                             " border-radius: 10px; padding: 6px 12px; }"));
    lblWarning->hide();

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    // Plain text, so a failure message from the run shows exactly as written and is never read as
    // rich text.
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setWordWrap(true);
    lblMessage->setFont(PixelFont(QString::fromUtf8("黑体"), 16, true));
    lblMessage->hide();

    edtTestCount = new QSpinBox(this);
    edtTestCount->setObjectName(QStringLiteral("edtTestCount"));
    // setValue clamps into this range, so a count in force outside 1 to 9999 appears here as the
    // nearest end.
    edtTestCount->setRange(1, 9999);
    edtTestCount->setMinimumSize(110, 46);
    edtTestCount->setFont(PixelFont(QString::fromUtf8("黑体"), 20, true));
    edtTestCount->setAlignment(Qt::AlignCenter);

    btnReload = MakePanelButton(this, "btnReload", "重新载入题库", kBlueButton);
    btnTestCount = MakePanelButton(this, "btnTestCount", "本次测试题数", kBlueButton);
    btnUsbUpdate = MakePanelButton(this, "btnUsbUpdate", "从U盘更新题库", kGreenButton);
    btnRestore = MakePanelButton(this, "btnRestore", "恢复上一个题库", kBlueButton);
    // Both buttons depend on facts that only showFacts knows: whether the bank may be written,
    // whether there is media, and whether any banks are kept.
    btnUsbUpdate->setEnabled(false);
    btnRestore->setEnabled(false);
    btnExamSettings = MakePanelButton(this, "btnExamSettings", "考试设置", kBlueButton);
    // The run fills and opens this dialog after examSettingsRequested; the panel only closes it,
    // in reject().
    frmExamSettings = new TfrmExamSettings(m_platform, this);
    btnHome = MakePanelButton(this, "btnHome", "返回首页", kOrangeButton);
    btnQuitProgram = MakePanelButton(this, "btnQuitProgram", "退出程序", kRedButton);
    btnClose = MakePanelButton(this, "btnClose", "关闭", kGreyButton);
    btnStats = MakePanelButton(this, "btnStats", "使用统计", kBlueButton);
    btnStats->setEnabled(false);
    frmStats = new TfrmStats(m_platform, this);

    auto* testCountRow = new QHBoxLayout;
    testCountRow->addWidget(edtTestCount);
    testCountRow->addWidget(btnTestCount, 1);
    auto* actions = new QGridLayout;
    actions->addWidget(btnReload, 0, 0);
    actions->addLayout(testCountRow, 0, 1);
    actions->addWidget(btnUsbUpdate, 1, 0);
    actions->addWidget(btnRestore, 1, 1);
    actions->addWidget(btnHome, 2, 0);
    actions->addWidget(btnQuitProgram, 2, 1);
    actions->addWidget(btnExamSettings, 3, 0);
    actions->addWidget(btnStats, 3, 1);
    // Close sits alone in the right column of a fifth row, under the paired actions.
    actions->addWidget(btnClose, 4, 1);
    actions->setColumnStretch(0, 1);
    actions->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 14, 22, 18);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(lblBank);
    layout->addWidget(lblSettings);
    layout->addWidget(lblWarning);
    layout->addWidget(lblMessage);
    layout->addStretch(1);
    layout->addLayout(actions);

    // Wraps each click handler so that it runs inside m_platform.errors.guard, and no button's
    // work runs outside the error boundary.
    auto guarded = [this](auto action) { return [this, action] { m_platform.errors.guard(action); }; };
    connect(btnReload, &QPushButton::clicked, this, guarded([this] { Q_EMIT reloadRequested(); }));
    connect(btnTestCount, &QPushButton::clicked, this,
            guarded([this] { Q_EMIT testCountRequested(edtTestCount->value()); }));
    connect(btnExamSettings, &QPushButton::clicked, this, guarded([this] { Q_EMIT examSettingsRequested(); }));
    connect(btnUsbUpdate, &QPushButton::clicked, this, guarded([this] { openUpdate(false); }));
    connect(btnRestore, &QPushButton::clicked, this, guarded([this] { openUpdate(true); }));
    // These results are 2 and 3, apart from Rejected (0) and Accepted (1), so the caller of exec()
    // can tell a return to the start screen and a quit from a plain close.
    connect(btnHome, &QPushButton::clicked, this, guarded([this] { done(BackToStart); }));
    connect(btnQuitProgram, &QPushButton::clicked, this, guarded([this] { done(QuitProgram); }));
    // Goes through the overridden reject(), so any child window left open closes before the panel
    // does.
    connect(btnClose, &QPushButton::clicked, this, guarded([this] { reject(); }));
    connect(btnStats, &QPushButton::clicked, this, guarded([this] {
                // The folder is passed at each opening because showFacts can change m_bankFolder
                // between openings.
                frmStats->setBankFolder(m_bankFolder);
                frmStats->exec();
            }));
}

namespace {

// The zoom is settled before the first window exists, so the one in force differs
// from the file's when the screen could not hold it, or when the file has changed
// since the start.
QString zoomText(const muhe::ZoomSetting& setting, double inForce, bool lowered)
{
    // qRound keeps a factor such as 1.2499999 at 125. With 1.25 in force: automatic gives "自动（当前
    // 125%）"; a setting of 150 gives "150%（屏幕放不下，当前 125%）" when lowered, and otherwise the note
    // that it takes effect after a restart.
    const int percentInForce = qRound(inForce * 100);
    QString current = QString::number(percentInForce) + QLatin1Char('%');
    if (setting.automatic)
        return QString::fromUtf8("自动（当前 %1）").arg(current);
    if (setting.percent == percentInForce)
        return current;
    if (lowered)
        return QString::fromUtf8("%1%（屏幕放不下，当前 %2）").arg(setting.percent).arg(current);
    return QString::fromUtf8("%1%（当前 %2，重新启动后生效）").arg(setting.percent).arg(current);
}

// What "恢复上一个题库" has to go back to: past the earliest it comes round to the newest.
QString keptBanksText(int kept, int earlier)
{
    // Kept banks but none earlier means the next restore wraps round to the newest bank.
    if (kept == 0)
        return QString::fromUtf8("没有保留以前的题库");
    if (earlier == 0)
        return QString::fromUtf8("没有更早的题库了，再恢复一次回到最新的题库");
    return QString::fromUtf8("还可以恢复 %1 个更早的题库").arg(earlier);
}

} // namespace

void TfrmManage::showFacts(const RunFacts& facts)
{
    // A fixed Chinese locale groups the digits, so a file of 1234567 bytes reads 1,234,567
    // whatever the system locale is.
    const QLocale locale(QLocale::Chinese, QLocale::China);
    // The multi-argument arg() fills every placeholder in one pass, so a % sign in the folder path
    // or in the load time is never taken as a placeholder.
    lblBank->setText(
        QString::fromUtf8(
            "题库\n数据文件夹：%1\ndict.dat：%2 字节，%3 行，其中可以作答 %4 题\n载入于 %5，用时 %6 毫秒\n%7")
            .arg(facts.dataFolder, locale.toString(qint64{facts.dictBytes}), locale.toString(qint64{facts.lines}),
                 locale.toString(qint64{facts.answerable}), facts.loadedAt,
                 locale.toString(qint64{facts.loadMilliseconds}), keptBanksText(facts.keptBanks, facts.earlierBanks)));

    QString source = facts.settingsFileFound
                         ? QString::fromUtf8("设置（来自 %1）").arg(facts.settingsFile)
                         : QString::fromUtf8("设置（%1 不存在，使用默认值）").arg(facts.settingsFile);
    QString testCount = QString::number(facts.testCount);
    // For example, 20 in force with 30 in the settings reads "20（本次运行；设置为 30）". When the two
    // agree, only the number shows.
    if (facts.testCount != facts.settingsTestCount)
        testCount += QString::fromUtf8("（本次运行；设置为 %1）").arg(facts.settingsTestCount);
    // Zero or a negative number of seconds means there is no idle return, so the text reads 关.
    const QString idle =
        facts.idleSeconds > 0 ? QString::fromUtf8("%1 秒").arg(facts.idleSeconds) : QString::fromUtf8("关");
    const QString zoom = zoomText(facts.zoom, facts.zoomInForce, facts.zoomLowered);
    const QString answerTime = facts.answerSeconds > 0 ? QString::fromUtf8("每题 %1 秒").arg(facts.answerSeconds)
                                                       : QString::fromUtf8("不限时");
    lblSettings->setText(source + QString::fromUtf8("\n每次测试题数：%1\n退出需要口令：%2    Ctrl+S 需要口令：%3\n"
                                                    "无人操作返回首页：%4\n缩放：%5\n及格分数：%6    答题限时：%7")
                                      .arg(testCount, OnOff(facts.quitPassOn), OnOff(facts.enterPassOn), idle, zoom,
                                           QString::number(facts.passMark), answerTime));
    lblWarning->setVisible((facts.quitPassOn || facts.enterPassOn) && facts.passwordEmpty);
    edtTestCount->setValue(facts.testCount);
    m_keptBanks = facts.keptBanks;
    // Stored with forward slashes; the statistics page gets it at each opening.
    m_bankFolder = QDir::fromNativeSeparators(facts.dataFolder);
    // The update window exists only after setBankServices, so before then there is no window to
    // pass the zoom to.
    if (frmUsbUpdate)
        frmUsbUpdate->setZoomInForce(facts.zoomInForce);
    // Writing needs an update service that says it may write. The stick also needs media, and a
    // restore also needs at least one kept bank.
    const bool mayWrite = m_services.update && m_services.update->mayWrite();
    btnUsbUpdate->setEnabled(mayWrite && m_services.media);
    btnRestore->setEnabled(mayWrite && m_keptBanks > 0);
}

void TfrmManage::setBankServices(const BankServices& services)
{
    m_services = services;
    // On the first call this deletes a null pointer, which does nothing. Later calls rebuild the
    // update window so that it uses the new services.
    delete frmUsbUpdate;
    frmUsbUpdate = new TfrmUsbUpdate(m_platform, services, this);
    frmStats->setExport(services.stickWriter, services.bankTool);
}

void TfrmManage::setStatistics(const QString& storePath, std::function<bool()> clearStatistics)
{
    frmStats->setStore(storePath, std::move(clearStatistics));
    // An empty store path leaves the statistics page closed off.
    btnStats->setEnabled(!storePath.isEmpty());
}

void TfrmManage::openUpdate(bool restore)
{
    // Before setBankServices there is no update window, so a click does nothing.
    if (!frmUsbUpdate)
        return;
    // One window serves both paths: it is prepared for a restore or for the stick, then run
    // modally.
    if (restore)
        frmUsbUpdate->startRestore();
    else
        frmUsbUpdate->startFromStick();
    frmUsbUpdate->exec();
}

void TfrmManage::bankChangeLoaded(bool loaded, const QString& failure)
{
    // On a failure the panel stays open. The reason shows in the update window if it is up and on
    // the panel's message line in every case.
    if (!loaded) {
        if (frmUsbUpdate && frmUsbUpdate->isVisible())
            frmUsbUpdate->showFailure(failure);
        showMessage(failure, true);
        return;
    }
    // The update window is accepted before the panel closes with BackToStart, so the top window
    // goes first.
    if (frmUsbUpdate && frmUsbUpdate->isVisible())
        frmUsbUpdate->accept();
    done(BackToStart);
}

void TfrmManage::reject()
{
    // The idle return and the error boundary close the panel: the window over it first.
    if (frmUsbUpdate && frmUsbUpdate->isVisible())
        frmUsbUpdate->reject();
    // The children close before the panel itself, so none is left open over a panel that has gone.
    if (frmExamSettings->isVisible())
        frmExamSettings->reject();
    if (frmStats->isVisible())
        frmStats->reject();
    QDialog::reject();
}

void TfrmManage::showMessage(const QString& text, bool isError)
{
    lblMessage->setText(text);
    SetNoticeStyle(*lblMessage, isError);
    lblMessage->show();
}

void TfrmManage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show by the program, not one the window system starts, clears the old message and
    // centres the panel again.
    if (!event->spontaneous()) {
        // Each opening starts without the last one's message.
        lblMessage->hide();
        CentreOnScreen(*this, m_platform.screen);
    }
}

void TfrmManage::paintEvent(QPaintEvent*)
{
    // The panel background is painted in full here, and QDialog's own painting is not called.
    PaintPanelBackground(*this);
}

} // namespace muhe::app
