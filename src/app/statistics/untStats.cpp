// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "statistics/untStats.h"

#include "Look.h"
#include "common/LogText.h"
#include "platform/ErrorBoundary.h"
#include "windows/PictureWindow.h"

#include <QAbstractTableModel>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScroller>
#include <QShowEvent>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <utility>

namespace muhe::app {

namespace {

// Finished tests are drawn in kFinished and abandoned ones in kAbandoned on both the days and
// hours charts; kText colours chart titles, legends and axis labels.
const QColor kFinished(30, 140, 60);
const QColor kAbandoned(230, 130, 30);
const QColor kText(90, 40, 10);

// Made on first use and then shared, so every count is written as that locale writes numbers.
const QLocale& Chinese()
{
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    return locale;
}

QString Percent(double share)
{
    // qRound rounds halves up for positive values: 0.125 gives 13%, 0.5 gives 50%.
    return QString::number(qRound(share * 100)) + QLatin1Char('%');
}

QString Seconds(std::int32_t milliseconds)
{
    // One decimal place: 1500 gives "1.5 秒".
    return QString::fromUtf8("%1 秒").arg(milliseconds / 1000.0, 0, 'f', 1);
}

// Each share is the answer's count over the times the question was drawn, with a tick on the key.
// With drawn 20, choices {5, 12, 3} and key 1 this gives "25%  ✔60%  15%". A question never drawn
// shows 0% instead of dividing by zero.
QString Shares(const stats::QuestionFigures& figures, qsizetype answers)
{
    QStringList parts;
    // Stops at the question's own answer count or kShownAnswers, whichever is smaller.
    for (qsizetype i = 0; i < answers && i < static_cast<qsizetype>(muhe::kShownAnswers); ++i) {
        const double share =
            figures.drawn > 0 ? static_cast<double>(figures.choices[static_cast<std::size_t>(i)]) / figures.drawn : 0;
        parts.push_back((i == figures.key ? QString::fromUtf8("✔") : QString()) + Percent(share));
    }
    return parts.join(QStringLiteral("  "));
}

} // namespace

// The questions as the table shows them, in the report's order.
class QuestionTable final : public QAbstractTableModel
{
public:
    // The order must match kHeadings in headerData and the cases in data(); ColumnCount ends the
    // list and is the number of columns.
    enum Column { Text, Drawn, Facility, Discrimination, Choices, Median, Flags, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // Keeps only a pointer to the rows, never a copy, so the vector must stay alive for the model.
    // The reset makes attached views ask again for every row.
    void setRows(const std::vector<QuestionRow>* rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        // A flat table: a child index has no rows, and before any setRows there are none.
        return parent.isValid() || !m_rows ? 0 : static_cast<int>(m_rows->size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        // One heading per column from Text to Flags, so a section number equals its Column value.
        static const char* const kHeadings[] = {"题目", "作答", "答对率", "区分度", "各答案比例", "中位用时", "提示"};
        return section >= 0 && section < ColumnCount ? QString::fromUtf8(kHeadings[section]) : QVariant();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // A stale or out-of-range index gets an empty QVariant instead of a read past the vector.
        if (!m_rows || !index.isValid() || index.row() >= static_cast<int>(m_rows->size()))
            return {};
        const QuestionRow& row = (*m_rows)[static_cast<std::size_t>(index.row())];
        const stats::QuestionFigures& figures = row.figures;
        // Question text and flags read from the left; the figures are centred.
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(
                index.column() == Text || index.column() == Flags ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        if (role == Qt::ForegroundRole && index.column() == Flags)
            return QColor(190, 20, 10);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case Text:
            return row.text;
        case Drawn:
            return Chinese().toString(figures.drawn);
        case Facility:
            return Percent(figures.facility);
        case Discrimination:
            // Discrimination is optional, and a cell without a value shows a dash.
            return figures.discrimination ? QString::number(*figures.discrimination, 'f', 2) : QStringLiteral("—");
        case Choices:
            // The answer count keeps a question with fewer answers than kShownAnswers from showing
            // shares for answers it lacks.
            return Shares(figures, row.answers.size());
        case Median:
            return Seconds(figures.medianMilliseconds);
        case Flags:
            return FlagsText(figures.flags);
        default:
            return {};
        }
    }

private:
    const std::vector<QuestionRow>* m_rows = nullptr;
};

namespace {

QFont ChartFont(int pixels, bool bold = false)
{
    // Every chart text uses this one face, sized in pixels.
    return PixelFont(QString::fromUtf8("黑体"), pixels, bold);
}

// A bar chart on a light rounded panel, large enough to read at arm's length.
QChartView* MakeChart(QWidget* parent, const char* name)
{
    auto* chart = new QChart;
    chart->setBackgroundBrush(QColor(255, 252, 242, 235));
    chart->setBackgroundRoundness(10);
    chart->setTitleFont(ChartFont(20, true));
    chart->setTitleBrush(kText);
    chart->legend()->setFont(ChartFont(16));
    chart->legend()->setLabelColor(kText);
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->setMargins(QMargins(6, 4, 6, 4));
    // The view takes the chart, and the parent owns the view. The transparent style lets the
    // painted panel show around the chart's rounded corners.
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QLatin1String(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setStyleSheet(QStringLiteral("background: transparent;"));
    return view;
}

QBarSet* MakeSet(const char* label, const QColor& colour)
{
    auto* set = new QBarSet(QString::fromUtf8(label));
    set->setColor(colour);
    // The border is the fill darkened, which keeps neighbouring stacked bars apart.
    set->setBorderColor(colour.darker(130));
    return set;
}

// The axes of a bar chart: its categories below, whole counts from 0 at the left.
void SetAxes(QChart& chart, QAbstractBarSeries* series, const QStringList& categories, int largest, int labelAngle = 0)
{
    // The series goes into the chart before any axis is attached, since attachAxis works only on a
    // series already in the chart.
    chart.addSeries(series);
    auto* below = new QBarCategoryAxis;
    below->append(categories);
    // More than 24 categories, such as a month of days, get a smaller label font; the hours
    // chart's 24 keep the larger one.
    below->setLabelsFont(ChartFont(categories.size() > 24 ? 13 : 15));
    below->setLabelsColor(kText);
    below->setLabelsAngle(labelAngle);
    below->setGridLineVisible(false);
    chart.addAxis(below, Qt::AlignBottom);
    series->attachAxis(below);
    auto* counts = new QValueAxis;
    counts->setLabelsFont(ChartFont(15));
    counts->setLabelsColor(kText);
    counts->setLabelFormat(QStringLiteral("%d"));
    // Whole counts in steps of 1, 2 or 5 times a power of ten, at most five of them.
    int step = 1;
    // Walks 1, 2, 5, 10, 20, 50 and on until five steps reach the largest value. For largest 37 it
    // passes 1, 2 and 5, then stops at 10 because 5×10 ≥ 37.
    int power = 1;
    while (step * 5 < largest) {
        if (step == power) {
            step = 2 * power;
        } else if (step == 2 * power) {
            step = 5 * power;
        } else {
            power *= 10;
            step = power;
        }
    }
    // The loop ends with step×5 ≥ largest, so steps is at most five. For 37, steps = ⌈37/10⌉ = 4,
    // so the axis runs 0 to 40 with five ticks. For largest 0, step stays 1 and steps is raised to
    // 1, giving 0 to 1 instead of an empty range.
    const int steps = std::max(1, (largest + step - 1) / step);
    counts->setRange(0, steps * step);
    // One tick more than steps, so both ends of the axis are marked.
    counts->setTickCount(steps + 1);
    chart.addAxis(counts, Qt::AlignLeft);
    series->attachAxis(counts);
}

} // namespace

TfrmStats::TfrmStats(const Platform& platform, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_platform(platform)
{
    setObjectName(QStringLiteral("frmStats"));
    setWindowTitle(QString::fromUtf8("使用统计"));
    setModal(true);

    lblHeading = MakePanelHeading(this, "使用统计");
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setTextFormat(Qt::PlainText);
    lblSummary->setWordWrap(true);
    lblSummary->setFont(PixelFont(QString::fromUtf8("黑体"), 18));
    SetTextColour(*lblSummary, Qt::white);

    // stkPages gets its pages in a fixed order: reading first, message second, figures third.
    // ReadingPage, MessagePage and FiguresPage used with setCurrentIndex rely on that order.
    stkPages = new QStackedWidget(this);
    stkPages->setObjectName(QStringLiteral("stkPages"));

    auto* reading = new QWidget(stkPages);
    lblReading = new QLabel(QString::fromUtf8("正在读取…"), reading);
    lblReading->setObjectName(QStringLiteral("lblReading"));
    lblReading->setAlignment(Qt::AlignCenter);
    lblReading->setFont(PixelFont(QString::fromUtf8("黑体"), 26, true));
    SetTextColour(*lblReading, Qt::white);
    barReading = new QProgressBar(reading);
    barReading->setObjectName(QStringLiteral("barReading"));
    // A range of 0 to 0 makes the bar run as a busy indicator, since the read reports no progress.
    barReading->setRange(0, 0);
    barReading->setTextVisible(false);
    barReading->setFixedHeight(24);
    barReading->setStyleSheet(
        QStringLiteral("QProgressBar { background: rgba(255,252,242,200); border-radius: 12px; }"
                       " QProgressBar::chunk { background: rgb(20,90,190); border-radius: 12px; }"));
    auto* readingLayout = new QVBoxLayout(reading);
    readingLayout->addStretch(1);
    readingLayout->addWidget(lblReading);
    readingLayout->addWidget(barReading);
    readingLayout->addStretch(1);
    stkPages->addWidget(reading);

    auto* message = new QWidget(stkPages);
    lblMessage = new QLabel(message);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setFont(PixelFont(QString::fromUtf8("黑体"), 22, true));
    auto* messageLayout = new QVBoxLayout(message);
    messageLayout->addStretch(1);
    messageLayout->addWidget(lblMessage);
    messageLayout->addStretch(1);
    stkPages->addWidget(message);

    // Must run here: it adds the third page and creates tblQuestions, which the connections below
    // use.
    buildFiguresPage();

    lblNotice = new QLabel(this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setTextFormat(Qt::PlainText);
    lblNotice->setWordWrap(true);
    lblNotice->setFont(PixelFont(QString::fromUtf8("黑体"), 18, true));
    lblNotice->hide();

    btnExport = MakePanelButton(this, "btnExport", "导出到U盘", kGreenButton);
    btnClear = MakePanelButton(this, "btnClear", "清除统计", kRedButton);
    btnClose = MakePanelButton(this, "btnClose", "关闭", kGreyButton);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(btnExport, 1);
    buttons->addWidget(btnClear, 1);
    buttons->addWidget(btnClose, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 14);
    layout->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->addWidget(lblHeading);
    top->addWidget(lblSummary, 1);
    layout->addLayout(top);
    layout->addWidget(stkPages, 1);
    layout->addWidget(lblNotice);
    layout->addLayout(buttons);

    // The confirmation: a box of our own, so that its buttons are large and Chinese.
    dlgConfirmClear = new QDialog(this, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dlgConfirmClear->setObjectName(QStringLiteral("dlgConfirmClear"));
    dlgConfirmClear->setWindowTitle(QString::fromUtf8("清除统计"));
    dlgConfirmClear->setModal(true);
    dlgConfirmClear->setStyleSheet(QStringLiteral("QDialog { background: rgb(255,250,238); }"));
    auto* question = new QLabel(QString::fromUtf8("要清除全部使用统计吗？\n已经记录的测试和作答都会删除，不能恢复。"),
                                dlgConfirmClear);
    question->setFont(PixelFont(QString::fromUtf8("黑体"), 20, true));
    question->setWordWrap(true);
    SetTextColour(*question, kText);
    btnConfirmClear = MakePanelButton(dlgConfirmClear, "btnConfirmClear", "清除", kRedButton);
    btnCancelClear = MakePanelButton(dlgConfirmClear, "btnCancelClear", "取消", kGreyButton);
    auto* confirmButtons = new QHBoxLayout;
    confirmButtons->setSpacing(16);
    confirmButtons->addWidget(btnConfirmClear, 1);
    confirmButtons->addWidget(btnCancelClear, 1);
    auto* confirmLayout = new QVBoxLayout(dlgConfirmClear);
    confirmLayout->setContentsMargins(28, 24, 28, 20);
    confirmLayout->setSpacing(22);
    confirmLayout->addWidget(question);
    confirmLayout->addLayout(confirmButtons);
    dlgConfirmClear->setFixedSize(560, 240);
    connect(btnConfirmClear, &QPushButton::clicked, dlgConfirmClear, &QDialog::accept);
    connect(btnCancelClear, &QPushButton::clicked, dlgConfirmClear, &QDialog::reject);

    // Each click's action is wrapped so that it runs inside m_platform.errors.guard when the
    // signal fires.
    auto guarded = [this](auto action) { return [this, action] { m_platform.errors.guard(action); }; };
    connect(btnExport, &QPushButton::clicked, this, guarded([this] { startExport(); }));
    connect(btnClear, &QPushButton::clicked, this, guarded([this] { clearStatistics(); }));
    connect(btnClose, &QPushButton::clicked, this, guarded([this] { reject(); }));
    // The watcher hands the background read's StatsView back on the window's thread.
    connect(&m_watcher, &QFutureWatcher<StatsView>::finished, this,
            [this] { m_platform.errors.guard([this] { showView(m_watcher.result()); }); });
    connect(tblQuestions, &QTableView::clicked, this,
            [this](const QModelIndex& index) { m_platform.errors.guard([&] { showQuestion(index.row()); }); });
    // With no store, clear action or exporter yet, this disables Clear and Export until setStore
    // and setExport supply them.
    updateButtons();
}

TfrmStats::TfrmStats(const Platform& platform, QString storePath, std::function<bool()> clearStatistics,
                     QWidget* parent)
    : TfrmStats(platform, parent)
{
    // setStore runs updateButtons again with the clear action in place.
    setStore(std::move(storePath), std::move(clearStatistics));
}

TfrmStats::~TfrmStats()
{
    // The read owns nothing of the window's; it is only waited for.
    m_watcher.waitForFinished();
}

void TfrmStats::buildFiguresPage()
{
    // Tabs are added in the order days, hours, scores, questions, never drawn. The QuestionsTab
    // and NeverDrawnTab positions that showView renames must match this order.
    tabFigures = new QTabWidget(stkPages);
    tabFigures->setObjectName(QStringLiteral("tabFigures"));
    tabFigures->setDocumentMode(true);
    tabFigures->tabBar()->setFont(PixelFont(QString::fromUtf8("黑体"), 18, true));
    tabFigures->tabBar()->setExpanding(true);
    tabFigures->setStyleSheet(
        QStringLiteral("QTabBar::tab { color: white; background: rgba(60,20,0,110); min-height: 44px;"
                       " padding: 2px 18px; margin-right: 4px; border-top-left-radius: 10px;"
                       " border-top-right-radius: 10px; }"
                       " QTabBar::tab:selected { color: rgb(90,40,10); background: rgb(255,252,242); }"
                       " QTabWidget::pane { border: none; }"));

    chtDays = MakeChart(tabFigures, "chtDays");
    chtHours = MakeChart(tabFigures, "chtHours");
    chtScores = MakeChart(tabFigures, "chtScores");
    tabFigures->addTab(chtDays, QString::fromUtf8("最近30天"));
    tabFigures->addTab(chtHours, QString::fromUtf8("每小时"));
    tabFigures->addTab(chtScores, QString::fromUtf8("成绩分布"));

    auto* questions = new QWidget(tabFigures);
    // The model is parented to the dialog, and its rows point into m_view, which showView fills.
    m_table = new QuestionTable(this);
    tblQuestions = new QTableView(questions);
    tblQuestions->setObjectName(QStringLiteral("tblQuestions"));
    tblQuestions->setModel(m_table);
    tblQuestions->setFont(PixelFont(QString::fromUtf8("黑体"), 17));
    tblQuestions->horizontalHeader()->setFont(PixelFont(QString::fromUtf8("黑体"), 16, true));
    tblQuestions->horizontalHeader()->setHighlightSections(false);
    tblQuestions->verticalHeader()->hide();
    // Two lines of a question's text; the whole of it below the table once tapped.
    tblQuestions->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tblQuestions->verticalHeader()->setDefaultSectionSize(58);
    tblQuestions->setWordWrap(true);
    tblQuestions->setTextElideMode(Qt::ElideRight);
    tblQuestions->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblQuestions->setSelectionMode(QAbstractItemView::SingleSelection);
    tblQuestions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblQuestions->setFocusPolicy(Qt::NoFocus);
    tblQuestions->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tblQuestions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* header = tblQuestions->horizontalHeader();
    // Every column fits its contents except the question text, which takes the rest of the width.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(QuestionTable::Text, QHeaderView::Stretch);
    tblQuestions->setStyleSheet(
        QStringLiteral("QTableView { color: rgb(90,40,10); background: rgb(255,252,242); border: none;"
                       " gridline-color: rgba(90,40,10,50); selection-color: white;"
                       " selection-background-color: rgb(20,90,190); }"
                       " QTableView::item { padding: 0 6px; }"
                       " QHeaderView::section { color: rgb(90,40,10); background: rgb(245,232,205); border: none;"
                       " border-bottom: 1px solid rgba(90,40,10,80); padding: 6px; }"
                       " QScrollBar:vertical { width: 26px; background: rgb(245,232,205); }"
                       " QScrollBar::handle:vertical { background: rgb(190,160,120); border-radius: 8px;"
                       " min-height: 60px; margin: 3px; }"));
    // A finger drags the table; a tap still picks a question.
    QScroller::grabGesture(tblQuestions->viewport(), QScroller::LeftMouseButtonGesture);

    // The detail area below the table: showQuestion fills it, and showView puts the hint back
    // after each read.
    lblQuestion = MakePanelLabel(questions, "lblQuestion");
    lblQuestion->setFont(PixelFont(QString::fromUtf8("黑体"), 17));
    lblQuestion->setText(QString::fromUtf8("点一下题目，这里显示它的全文和每个答案被选的比例。"));
    lblQuestion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblQuestion->setMinimumHeight(120);
    auto* questionsLayout = new QVBoxLayout(questions);
    questionsLayout->setContentsMargins(0, 0, 0, 0);
    questionsLayout->setSpacing(6);
    questionsLayout->addWidget(tblQuestions, 3);
    questionsLayout->addWidget(lblQuestion, 1);
    tabFigures->addTab(questions, QString::fromUtf8("题目分析"));

    lstNeverDrawn = new QListWidget(tabFigures);
    lstNeverDrawn->setObjectName(QStringLiteral("lstNeverDrawn"));
    lstNeverDrawn->setFont(PixelFont(QString::fromUtf8("黑体"), 17));
    lstNeverDrawn->setWordWrap(true);
    lstNeverDrawn->setFocusPolicy(Qt::NoFocus);
    lstNeverDrawn->setSelectionMode(QAbstractItemView::NoSelection);
    lstNeverDrawn->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lstNeverDrawn->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstNeverDrawn->setStyleSheet(
        QStringLiteral("QListWidget { color: rgb(90,40,10); background: rgb(255,252,242); border: none;"
                       " padding: 6px; } QListWidget::item { padding: 8px 4px;"
                       " border-bottom: 1px solid rgba(90,40,10,40); }"
                       " QScrollBar:vertical { width: 26px; background: rgb(245,232,205); }"
                       " QScrollBar::handle:vertical { background: rgb(190,160,120); border-radius: 8px;"
                       " min-height: 60px; margin: 3px; }"));
    // Drag scrolling as on the table, since nothing in the list is selectable.
    QScroller::grabGesture(lstNeverDrawn->viewport(), QScroller::LeftMouseButtonGesture);
    tabFigures->addTab(lstNeverDrawn, QString::fromUtf8("从未抽到"));
    stkPages->addWidget(tabFigures);
}

void TfrmStats::setStore(QString storePath, std::function<bool()> clearStatistics)
{
    // Only keeps the path and the clear action; the figures are read on the next show or reload.
    m_storePath = std::move(storePath);
    m_clear = std::move(clearStatistics);
    updateButtons();
}

void TfrmStats::setExport(StickWriter* writer, const QString& bankTool)
{
    // Any earlier exporter is deleted first. With a null writer none is made, and Export stays
    // disabled.
    delete m_export;
    m_export = nullptr;
    if (writer) {
        m_export = new StatsExport(writer, bankTool, this);
        connect(m_export, &StatsExport::finished, this,
                [this](const StatsExportResult& result) { m_platform.errors.guard([&] { exportFinished(result); }); });
    }
    updateButtons();
}

void TfrmStats::reload()
{
    // Several reloads during one read lead to just one further read, because m_readAgain is a
    // flag, not a count.
    if (m_reading) {
        // The figures of a read begun before a change are not shown: read once more after it.
        m_readAgain = true;
        return;
    }
    read();
}

void TfrmStats::read()
{
    m_reading = true;
    // Cleared before the read starts, so a reload during this read asks for yet another.
    m_readAgain = false;
    stkPages->setCurrentIndex(ReadingPage);
    lblSummary->clear();
    updateButtons();
    StatsSource source;
    source.storePath = m_storePath;
    source.bankFolder = m_bankFolder;
    const QDateTime now = QDateTime::currentDateTime();
    // The clock is read here on the window's thread. The source is passed by value to
    // ReadStatsView on a pool thread, so the read shares nothing with the window.
    source.nowUtc = now.toSecsSinceEpoch();
    // offsetFromUtc is in seconds: 3600 becomes 60 minutes.
    source.utcOffsetMinutes = now.offsetFromUtc() / 60;
    m_watcher.setFuture(QtConcurrent::run(ReadStatsView, source));
}

void TfrmStats::showView(StatsView view)
{
    m_reading = false;
    // A result that arrives with m_readAgain set is thrown away. The reading page stays up for the
    // fresh read, and neither updateButtons nor shown() runs for the discarded result.
    if (m_readAgain) {
        read();
        return;
    }
    m_view = std::move(view);
    // Pointing the model at the new rows resets it, so the table never serves rows of an earlier
    // view.
    m_table->setRows(&m_view.questions);
    lblQuestion->setText(QString::fromUtf8("点一下题目，这里显示它的全文和每个答案被选的比例。"));
    const stats::StatsReport& report = m_view.report;
    // A missing file is shown as "no statistics yet", not as an error. An unreadable one is logged
    // and shown as an error, with its own message when the store is only busy.
    if (m_view.state == StatsView::State::Missing) {
        showMessage(QString::fromUtf8("还没有使用统计：找不到统计文件\n%1").arg(QDir::toNativeSeparators(m_storePath)),
                    false);
    } else if (m_view.state == StatsView::State::Unreadable) {
        m_platform.log.write("statistics: cannot read " + EscapeForLog(m_view.problem.toStdString()));
        showMessage(m_view.busy ? QString::fromUtf8("统计文件正被占用，暂时读不出来。请稍后再打开。")
                                : QString::fromUtf8("统计文件读不出来：它可能已经损坏，或者不是本程序的统计文件。\n%1")
                                      .arg(QDir::toNativeSeparators(m_storePath)),
                    true);
    } else if (report.tests == 0) {
        // A readable store with no tests gets this message instead of empty charts.
        showMessage(
            QString::fromUtf8("还没有使用统计。\n有人做过测试后，这里显示每天的测试次数、成绩分布和每道题的分析。"),
            false);
    } else {
        lblSummary->setText(QString::fromUtf8("共 %1 次测试：做完 %2 次，中途离开 %3 次，重新开始 %4 次，未结束 %5 次；"
                                              "共 %6 次作答")
                                .arg(Chinese().toString(report.tests), Chinese().toString(report.finished),
                                     Chinese().toString(report.abandoned), Chinese().toString(report.restarted),
                                     Chinese().toString(report.unfinished),
                                     Chinese().toString(qint64{report.answers})));

        // The last 30 days: finished on the abandoned and the rest, stacked.
        setDaysFinished = MakeSet("做完", kFinished);
        setDaysAbandoned = MakeSet("没有做完", kAbandoned);
        QStringList days;
        int largest = 0;
        for (const stats::DayUse& day : report.days) {
            // day.day counts days from 1970-01-01, so day 0 is labelled 1/1. The labels are turned
            // upright by the -90 passed to SetAxes.
            days.push_back(QDate(1970, 1, 1).addDays(day.day).toString(QStringLiteral("M/d")));
            setDaysFinished->append(day.count.finished);
            setDaysAbandoned->append(day.count.abandoned);
            // The tallest stack, finished plus abandoned, sets the axis.
            largest = std::max(largest, day.count.finished + day.count.abandoned);
        }
        auto* daySeries = new QStackedBarSeries;
        daySeries->append({setDaysFinished, setDaysAbandoned});
        QChart* dayChart = chtDays->chart();
        // The previous read's series and axes come out so each read draws its charts afresh.
        // removeAllSeries also deletes the old series with their bar sets.
        dayChart->removeAllSeries();
        for (QAbstractAxis* axis : dayChart->axes())
            dayChart->removeAxis(axis);
        dayChart->setTitle(QString::fromUtf8("最近30天每天的测试次数"));
        SetAxes(*dayChart, daySeries, days, largest, -90);

        setHoursFinished = MakeSet("做完", kFinished);
        setHoursAbandoned = MakeSet("没有做完", kAbandoned);
        QStringList hours;
        largest = 0;
        // Always 24 bars, one for each hour of the day, taken from report.hours.
        for (int hour = 0; hour < 24; ++hour) {
            const stats::UseCount& count = report.hours[static_cast<std::size_t>(hour)];
            hours.push_back(QString::number(hour));
            setHoursFinished->append(count.finished);
            setHoursAbandoned->append(count.abandoned);
            largest = std::max(largest, count.finished + count.abandoned);
        }
        auto* hourSeries = new QStackedBarSeries;
        hourSeries->append({setHoursFinished, setHoursAbandoned});
        QChart* hourChart = chtHours->chart();
        hourChart->removeAllSeries();
        for (QAbstractAxis* axis : hourChart->axes())
            hourChart->removeAxis(axis);
        hourChart->setTitle(QString::fromUtf8("一天中各个钟点开始的测试（全部记录，按当地时间）"));
        SetAxes(*hourChart, hourSeries, hours, largest);

        setScores = MakeSet("做完的测试", QColor(20, 90, 190));
        QStringList bands;
        largest = 0;
        for (std::size_t band = 0; band < report.scores.size(); ++band) {
            // Band 10 holds only 100; any other band b covers b×10 to b×10+9, so band 3 is
            // "30-39".
            bands.push_back(band == 10 ? QStringLiteral("100")
                                       : QStringLiteral("%1-%2").arg(band * 10).arg(band * 10 + 9));
            setScores->append(report.scores[band]);
            largest = std::max(largest, report.scores[band]);
        }
        auto* scoreSeries = new QBarSeries;
        scoreSeries->append(setScores);
        scoreSeries->setLabelsVisible(true);
        scoreSeries->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        setScores->setLabelFont(ChartFont(15));
        setScores->setLabelColor(kText);
        QChart* scoreChart = chtScores->chart();
        scoreChart->removeAllSeries();
        for (QAbstractAxis* axis : scoreChart->axes())
            scoreChart->removeAxis(axis);
        scoreChart->setTitle(QString::fromUtf8("做完的测试的得分"));
        scoreChart->legend()->hide();
        // An eighth more room for the labels above the bars: largest 40 becomes 45, and SetAxes
        // makes the axis 0 to 50.
        SetAxes(*scoreChart, scoreSeries, bands, largest + largest / 8);

        // The tab title carries the number of analysed questions.
        tabFigures->setTabText(QuestionsTab, QString::fromUtf8("题目分析（%1）").arg(m_view.questions.size()));
        lstNeverDrawn->clear();
        // Without a known bank the list says why it cannot be filled. With a bank and nothing
        // never drawn, it says every question was drawn.
        if (m_view.bankKnown) {
            lstNeverDrawn->addItems(m_view.neverDrawn);
            if (m_view.neverDrawn.isEmpty())
                lstNeverDrawn->addItem(QString::fromUtf8("题库里的每道题都至少抽到过一次。"));
        } else {
            lstNeverDrawn->addItem(QString::fromUtf8("读不到题库，不能列出从未抽到的题目。"));
        }
        tabFigures->setTabText(NeverDrawnTab, m_view.bankKnown
                                                  ? QString::fromUtf8("从未抽到（%1）").arg(m_view.neverDrawn.size())
                                                  : QString::fromUtf8("从未抽到"));
        stkPages->setCurrentIndex(FiguresPage);
    }
    updateButtons();
    Q_EMIT shown();
}

void TfrmStats::showMessage(const QString& text, bool isError)
{
    lblMessage->setText(text);
    // Errors take the notice style, and other messages an inline light panel. Either way the
    // message page replaces whatever was shown.
    if (isError)
        SetNoticeStyle(*lblMessage, true);
    else
        lblMessage->setStyleSheet(QStringLiteral("QLabel { color: rgb(90,40,10); background: rgba(255,252,242,235);"
                                                 " border-radius: 12px; padding: 24px; }"));
    stkPages->setCurrentIndex(MessagePage);
}

void TfrmStats::showNotice(const QString& text, bool isError)
{
    // The notice below the pages stays until the next showNotice, or until showEvent hides it.
    lblNotice->setText(text);
    SetNoticeStyle(*lblNotice, isError);
    lblNotice->show();
}

void TfrmStats::showQuestion(int row)
{
    // Rows come from the table's clicks. Any row outside the current view is ignored.
    if (row < 0 || row >= static_cast<int>(m_view.questions.size()))
        return;
    const QuestionRow& question = m_view.questions[static_cast<std::size_t>(row)];
    const stats::QuestionFigures& figures = question.figures;
    QString text = question.text;
    for (qsizetype i = 0; i < question.answers.size() && i < static_cast<qsizetype>(muhe::kShownAnswers); ++i) {
        const std::int32_t chosen = figures.choices[static_cast<std::size_t>(i)];
        // The three-string arg fills %1 to %3 at once, and the second arg puts the count into %4.
        // With drawn 40 and chosen 10 the line ends "25%（10 次）".
        text += QString::fromUtf8("\n%1 %2：%3（%4 次）")
                    .arg(i == figures.key ? QString::fromUtf8("✔") : QString::fromUtf8("　"), question.answers[i],
                         Percent(figures.drawn > 0 ? static_cast<double>(chosen) / figures.drawn : 0))
                    .arg(chosen);
    }
    // The slot after the shown answers counts draws left unanswered and is listed only when
    // nonzero.
    const std::int32_t none = figures.choices[muhe::kShownAnswers];
    if (none > 0)
        text += QString::fromUtf8("\n　 没有作答：%1 次").arg(none);
    // keysSeen above 1 means the stored key differed between tests.
    if (figures.keysSeen > 1)
        text += QString::fromUtf8("\n这道题的正确答案改过，以上按最新的答案计算。");
    lblQuestion->setText(text);
}

void TfrmStats::clearStatistics()
{
    // Refused without a clear action or during a read, the same conditions that disable the
    // button.
    if (!m_clear || m_reading)
        return;
    // The box is modal and exec() waits, so nothing else runs on the window until the operator
    // picks.
    CentreOnScreen(*dlgConfirmClear, m_platform.screen);
    if (dlgConfirmClear->exec() != QDialog::Accepted)
        return;
    // m_clear reports success as a bool. A failure leaves the figures as they are; a success
    // rereads them.
    if (!m_clear()) {
        m_platform.log.write("statistics: the operator's clear failed");
        showNotice(QString::fromUtf8("统计没有清除：统计文件不能写入。"), true);
        return;
    }
    m_platform.log.write("statistics: cleared by the operator");
    showNotice(QString::fromUtf8("统计已清除。"), false);
    reload();
}

void TfrmStats::startExport()
{
    // Refused without an exporter, while one runs, or while a read runs; updateButtons then shows
    // the running export.
    if (!m_export || m_export->isRunning() || m_reading)
        return;
    showNotice(QString::fromUtf8("正在导出到U盘……请不要拔出U盘。"), false);
    m_export->start(m_storePath, m_bankFolder);
    updateButtons();
}

void TfrmStats::exportFinished(const StatsExportResult& result)
{
    // The log gets the written files or the failure detail, plus a note when the stick was not
    // released. The notice is error-styled on any failure, and exported() passes the result on.
    std::string line = "statistics export: ";
    if (result.ok())
        line += "written " + EscapeForLog(result.written.join(QStringLiteral(", ")).toStdString());
    else
        line += "failed: " + EscapeForLog(result.detail.toStdString());
    if (!result.released)
        line += "; the stick was not released";
    m_platform.log.write(line);
    showNotice(StatsExportText(result), !result.ok());
    updateButtons();
    Q_EMIT exported(result);
}

void TfrmStats::updateButtons()
{
    const bool busy = m_reading || isExporting();
    const bool readable = m_view.state == StatsView::State::Ready;
    // Clear does not need a readable store. Export needs a readable store with at least one test,
    // and Close is off only while exporting.
    btnClear->setEnabled(m_clear && !busy);
    btnExport->setEnabled(m_export && !busy && readable && m_view.report.tests > 0);
    btnClose->setEnabled(!isExporting());
}

void TfrmStats::reject()
{
    // An export under way ends with the stick let go; the window waits for it.
    if (isExporting())
        return;
    // An open confirmation box is closed along with the window.
    if (dlgConfirmClear->isVisible())
        dlgConfirmClear->reject();
    QDialog::reject();
}

void TfrmStats::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window. Only a
    // show by the program resizes the window, hides the old notice and rereads.
    if (!event->spontaneous()) {
        // The whole screen: the charts and the table read best large.
        setFixedSize(m_platform.screen.geometryOf(parentWidget()).size());
        CentreOnScreen(*this, m_platform.screen);
        lblNotice->hide();
        reload();
    }
}

void TfrmStats::paintEvent(QPaintEvent*)
{
    // Draws the panel background in place of the dialog's default fill; the child widgets paint
    // over it.
    PaintPanelBackground(*this);
}

} // namespace muhe::app
