// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "stick/untUsbUpdate.h"

#include "Look.h"
#include "common/LogText.h"
#include "platform/ErrorBoundary.h"
#include "stick/RemovableMedia.h"
#include "windows/PictureWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScroller>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <string>
#include <utility>

namespace muhe::app {

namespace {

// The reasons the summary lists; the tool gives at most this many.
constexpr int kShownReasons = 5;

// One locale for Chinese numbers and data sizes, built on first use and kept for the program's
// life.
const QLocale& Chinese()
{
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    return locale;
}

// Picks the heading by comparing rows left out with reasons given: leftOut 0 gives a plain reason
// heading, since the reasons then concern the file; leftOut 12 with 5 reasons says the first 5 of
// 12 rows; leftOut 3 with 3 reasons gives the plain left-out heading.
QString ReasonsHeading(const CheckSummary& summary)
{
    // No row left out: the reasons are the file's own (a workbook that does not open).
    if (summary.leftOut == 0)
        return QString::fromUtf8("原因：");
    // The size is cast to int to compare with leftOut; the tool gives at most kShownReasons
    // reasons.
    if (summary.leftOut > static_cast<int>(summary.reasons.size()))
        return QString::fromUtf8("略过的行（前 %1 条，共 %2 行）：")
            .arg(static_cast<qulonglong>(summary.reasons.size()))
            .arg(summary.leftOut);
    return QString::fromUtf8("略过的行：");
}

// Each page is appended to the stack, so its index is its place in the call order.
QWidget* Page(QStackedWidget* pages, const char* name)
{
    auto* page = new QWidget(pages);
    page->setObjectName(QLatin1String(name));
    pages->addWidget(page);
    return page;
}

// Zero margins: the dialog's own layout supplies the border around the stack.
QVBoxLayout* PageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    return layout;
}

// Each button gets stretch 1, so the buttons of a row share its width equally.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    for (QPushButton* button : buttons)
        row->addWidget(button, 1);
    return row;
}

} // namespace

// m_check is built from m_services.bankTool, the moved-in member, so it relies on m_services being
// initialized before m_check.
TfrmUsbUpdate::TfrmUsbUpdate(const Platform& platform, BankServices services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_platform(platform), m_services(std::move(services)), m_check(m_services.bankTool)
{
    setObjectName(QStringLiteral("frmUsbUpdate"));
    setWindowTitle(QString::fromUtf8("从U盘更新题库"));
    setModal(true);
    setFixedSize(kClientSize);

    lblHeading = MakePanelHeading(this, "从U盘更新题库");
    stkPages = new QStackedWidget(this);
    stkPages->setObjectName(QStringLiteral("stkPages"));
    // Built in this order so that the page indices used with setCurrentIndex are 0 files, 1 busy,
    // 2 summary, 3 result.
    buildFilesPage();
    buildBusyPage();
    buildSummaryPage();
    buildResultPage();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 14, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(lblHeading);
    layout->addWidget(stkPages, 1);

    // Wraps an action so it runs under m_platform.errors.guard; every button handler below goes
    // through it.
    auto guarded = [this](auto action) { return [this, action] { m_platform.errors.guard(action); }; };
    connect(btnRescan, &QPushButton::clicked, this, guarded([this] { startFromStick(); }));
    connect(btnFilesBack, &QPushButton::clicked, this, guarded([this] { reject(); }));
    connect(lstFiles, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        m_platform.errors.guard([&] {
            // The row's stored index into m_files, checked against m_files' size so a click that
            // reaches here after the files were cleared does nothing.
            const int index = item->data(0, Qt::UserRole).toInt();
            if (index >= 0 && static_cast<std::size_t>(index) < m_files.size())
                check(m_files[static_cast<std::size_t>(index)]);
        });
    });
    connect(btnStopCheck, &QPushButton::clicked, this, guarded([this] {
                // Set before stop() so that checked() takes the ending run as stopped and returns
                // to the list without an error.
                m_checkStopped = true;
                m_check.stop();
            }));
    connect(btnUse, &QPushButton::clicked, this, guarded([this] { use(); }));
    // Cancel returns to the file list; the picked file stays until another row is clicked.
    connect(btnCancel, &QPushButton::clicked, this, guarded([this] { stkPages->setCurrentIndex(0); }));
    connect(btnResultBack, &QPushButton::clicked, this, guarded([this] { startFromStick(); }));
    connect(btnResultClose, &QPushButton::clicked, this, guarded([this] { reject(); }));
    connect(&m_check, &ToolProcess::done, this,
            [this](const ToolRun& run) { m_platform.errors.guard([&] { checked(run); }); });
    connect(&m_lister, &StickLister::listed, this,
            [this](const StickListing& listing) { m_platform.errors.guard([&] { listed(listing); }); });
    // Either service may be absent: startFromStick, use and startRestore test the pointers before
    // using them.
    if (m_services.media) {
        connect(m_services.media, &RemovableMedia::scanned, this,
                [this](const MediaScan& scan) { m_platform.errors.guard([&] { scanned(scan); }); });
    }
    if (m_services.update) {
        // Progress text is shown only while a pack or restore started here runs, never during a
        // check.
        connect(m_services.update, &BankUpdate::progress, this, [this](const QString& text) {
            if (m_writing)
                lblBusyDetail->setText(text);
        });
        connect(m_services.update, &BankUpdate::finished, this,
                [this](const UpdateResult& result) { m_platform.errors.guard([&] { written(result); }); });
    }
}

