// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// The operator's "使用统计": the figures of a store written with StatsStore, the
// messages for a store that is empty, missing or damaged, "清除统计" with its
// confirmation, "导出到U盘" through a bank tool that prints what muhe-bank stats
// prints, and the page opened from the panel.
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "statistics/untStats.h"
#include "stats/StatsStore.h"

#include <QBarSet>
#include <QChartView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace muhe::app;
using namespace muhe::app::test;

namespace {

// A question of more than 200 characters, with characters of GBK beyond GB2312 (镕, 旻).
std::string LongLine(int number, const char* right)
{
    QString question = QString::fromUtf8("第%1题：朱镕基与李旻在一次关于古代天文历法的讲座上提到，").arg(number);
    while (question.size() < 210)
        question +=
            QString::fromUtf8("《授时历》以三百六十五点二四二五日为一年，与今日公历所用的回归年长度几乎完全一致，");
    question += QString::fromUtf8("这部历法的主要编订者是谁？");
    const QString line =
        question + QString::fromUtf8("■Ａ.郭守敬||Ｂ.祖冲之||Ｃ.张衡||Ｄ.沈括■") + QString::fromUtf8(right);
    return ToGb(line);
}

std::string ShortLine(int number, const char* right)
{
    return ToGb(QString::fromUtf8("第%1题：长江的发源地在哪个省？■Ａ.青海||Ｂ.西藏||Ｃ.四川||Ｄ.云南■%2")
                    .arg(number)
                    .arg(QString::fromUtf8(right)));
}

muhe::stats::IdentifiedQuestion Identify(const std::string& line)
{
    return muhe::stats::IdentifyQuestion(muhe::ParseQuestionRecord(line));
}

// A kiosk's store and bank: 40 tests of three questions over the last five days,
// 36 finished, 3 abandoned to idle, 1 restarted. The first question is always right
// (太容易), the second right 4 times in 40 (太难), the third answered mostly with one
// wrong answer (可能答案有误), as the second when it is missed. The bank holds a fourth question no test drew.
struct SmallKiosk
{
    QTemporaryDir folder;
    std::vector<std::string> bank{ShortLine(1, "青海"), LongLine(2, "郭守敬"), ShortLine(3, "西藏"),
                                  LongLine(4, "沈括")};

    QString storePath() const { return folder.filePath(QStringLiteral("stats.db")); }
    QString bankFolder() const { return folder.filePath(QStringLiteral("data")); }

    SmallKiosk()
    {
        muhe::WriteBankFiles(bankFolder().toStdString(),
                             muhe::BuildBankFiles(muhe::JoinBankLines(bank), "fixture-key-0123"));
        muhe::stats::StatsStore store(storePath().toStdString());
        const QDateTime now = QDateTime::currentDateTime();
        // The kiosk's zone is this machine's, as the page counts its days in it.
        const std::int32_t offset = now.offsetFromUtc() / 60;
        const auto easy = Identify(bank[0]);
        const auto hard = Identify(bank[1]);
        const auto wrongKey = Identify(bank[2]);
        for (int t = 0; t < 40; ++t) {
            const std::int64_t started = now.toSecsSinceEpoch() - (t % 5) * 86400 - 600;
            const std::int64_t test = store.beginTest(started, offset, "0123456789abcdef", 3);
            const bool hardRight = t < 4;
            const bool wrongKeyRight = t % 4 == 0;
            store.recordAnswer(test, 1, easy, {easy.key, true, 4000 + t * 10});
            store.recordAnswer(test, 2, hard, {hardRight ? hard.key : (hard.key + 1) % 4, hardRight, 21000});
            store.recordAnswer(test, 3, wrongKey,
                               {wrongKeyRight ? wrongKey.key : (wrongKey.key + 1) % 4, wrongKeyRight, 9000});
            const muhe::stats::TestEnd end = t < 36   ? muhe::stats::TestEnd::Finished
                                             : t < 39 ? muhe::stats::TestEnd::Abandoned
                                                      : muhe::stats::TestEnd::Restarted;
            store.endTest(test, started + 60, end, (1 + (hardRight ? 1 : 0) + (wrongKeyRight ? 1 : 0)) * 100 / 3);
        }
    }
};

double Sum(const QBarSet* set)
{
    double sum = 0;
    for (int i = 0; i < set->count(); ++i)
        sum += set->at(i);
    return sum;
}

// A stick that is a folder of the test's: "mounted" by making it, "released" by noting it.
class FolderStick final : public StickWriter
{
public:
    QTemporaryDir folder;
    bool noStick = false;
    int mounts = 0;
    int releases = 0;
    // What the tool had written when the stick was let go.
    QStringList filesAtRelease;