void TfrmUsbUpdate::buildFilesPage()
{
    QWidget* page = Page(stkPages, "pageFiles");
    lblFilesStatus = MakePanelLabel(page, "lblFilesStatus");
    lblFilesStatus->setFont(PixelFont(QString::fromUtf8("黑体"), 18));

    lstFiles = new QTreeWidget(page);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lstFiles->setColumnCount(3);
    lstFiles->setHeaderLabels({QString::fromUtf8("文件"), QString::fromUtf8("大小"), QString::fromUtf8("修改时间")});
    lstFiles->setRootIsDecorated(false);
    lstFiles->setUniformRowHeights(true);
    lstFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    // NoFocus: rows are picked by a tap, and itemClicked, not the keyboard, starts the check.
    lstFiles->setFocusPolicy(Qt::NoFocus);
    // Long names are cut in the middle so the stick's folder at the start and the file's end both
    // stay readable.
    lstFiles->setTextElideMode(Qt::ElideMiddle);
    lstFiles->setFont(PixelFont(QString::fromUtf8("黑体"), 18));
    lstFiles->header()->setFont(PixelFont(QString::fromUtf8("黑体"), 16, true));
    lstFiles->header()->setStretchLastSection(false);
    lstFiles->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstFiles->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lstFiles->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    lstFiles->setStyleSheet(QStringLiteral("QTreeWidget { color: rgb(90,40,10); background: rgba(255,252,242,235);"
                                           " border: none; border-radius: 10px; padding: 6px; }"
                                           " QTreeWidget::item { min-height: 44px; }"
                                           " QTreeWidget::item:selected { color: white; background: rgb(20,90,190); }"
                                           " QHeaderView::section { color: rgb(90,40,10); background: transparent;"
                                           " border: none; border-bottom: 1px solid rgba(90,40,10,80);"
                                           " padding: 4px 6px; }"));
    // A finger drags the list; a tap still picks a file.
    QScroller::grabGesture(lstFiles->viewport(), QScroller::LeftMouseButtonGesture);

    btnRescan = MakePanelButton(page, "btnRescan", "重新查找", kBlueButton);
    btnFilesBack = MakePanelButton(page, "btnFilesBack", "返回", kGreyButton);

    QVBoxLayout* layout = PageLayout(page);
    layout->addWidget(lblFilesStatus);
    layout->addWidget(lstFiles, 1);
    layout->addLayout(ButtonRow({btnRescan, btnFilesBack}));
}

void TfrmUsbUpdate::buildBusyPage()
{
    QWidget* page = Page(stkPages, "pageBusy");
    lblBusy = MakePanelLabel(page, "lblBusy");
    lblBusy->setFont(PixelFont(QString::fromUtf8("黑体"), 22, true));
    lblBusy->setAlignment(Qt::AlignCenter);

    // Moves for as long as the work runs: the operator sees the kiosk is not stuck.
    barBusy = new QProgressBar(page);
    barBusy->setObjectName(QStringLiteral("barBusy"));
    // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
    barBusy->setRange(0, 0);
    barBusy->setTextVisible(false);
    barBusy->setFixedHeight(24);
    barBusy->setStyleSheet(QStringLiteral("QProgressBar { background: rgba(255,252,242,200); border-radius: 12px; }"
                                          " QProgressBar::chunk { background: rgb(20,90,190); border-radius: 12px; }"));

    lblBusyDetail = new QLabel(page);
    lblBusyDetail->setObjectName(QStringLiteral("lblBusyDetail"));
    // PlainText: the progress text from the update service is shown as given, never as rich text.
    lblBusyDetail->setTextFormat(Qt::PlainText);
    lblBusyDetail->setWordWrap(true);
    lblBusyDetail->setAlignment(Qt::AlignCenter);
    lblBusyDetail->setFont(PixelFont(QString::fromUtf8("黑体"), 16));
    SetTextColour(*lblBusyDetail, Qt::white);

    // Shown for checks only; showBusy hides it while a pack or restore runs.
    btnStopCheck = MakePanelButton(page, "btnStopCheck", "停止检查", kGreyButton);

    QVBoxLayout* layout = PageLayout(page);
    layout->addStretch(1);
    layout->addWidget(lblBusy);
    layout->addWidget(barBusy);
    layout->addWidget(lblBusyDetail);
    layout->addStretch(1);
    layout->addLayout(ButtonRow({btnStopCheck}));
}

void TfrmUsbUpdate::buildSummaryPage()
{
    QWidget* page = Page(stkPages, "pageSummary");
    lblSummary = MakePanelLabel(page, "lblSummary");
    lblSummary->setFont(PixelFont(QString::fromUtf8("黑体"), 18));
    lblReasons = MakePanelLabel(page, "lblReasons");
    lblReasons->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnUse = MakePanelButton(page, "btnUse", "使用这些题目", kGreenButton);
    btnCancel = MakePanelButton(page, "btnCancel", "取消", kGreyButton);

    QVBoxLayout* layout = PageLayout(page);
    layout->addWidget(lblSummary);
    layout->addWidget(lblReasons);
    layout->addStretch(1);
    layout->addLayout(ButtonRow({btnUse, btnCancel}));
}

void TfrmUsbUpdate::buildResultPage()
{
    QWidget* page = Page(stkPages, "pageResult");
    lblResult = new QLabel(page);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    // PlainText as well, since the tool's own messages can end up here.
    lblResult->setTextFormat(Qt::PlainText);
    lblResult->setWordWrap(true);
    lblResult->setFont(PixelFont(QString::fromUtf8("黑体"), 20, true));
    SetNoticeStyle(*lblResult, true);

    btnResultBack = MakePanelButton(page, "btnResultBack", "返回文件列表", kBlueButton);
    btnResultClose = MakePanelButton(page, "btnResultClose", "关闭", kGreyButton);

    QVBoxLayout* layout = PageLayout(page);
    layout->addStretch(1);
    layout->addWidget(lblResult);
    layout->addStretch(1);
    layout->addLayout(ButtonRow({btnResultBack, btnResultClose}));
}

// Starts over: clears the list and m_files together so row indices stay valid, then asks the media
// for a scan; scanned() and listed() accept results only while m_scanning is set, and rescanning
// stays disabled until listed() ends it.
void TfrmUsbUpdate::startFromStick()
{
    lblHeading->setText(QString::fromUtf8("从U盘更新题库"));
    stkPages->setCurrentIndex(0);
    lstFiles->clear();
    m_files.clear();
    if (!m_services.media) {
        lblFilesStatus->setText(QString::fromUtf8("这台电脑上不能查找U盘。"));
        return;
    }
    m_scanning = true;
    btnRescan->setEnabled(false);
    lblFilesStatus->setText(QString::fromUtf8("正在查找U盘……"));
    m_services.media->scan();
}

void TfrmUsbUpdate::scanned(const MediaScan& scan)
{
    // Ignores scans this window did not ask for, and any that arrive after reject().
    if (!m_scanning)
        return;
    for (const QString& problem : scan.problems)
        m_platform.log.write("removable media: " + EscapeForLog(problem.toStdString()));
    // Kept apart from the files so listed() can tell no stick from a stick with no bank files.
    m_drives = scan.folders.size();
    // The step is sent the file opened beneath the stick it was listed on.
    m_stickFolders = scan.folders;
    if (scan.folders.isEmpty()) {
        // No folders: listed() is called at once with an empty listing, without the worker thread.
        listed({});
        return;
    }
    // The window stays live while a crowded or slow stick is listed.
    m_lister.list(scan.folders);
}