    QString path() const { return folder.filePath(QString::fromUtf8("U盘")); }

    void mountWritable() override
    {
        ++mounts;
        WritableStick stick;
        if (noStick) {
            stick.failure = WritableStick::Failure::NoStick;
            stick.problem = QStringLiteral("no stick");
        } else {
            QDir().mkpath(path());
            stick.folder = path();
            stick.device = QStringLiteral("/org/freedesktop/UDisks2/block_devices/sdb1");
        }
        Q_EMIT mounted(stick);
    }
    void release(const QString& device) override
    {
        QCOMPARE(device, QStringLiteral("/org/freedesktop/UDisks2/block_devices/sdb1"));
        ++releases;
        filesAtRelease = QDir(path()).entryList(QDir::Files);
        QTimer::singleShot(0, this, [this] { Q_EMIT released(true, {}); });
    }
};

// A bank tool whose stats command records its arguments and prints and writes what
// muhe-bank stats --summary does: its files in --out, a written= line each; on failure
// an error= line and the status of that key.
class FakeStatsTool
{
public:
    FakeStatsTool()
    {
        const QString script = QStringLiteral(R"sh(#!/bin/sh
dir='%1'
printf '%s\n' "$@" > "$dir/stats.args"
out=; prev=
for a in "$@"; do [ "$prev" = --out ] && out=$a; prev=$a; done
if [ -f "$dir/fail" ]; then
  echo "muhe-bank: $out: No space left on device" >&2
  printf 'tests=40\nerror=%s\n' "$(cat "$dir/fail")"
  exit 7
fi
printf 'test,started\n' > "$out/muhe-stats-tests.csv"
printf 'question,drawn\n' > "$out/muhe-stats-questions.csv"
printf 'tests=40\nanswers=120\nquestions=3\nwritten=%s\nwritten=%s\n' "$out/muhe-stats-tests.csv" "$out/muhe-stats-questions.csv"
)sh")
                                   .arg(folder.path());
        QFile file(program());
        if (file.open(QIODevice::WriteOnly))
            file.write(script.toUtf8());
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString program() const { return folder.filePath(QStringLiteral("muhe-bank")); }
    void failWith(const QByteArray& key)
    {
        QFile file(folder.filePath(QStringLiteral("fail")));
        if (file.open(QIODevice::WriteOnly))
            file.write(key);
    }
    QStringList arguments() const
    {
        QFile file(folder.filePath(QStringLiteral("stats.args")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        lines.removeAll(QString());
        return lines;
    }

    QTemporaryDir folder;
};

// The page as an operator meets it, over the quiz's own screen of that size.
void SaveOverScreen(QWidget& page, QSize screen, const QString& name)
{
    QPixmap picture(screen);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, page.grab());
    painter.end();
    QVERIFY(picture.save(ScreenshotPath(name)));
}

} // namespace

class TestStatsPage final : public QObject
{
    Q_OBJECT

    // The page over the fakes, at a screen's size; shown, and so reading.
    struct Page
    {
        FakePlatform fakes;
        Platform platform = fakes.platform();
        std::unique_ptr<TfrmStats> page;

        Page(const QString& storePath, std::function<bool()> clear, QSize screen = {1024, 720})
        {
            fakes.screen.screenSize = screen;
            page = std::make_unique<TfrmStats>(platform, storePath, std::move(clear));
        }

        // Shows the page and waits for its figures.
        void open()
        {
            page->show();
            QCOMPARE(page->stkPages->currentIndex(), int(TfrmStats::ReadingPage));
            QVERIFY(page->lblReading->isVisible());
            QVERIFY(page->lblReading->text().startsWith(QString::fromUtf8("正在读取")));
            QTRY_VERIFY(!page->isReading());
            QCoreApplication::processEvents();
        }
    };

private Q_SLOTS:
    void showsTheFiguresOfAStore()
    {
        SmallKiosk kiosk;
        Page page(kiosk.storePath(), [] { return true; });
        page.page->setBankFolder(kiosk.bankFolder());
        page.open();
        TfrmStats& stats = *page.page;
        QCOMPARE(stats.stkPages->currentIndex(), int(TfrmStats::FiguresPage));
        QVERIFY2(stats.lblSummary->text().contains(
                     QString::fromUtf8("共 40 次测试：做完 36 次，中途离开 3 次，重新开始 1 次")),
                 qPrintable(stats.lblSummary->text()));
        // The days and the hours count every test, finished apart from the rest.
        QCOMPARE(stats.setDaysFinished->count(), 30);
        QCOMPARE(Sum(stats.setDaysFinished), 36.0);
        QCOMPARE(Sum(stats.setDaysAbandoned), 4.0);
        QCOMPARE(stats.setHoursFinished->count(), 24);
        QCOMPARE(Sum(stats.setHoursFinished) + Sum(stats.setHoursAbandoned), 40.0);
        QCOMPARE(stats.setScores->count(), 11);
        QCOMPARE(Sum(stats.setScores), 36.0);
        // Of the 36 finished: all three right in the first; two right in the next three
        // (the hard one) and in every fourth after (the third); one right in the rest.
        QCOMPARE(stats.setScores->at(3), 24.0);
        QCOMPARE(stats.setScores->at(6), 11.0);
        QCOMPARE(stats.setScores->at(10), 1.0);

        // The questions, hardest first, with their flags in Chinese.
        QAbstractItemModel& table = *stats.tblQuestions->model();
        QCOMPARE(table.rowCount(), 3);
        const auto cell = [&](int row, int column) { return table.index(row, column).data().toString(); };
        QVERIFY2(cell(0, 0).startsWith(QString::fromUtf8("第2题：朱镕基与李旻")), qPrintable(cell(0, 0)));
        QCOMPARE(cell(0, 1), QStringLiteral("40"));
        QCOMPARE(cell(0, 2), QStringLiteral("10%"));
        // Everyone who missed it chose the same wrong answer: that may be the right one.
        QCOMPARE(cell(0, 6), QString::fromUtf8("可能答案有误、太难"));
        QVERIFY2(cell(1, 0).startsWith(QString::fromUtf8("第3题")), qPrintable(cell(1, 0)));
        QCOMPARE(cell(1, 2), QStringLiteral("25%"));
        QCOMPARE(cell(1, 6), QString::fromUtf8("可能答案有误"));
        QCOMPARE(cell(1, 5), QString::fromUtf8("9.0 秒"));
        QVERIFY2(cell(1, 4).contains(QString::fromUtf8("✔25%")) && cell(1, 4).contains(QStringLiteral("75%")),
                 qPrintable(cell(1, 4)));
        QCOMPARE(cell(2, 2), QStringLiteral("100%"));
        QCOMPARE(cell(2, 6), QString::fromUtf8("太容易"));
        // A tap shows the whole question and who chose what.
        stats.tabFigures->setCurrentIndex(TfrmStats::QuestionsTab);
        QCoreApplication::processEvents();
        QTest::mouseClick(stats.tblQuestions->viewport(), Qt::LeftButton, {},
                          stats.tblQuestions->visualRect(table.index(0, 0)).center());
        const QString shown = stats.lblQuestion->text();
        QVERIFY2(shown.contains(QString::fromUtf8("这部历法的主要编订者是谁？")), qPrintable(shown));
        QVERIFY2(shown.contains(QString::fromUtf8("✔ 郭守敬：10%（4 次）")), qPrintable(shown));
        QVERIFY2(shown.contains(QString::fromUtf8("沈括：90%（36 次）")), qPrintable(shown));
        // The bank's question no test drew, by its text.
        QCOMPARE(stats.lstNeverDrawn->count(), 1);
        QVERIFY(stats.lstNeverDrawn->item(0)->text().startsWith(QString::fromUtf8("第4题：朱镕基")));
        QCOMPARE(stats.tabFigures->tabText(TfrmStats::NeverDrawnTab), QString::fromUtf8("从未抽到（1）"));
        // No way to write a stick was given.
        QVERIFY(!stats.btnExport->isEnabled());
        QVERIFY(stats.btnClear->isEnabled());
        stats.reject();
    }