void TfrmUsbUpdate::listed(const StickListing& listing)
{
    // The first listing to arrive ends the scan; one arriving after that, or after reject(), is
    // ignored.
    if (!m_scanning)
        return;
    m_scanning = false;
    btnRescan->setEnabled(true);
    m_files = listing.files;
    logScan(listing);
    // With no drive the list stays empty and the message asks for a stick; the scan is still
    // logged above.
    if (m_drives == 0) {
        lblFilesStatus->setText(QString::fromUtf8("没有找到U盘。请插入U盘，再按“重新查找”。"));
        return;
    }
    // Files past the listing's bound are not offered; the operator learns where to put them.
    const QString stoppedEarly =
        listing.stoppedEarly
            ? QString::fromUtf8("\nU盘上的文件太多，只看了一部分，可能有题库文件没有列出。请把题库文件放在U盘最上层。")
            : QString();
    if (m_files.empty()) {
        lblFilesStatus->setText(
            QString::fromUtf8("U盘上没有可以导入的题库文件。\n可以导入 Excel 或 WPS 表格（.xlsx）、CSV 或 TSV 表格、"
                              "GIFT、Aiken 和题库文本（.txt），放在U盘最上层或下一层的文件夹里。") +
            stoppedEarly);
        return;
    }
    lblFilesStatus->setText(QString::fromUtf8("找到 %1 个题库文件。点一下要导入的文件，先检查，再决定是否使用。")
                                .arg(static_cast<qulonglong>(m_files.size())) +
                            stoppedEarly);
    // Row i stores i, which the click handler maps back into m_files; the tooltip gives the full
    // path that the shown name leaves out.
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        const StickFile& file = m_files[i];
        auto* item = new QTreeWidgetItem(lstFiles);
        item->setText(0, file.shownName);
        // The traditional format counts in powers of 1024, with one decimal.
        item->setText(1, Chinese().formattedDataSize(file.size, 1, QLocale::DataSizeTraditionalFormat));
        item->setText(2, file.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        item->setToolTip(0, file.path);
    }
}

// One line per scan, e.g. one drive holding a.xlsx and b.csv gives "removable media: 1 drive, 2
// bank files: a.xlsx, b.csv".
void TfrmUsbUpdate::logScan(const StickListing& listing) const
{
    // What the operator was offered, for a support call that asks why a file was not.
    // The names are the stick's: escaped, so that none can forge or hide a log line.
    std::string line = "removable media: " + std::to_string(m_drives) + (m_drives == 1 ? " drive, " : " drives, ") +
                       std::to_string(m_files.size()) + (m_files.size() == 1 ? " bank file" : " bank files");
    for (std::size_t i = 0; i < m_files.size(); ++i)
        line += (i == 0 ? ": " : ", ") + EscapeForLog(m_files[i].shownName.toStdString());
    if (listing.stoppedEarly)
        line += "; the listing stopped early: too many entries on the drives";
    m_platform.log.write(line);
}

void TfrmUsbUpdate::logCheck(const std::string& outcome) const
{
    m_platform.log.write("bank check from the operator panel (运行管理): \"" +
                         EscapeForLog(m_picked.path.toStdString()) + "\": " + EscapeForLog(outcome));
}

// Ignored while a check or a write is under way, so one tool run goes at a time; m_picked, set
// here, is the file use() packs and the logs name.
void TfrmUsbUpdate::check(const StickFile& file)
{
    if (m_check.isRunning() || m_writing)
        return;
    m_picked = file;
    m_checkStopped = false;
    showBusy(QString::fromUtf8("正在检查 %1 ……").arg(file.shownName), true);
    // The screen in the device's pixels with the zoom in force there: the logical
    // screen the quiz lays its questions out on.
    const QSize logical = m_platform.screen.size();
    // The zoom turns the logical size into device pixels, e.g. 1280x800 at 1.5 gives --screen
    // 1920x1200 and --zoom 150.
    const QSize device(qRound(logical.width() * m_zoomInForce), qRound(logical.height() * m_zoomInForce));
    m_check.start({QStringLiteral("check"), file.path, QStringLiteral("--fix"), QStringLiteral("--simplify"),
                   QStringLiteral("--screen"), QStringLiteral("%1x%2").arg(device.width()).arg(device.height()),
                   QStringLiteral("--zoom"), QString::number(qRound(m_zoomInForce * 100)),
                   QStringLiteral("--summary")});
}