    // What an operator reads: every tab at the smallest screen and at full HD.
    void showsEveryTabOnTheScreens_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1024x720") << QSize(1024, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    void showsEveryTabOnTheScreens()
    {
        QFETCH(QSize, screen);
        SmallKiosk kiosk;
        Page page(
            kiosk.storePath(), [] { return true; }, screen);
        page.page->setBankFolder(kiosk.bankFolder());
        page.open();
        TfrmStats& stats = *page.page;
        QCOMPARE(stats.size(), screen);
        const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        const char* const names[] = {"days", "hours", "scores", "questions", "never-drawn"};
        for (int tab = 0; tab < stats.tabFigures->count(); ++tab) {
            stats.tabFigures->setCurrentIndex(tab);
            if (tab == TfrmStats::QuestionsTab)
                QTest::mouseClick(stats.tblQuestions->viewport(), Qt::LeftButton, {},
                                  stats.tblQuestions->visualRect(stats.tblQuestions->model()->index(1, 0)).center());
            QCoreApplication::processEvents();
            SaveOverScreen(stats, screen, QStringLiteral("stats-%1-%2.png").arg(QLatin1String(names[tab]), size));
        }
        // The table keeps every column in view, the question's text the widest.
        const QTableView& table = *stats.tblQuestions;
        int columns = 0;
        for (int column = 0; column < table.model()->columnCount(); ++column)
            columns += table.columnWidth(column);
        QVERIFY2(columns <= table.viewport()->width() + 1, qPrintable(QString::number(columns)));
        QVERIFY(table.columnWidth(0) >= table.viewport()->width() / 3);
        stats.reject();
    }

    void saysWhatItCannotShow_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QByteArray>("content"); // what the file holds; "-" for no file, "" for an empty store
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("logged");
        QTest::newRow("empty store") << QStringLiteral("stats.db") << QByteArray()
                                     << QString::fromUtf8("还没有使用统计。") << false;
        QTest::newRow("missing") << QStringLiteral("stats.db") << QByteArray("-")
                                 << QString::fromUtf8("还没有使用统计：找不到统计文件") << false;
        QTest::newRow("damaged") << QStringLiteral("stats.db")
                                 << QByteArray("SQLite format 3\0 but then nothing of a database", 48)
                                 << QString::fromUtf8("统计文件读不出来") << true;
        QTest::newRow("a folder") << QStringLiteral("stats-folder") << QByteArray("dir")
                                  << QString::fromUtf8("还没有使用统计：找不到统计文件") << false;
    }

    void saysWhatItCannotShow()
    {
        QFETCH(QString, store);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(bool, logged);
        QTemporaryDir folder;
        const QString path = folder.filePath(store);
        if (content.isEmpty()) {
            muhe::stats::StatsStore created(path.toStdString());
        } else if (content == "dir") {
            QDir().mkpath(path);
        } else if (content != "-") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        Page page(path, [] { return true; });
        page.open();
        TfrmStats& stats = *page.page;
        QCOMPARE(stats.stkPages->currentIndex(), int(TfrmStats::MessagePage));
        QVERIFY2(stats.lblMessage->text().startsWith(message), qPrintable(stats.lblMessage->text()));
        QCOMPARE(page.fakes.log.has("statistics: cannot read"), logged);
        QVERIFY(!stats.btnExport->isEnabled());
        QVERIFY(stats.btnClose->isEnabled());
        if (logged) {
            stats.tabFigures->setCurrentIndex(0);
            SaveOverScreen(stats, {1024, 720}, QStringLiteral("stats-unreadable-1024x720.png"));
        }
        stats.reject();
    }