void TfrmUsbUpdate::checked(const ToolRun& run)
{
    // A stop from the button or from reject() lands here: logged, then back to the list with no
    // error page.
    if (m_checkStopped) {
        logCheck("stopped");
        stkPages->setCurrentIndex(0);
        return;
    }
    // Every failure message below begins with this line naming the file.
    const QString cannot = QString::fromUtf8("无法检查 %1。\n").arg(m_picked.shownName);
    // The tool could not be run at all; the back button stays so another file can be tried.
    if (!run.started) {
        logCheck("failed: the bank tool did not start");
        showError(cannot + QString::fromUtf8("找不到题库工具 muhe-bank。"), true);
        return;
    }
    if (run.timedOut) {
        logCheck("failed: it took too long");
        showError(cannot + QString::fromUtf8("检查用时太长，已经停止。"), true);
        return;
    }
    // Without a summary the run counts as failed, whatever its exit code.
    const std::optional<CheckSummary> summary = ParseCheckSummary(run.output);
    if (!summary) {
        // The tool's key says why; without one of its own, its last message does.
        const std::optional<UpdateError> failure = ParseToolFailure(run.output);
        const std::string why = failure ? std::string(UpdateErrorCode(*failure)) : "no summary from the bank tool";
        logCheck("failed: " + why + ": " + run.errorTail.simplified().toStdString());
        QString text = cannot;
        // A specific key gets its own text; a generic Failed, or no key at all, shows the tool's
        // last message when there is one.
        if (failure && *failure != UpdateError::Failed) {
            text += UpdateErrorText(*failure);
        } else {
            text += QString::fromUtf8("题库工具没有给出检查结果。");
            if (!run.errorTail.isEmpty())
                text += QLatin1Char('\n') + run.errorTail;
        }
        showError(text, true);
        return;
    }
    // Logged before the summary is shown, so the log has the counts even if the operator cancels.
    logCheck(std::to_string(summary->usable) + " questions can be used, " + std::to_string(summary->leftOut) +
             " left out");
    showSummary(*summary);
}

void TfrmUsbUpdate::showSummary(const CheckSummary& summary)
{
    // The logical size is shown here, not the device pixels the tool was given.
    const QSize screen = m_platform.screen.size();
    QString text = QString::fromUtf8("文件：%1\n可以使用的题目：%2 题\n不能使用、将被略过的行：%3 行\n"
                                     "在这台屏幕（%4 x %5）上需要滚动才能看全的题目：%6 题")
                       .arg(m_picked.shownName, Chinese().toString(summary.usable), Chinese().toString(summary.leftOut))
                       .arg(screen.width())
                       .arg(screen.height())
                       .arg(Chinese().toString(summary.scrolls));
    if (summary.pictures > 0)
        text += QString::fromUtf8("\n带图片的题目：%1 题").arg(Chinese().toString(summary.pictures));
    // Asked again for each summary; with no update service the answer is no.
    const bool mayWrite = m_services.update && m_services.update->mayWrite();
    // One closing note: no usable question comes before no write right, and only when both pass is
    // the replacement explained.
    if (summary.usable == 0)
        text += QString::fromUtf8("\n\n文件里没有可以使用的题目，题库不会改变。");
    else if (!mayWrite)
        text += QString::fromUtf8("\n\n这个用户不能写入题库文件夹，不能使用这些题目。");
    else
        text += QString::fromUtf8("\n\n使用后，这些题目替换现在的题库；现在的题库会保留，可以用“恢复上一个题库”找回。");
    lblSummary->setText(text);

    if (summary.reasons.empty()) {
        lblReasons->hide();
    } else {
        // Reasons are only listed when the tool gave some; the heading depends on how many rows
        // were left out.
        QString reasons = ReasonsHeading(summary);
        int shown = 0;
        for (const LeftOutReason& reason : summary.reasons) {
            // Counts up before comparing, so at most kShownReasons (5) reasons are shown even if
            // more arrive.
            if (++shown > kShownReasons)
                break;
            // A reason about the whole file (a workbook that does not open) has no place.
            const QString place = DescribePlace(reason.place);
            reasons += QLatin1Char('\n') +
                       (place.isEmpty() ? reason.message : place + QString::fromUtf8("：") + reason.message);
        }
        lblReasons->setText(reasons);
        lblReasons->show();
    }
    // Use is enabled only when there is something to write and the service may write it; use()
    // tests the button again.
    btnUse->setEnabled(summary.usable > 0 && mayWrite);
    stkPages->setCurrentIndex(2);
}

void TfrmUsbUpdate::use()
{
    // The button's state is tested so that a click reaching here while it is disabled writes
    // nothing, and m_writing keeps a second pack from starting.
    if (m_writing || !m_services.update || !btnUse->isEnabled())
        return;
    m_writing = true;
    showBusy(QString::fromUtf8("正在写入新题库……\n请不要拔出U盘。"), false);
    // The update service is given the stick folder the file was listed under along with the file
    // itself.
    m_services.update->pack(stickFolderOf(m_picked.path), m_picked.path);
}

// The deepest matching folder wins: with "/media/a" and "/media/a/b", the file "/media/a/b/x.csv"
// gives "/media/a/b".
QString TfrmUsbUpdate::stickFolderOf(const QString& file) const
{
    // The deepest: a stick may be mounted inside another's folder.
    QString found;
    for (const QString& folder : m_stickFolders) {
        // The slash keeps "/media/a" from claiming "/media/ab/x.csv"; a file under no folder gives
        // an empty string.
        const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        if (file.startsWith(prefix) && folder.size() > found.size())
            found = folder;
    }
    return found;
}

void TfrmUsbUpdate::startRestore()
{
    lblHeading->setText(QString::fromUtf8("恢复上一个题库"));
    // Cleared so updateFinished reports an empty path for a restore; the heading changes even when
    // the restore does not start.
    m_picked = StickFile{};
    if (!m_services.update || m_writing)
        return;
    m_writing = true;
    // No stop button: a restore, once started, runs until the update service answers.
    showBusy(QString::fromUtf8("正在恢复上一个题库……"), false);
    m_services.update->restore();
}

void TfrmUsbUpdate::showBusy(const QString& text, bool mayStop)
{
    // The detail line is cleared so an earlier run's progress text does not linger.
    lblBusy->setText(text);
    lblBusyDetail->clear();
    btnStopCheck->setVisible(mayStop);
    stkPages->setCurrentIndex(1);
}

void TfrmUsbUpdate::written(const UpdateResult& result)
{
    // Ignores answers to packs or restores this window did not start.
    if (!m_writing)
        return;
    m_writing = false;
    // On success the busy page stays, now with the written text and no button.
    if (result.ok) {
        // The main window reloads now and closes this window when the bank is in use.
        const QString written =
            result.restored
                ? QString::fromUtf8("新题库已写入，正在载入……")
                : QString::fromUtf8("新题库已写入：题目 %1 题，图片 %2 张，略过 %3 行。\n正在载入……")
                      .arg(Chinese().toString(result.pack.packed), Chinese().toString(result.pack.pictureFiles),
                           Chinese().toString(result.pack.leftOut));
        lblBusy->setText(written);
    } else {
        const QString keeps = result.restored ? QString::fromUtf8("没有恢复上一个题库，仍使用现在的题库。")
                                              : QString::fromUtf8("题库没有更新，仍使用原来的题库。");
        // A failed pack may go back to the file list; a failed restore did not come from it and
        // may not.
        showError(keeps + QString::fromUtf8("\n原因：") + UpdateErrorText(result.error), !result.restored);
    }
    // Emitted on success and failure alike, with the picked file's path, empty for a restore.
    Q_EMIT updateFinished(m_picked.path, result);
}

// Errors from outside this window get no way back to the file list.
void TfrmUsbUpdate::showFailure(const QString& text)
{
    showError(text, false);
}

// The result page; mayGoBack decides whether the back button, which starts a fresh scan, is shown.
void TfrmUsbUpdate::showError(const QString& text, bool mayGoBack)
{
    lblResult->setText(text);
    btnResultBack->setVisible(mayGoBack);
    stkPages->setCurrentIndex(3);
}

// Close and Escape are ignored while a pack or restore runs: the window waits for written().
void TfrmUsbUpdate::reject()
{
    // A write under way ends in its answer; the window waits for it.
    if (m_writing)
        return;
    if (m_check.isRunning()) {
        // The flag makes checked() take the stopped run quietly.
        m_checkStopped = true;
        m_check.stop();
    }
    // With the flag cleared and the lister told to forget, a scan or listing arriving after
    // closing changes nothing.
    m_scanning = false;
    m_lister.forget();
    QDialog::reject();
}

void TfrmUsbUpdate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show asked for by the program, not one from the window system, centres the dialog on
    // the platform's screen.
    if (!event->spontaneous())
        CentreOnScreen(*this, m_platform.screen);
}

void TfrmUsbUpdate::paintEvent(QPaintEvent*)
{
    // The whole panel background is painted each time; the event's region is not used.
    PaintPanelBackground(*this);
}

} // namespace muhe::app