    void clearsOnlyWhenConfirmed_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("clears");
        QTest::newRow("confirmed") << true << true;
        QTest::newRow("cancelled") << false << true;
        QTest::newRow("confirmed, but the store cannot be written") << true << false;
    }

    void clearsOnlyWhenConfirmed()
    {
        QFETCH(bool, confirm);
        QFETCH(bool, clears);
        SmallKiosk kiosk;
        int calls = 0;
        const std::string storePath = kiosk.storePath().toStdString();
        Page page(kiosk.storePath(), [&] {
            ++calls;
            if (!clears)
                return false;
            muhe::stats::StatsStore(storePath).clear();
            return true;
        });
        page.open();
        TfrmStats& stats = *page.page;
        QCOMPARE(stats.stkPages->currentIndex(), int(TfrmStats::FiguresPage));
        bool asked = false;
        new ShowWatcher(stats.dlgConfirmClear, [&] {
            QTimer::singleShot(0, stats.dlgConfirmClear, [&] {
                asked = true;
                SaveOverScreen(*stats.dlgConfirmClear, stats.dlgConfirmClear->size(),
                               QStringLiteral("stats-confirm-clear.png"));
                (confirm ? stats.btnConfirmClear : stats.btnCancelClear)->click();
            });
        });
        QTest::mouseClick(stats.btnClear, Qt::LeftButton);
        QVERIFY(asked);
        QCOMPARE(calls, confirm ? 1 : 0);
        if (confirm && clears) {
            QTRY_VERIFY(!stats.isReading());
            QCOMPARE(stats.stkPages->currentIndex(), int(TfrmStats::MessagePage));
            QVERIFY(stats.lblMessage->text().startsWith(QString::fromUtf8("还没有使用统计。")));
            QCOMPARE(stats.lblNotice->text(), QString::fromUtf8("统计已清除。"));
            QVERIFY(page.fakes.log.has("statistics: cleared by the operator"));
        } else {
            QCOMPARE(stats.stkPages->currentIndex(), int(TfrmStats::FiguresPage));
            QCOMPARE(stats.view().report.tests, 40);
            QCOMPARE(stats.lblNotice->isVisible(), confirm);
            if (confirm)
                QVERIFY(stats.lblNotice->text().startsWith(QString::fromUtf8("统计没有清除")));
        }
        stats.reject();
    }

    void exportsToAStick_data()
    {
        QTest::addColumn<QString>("outcome"); // "written", an error= key, "no stick", "no tool"
        QTest::addColumn<QStringList>("said");
        QTest::newRow("written") << QStringLiteral("written")
                                 << QStringList{QString::fromUtf8("统计已写入U盘："),
                                                QStringLiteral("muhe-stats-tests.csv"),
                                                QStringLiteral("muhe-stats-questions.csv"),
                                                QString::fromUtf8("现在可以拔出U盘了。")};
        QTest::newRow("stick full") << QStringLiteral("no-space")
                                    << QStringList{QString::fromUtf8("U盘空间不足"),
                                                   QString::fromUtf8("现在可以拔出U盘了。")};
        QTest::newRow("unknown key") << QStringLiteral("failed") << QStringList{QString::fromUtf8("导出统计失败。")};
        QTest::newRow("no stick") << QStringLiteral("no stick") << QStringList{QString::fromUtf8("没有找到U盘。")};
        QTest::newRow("no tool") << QStringLiteral("no tool")
                                 << QStringList{QString::fromUtf8("找不到题库工具 muhe-bank")};
    }

    void exportsToAStick()
    {
        QFETCH(QString, outcome);
        QFETCH(QStringList, said);
        SmallKiosk kiosk;
        FakeStatsTool tool;
        FolderStick stick;
        stick.noStick = outcome == QLatin1String("no stick");
        if (outcome != QLatin1String("written"))
            tool.failWith(outcome.toUtf8());
        Page page(kiosk.storePath(), [] { return true; });
        TfrmStats& stats = *page.page;
        stats.setBankFolder(kiosk.bankFolder());
        stats.setExport(&stick, outcome == QLatin1String("no tool") ? tool.folder.filePath(QStringLiteral("none"))
                                                                    : tool.program());
        page.open();
        QSignalSpy exported(&stats, &TfrmStats::exported);
        QTest::mouseClick(stats.btnExport, Qt::LeftButton);
        if (!stick.noStick) {
            QVERIFY(stats.isExporting());
            QVERIFY(!stats.btnClose->isEnabled());
            QVERIFY(stats.lblNotice->text().startsWith(QString::fromUtf8("正在导出到U盘")));
        }
        QTRY_COMPARE(exported.size(), 1);
        const auto result = exported.front().front().value<StatsExportResult>();
        QCOMPARE(result.ok(), outcome == QLatin1String("written"));
        QCOMPARE(stick.mounts, 1);
        // The stick is let go after every write, done or not.
        QCOMPARE(stick.releases, stick.noStick ? 0 : 1);
        if (outcome == QLatin1String("written")) {
            QCOMPARE(
                tool.arguments(),
                (QStringList{QStringLiteral("stats"), kiosk.storePath(), QStringLiteral("--bank"), kiosk.bankFolder(),
                             QStringLiteral("--out"), stick.path(), QStringLiteral("--summary")}));
            QCOMPARE(stick.filesAtRelease,
                     (QStringList{QStringLiteral("muhe-stats-questions.csv"), QStringLiteral("muhe-stats-tests.csv")}));
            QCOMPARE(result.written.size(), 2);
        }
        for (const QString& part : said)
            QVERIFY2(stats.lblNotice->text().contains(part), qPrintable(stats.lblNotice->text()));
        QVERIFY(stats.lblNotice->isVisible());
        QVERIFY(stats.btnClose->isEnabled());
        QVERIFY(page.fakes.log.has(result.ok() ? "statistics export: written" : "statistics export: failed"));
        if (outcome == QLatin1String("written") || outcome == QLatin1String("no-space"))
            SaveOverScreen(stats, {1024, 720}, QStringLiteral("stats-export-%1-1024x720.png").arg(outcome));
        stats.reject();
    }

    // The panel's button opens the page on the store the run gave it; without one it is greyed.
    void opensFromThePanel()
    {
        SmallKiosk kiosk;
        MainWindowFixture fixture;
        fixture.writeBank(kiosk.bank);
        fixture.writeSettings("[system]\nEnterNeedPass=1\npass=x\n");
        fixture.start();
        TfrmManage& panel = *fixture.manage;
        // The run hands the panel the store the quiz records into.
        QVERIFY(panel.btnStats->isEnabled());
        panel.setStatistics(kiosk.storePath(), [] { return true; });
        bool opened = false;
        fixture.typePasswordNext(QStringLiteral("x"));
        fixture.whileModal(&panel, [&] {
            QVERIFY(panel.btnStats->isEnabled());
            QVERIFY(panel.grab().save(ScreenshotPath(QStringLiteral("operator-panel-stats.png"))));
            fixture.whileModal(panel.frmStats, [&] {
                QTRY_VERIFY(!panel.frmStats->isReading());
                opened = panel.frmStats->stkPages->currentIndex() == TfrmStats::FiguresPage;
                // The bank in use: its question never drawn is listed.
                QCOMPARE(panel.frmStats->lstNeverDrawn->count(), 1);
                panel.frmStats->btnClose->click();
            });
            QTest::mouseClick(panel.btnStats, Qt::LeftButton);
            panel.btnClose->click();
        });
        QTest::keyClick(fixture.main.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(opened);
    }
};

MUHE_GUI_TEST_MAIN(TestStatsPage)
#include "tst_statspage.moc"
