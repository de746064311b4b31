// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// New questions from a stick through the operator panel: the drives and their
// files, the check in a process of its own and its summary, the write through the
// bank tool (desktop) or the bank update step's socket (kiosk), the reload and the
// start screen's count, the failures that leave the bank in use, and the restore.
#include "MainWindowFixture.h"
#include "stick/BankTool.h"
#include "stick/BankToolOutput.h"
#include "stick/StepBankUpdate.h"
#include "stick/StickFiles.h"
#include "stick/ToolBankUpdate.h"
#include "stick/UDisksMedia.h"
#include "widgets/PngButton.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QStackedWidget>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace muhe::app;
using namespace muhe::app::test;

namespace {

// Indices of the dialog's stkPages as the tests compare them with currentIndex(). The values must
// follow the order of the stacked widget's pages, or every page check here reads the wrong page.
enum Page { FilesPage = 0, BusyPage = 1, SummaryPage = 2, ResultPage = 3 };

// Sticks that are folders of the test's.
class FolderMedia final : public RemovableMedia
{
public:
    // The folders each scan reports as mounted sticks. A test may change it while the dialog is
    // open, so that the next scan, started by "重新查找", sees a stick plugged in afterwards.
    QStringList folders;
    // Counts the calls to scan(). importsFromAStick reads it to show that nothing is scanned
    // before the dialog opens and that opening it scans once.
    int scans = 0;
    // Answers from within the call, with the test's folders and an empty second part, so the
    // dialog gets its scan without a real drive or bus.
    void scan() override
    {
        ++scans;
        Q_EMIT scanned(MediaScan{folders, {}});
    }
};

// A file that cannot be opened reads as empty, the same as an empty file. The tests compare
// dict.dat before and after a failed write, and a missing bank on both sides would still compare
// equal.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first, so one call can put a file deep on a stick, as with
// 补充/更深/不列出.csv. A failing QVERIFY here returns from this helper only; the test records the
// failure and goes on.
void WriteAll(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A CSV as an office PC saves it: a header row, questions of some length, a
// traditional character and a bad row.
QByteArray OperatorCsv()
{
    QByteArray csv = "\xEF\xBB\xBF题目,选项A,选项B,选项C,选项D,答案\r\n";
    // The number in each question keeps the twelve rows apart, so none of them is dropped as a
    // repeat of another.
    for (int i = 1; i <= 12; ++i)
        csv +=
            QStringLiteral("第%1题：下列关於中國古代科技成就的說法，哪一項是正確的？,造纸术,蒸汽机,电话,内燃机,A\r\n")
                .arg(i)
                .toUtf8();
    // Five empty fields after the question: the row cannot make a question, and it is the one row
    // the check leaves out.
    csv += "只有题目,,,,,\r\n";
    return csv;
}

// Road signs on a stick: a CSV whose 图片 column names two pictures beside it, one
// in a folder below, drawn here as an operator's photographs would be.
void WriteSignsCsv(const QString& folder)
{
    // The 图 folder must exist before the second picture is saved into it; QImage::save does not
    // create folders.
    QDir().mkpath(QDir(folder).filePath(QString::fromUtf8("图")));
    // A 240 by 240 white image with a red disc. The painter is ended before the save and before
    // the image is filled again, so the second picture is plain blue with no disc.
    QImage sign(240, 240, QImage::Format_RGB32);
    sign.fill(Qt::white);
    QPainter painter(&sign);
    painter.setBrush(QColor(204, 28, 34));
    painter.drawEllipse(QRect(10, 10, 220, 220));
    painter.end();
    QVERIFY(sign.save(QDir(folder).filePath(QStringLiteral("stop.png"))));
    sign.fill(QColor(22, 84, 170));
    QVERIFY(sign.save(QDir(folder).filePath(QString::fromUtf8("图/直行.png"))));
    // The CSV names stop.png beside it, 图/直行.png one folder down, and missing.png, which is never
    // written. The real check therefore finds 2 usable questions with 2 pictures, and a pack
    // leaves the third row out.
    WriteAll(QDir(folder).filePath(QString::fromUtf8("标志.csv")),
             "\xEF\xBB\xBF题目,选项A,选项B,答案,图片\r\n"
             "驾驶机动车遇到如图所示的标志时应当怎样做？,停车让行,减速让行,A,stop.png\r\n"
             "蓝色圆形、中间画着白色向上箭头的标志表示什么？,直行,单行路,A,图/直行.png\r\n"
             "这张图不在U盘上,是,否,A,missing.png\r\n");
}

// What the real tool prints, and its status, for the pack of OperatorCsv():
// readsTheRealToolsOutcomes holds the fake to it.
const QByteArray kCsvPackSummary = "packed=12\nleft-out=1\npictures=0\npicture-files=0\n";

// The bank tool of this tree as a panel meets it on a full disk: in a mount
// namespace of its own, over a small full tmpfs in place of the bank folder.
QByteArray OnFullDisk(const QByteArray& tool)
{
    // A shell line meant to be sourced into a script that has already set $out, as the fake tool
    // and the full-disk wrapper do. exec replaces that script, so the wrapped tool's output and
    // status become the script's own. The tool's path is wrapped in single quotes.
    return "exec sh '" MUHE_ON_FULL_DISK "' \"$out\" '" + tool + "' \"$@\"\n";
}

// Whether this machine lets the test mount that tmpfs (as root, or in a user namespace).
bool CanFillADisk()
{
    // Runs the full-disk script once with `true` as the tool. A start that fails, a crash, any
    // status other than 0, or no end within 30 seconds all count as no. Each call probes anew.
    QTemporaryDir folder;
    QProcess probe;
    probe.start(QStringLiteral("sh"), {QStringLiteral(MUHE_ON_FULL_DISK), folder.path(), QStringLiteral("true")});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// A bank tool that records its arguments in COMMAND.args. Its check is the real
// tool's, so that the panel shows what the real tool prints. Pack and restore run
// COMMAND.run when a test puts a shell snippet there (the real tool, on a full disk,
// a crash); else they print COMMAND.out, exit with COMMAND.status, and pack copies
// the bank in newbank/ into --out, keeping the old dict.dat as dict.dat.previous,
// restore swaps the two: as the real tool, whose summary the fixture prints.
class FakeBankTool
{
public:
    // Writes a script into its own temporary folder. The script saves each command's arguments one
    // per line in <command>.args, overwriting the last run, and finds the value after --out. check
    // execs the real tool, so its output and status are genuine. <command>.run is sourced, so it
    // sees $dir, $out and "$@", and can exec away before the rest runs.
    FakeBankTool()
    {
        const QString script = QStringLiteral(R"(#!/bin/sh
dir='%1'
real='%2'
cmd=$1
printf '%s\n' "$@" > "$dir/$cmd.args"
out=; prev=
for a in "$@"; do [ "$prev" = --out ] && out=$a; prev=$a; done
[ "$cmd" = check ] && exec "$real" "$@"
[ -f "$dir/$cmd.run" ] && . "$dir/$cmd.run"
case "$cmd" in
pack)
  if [ -d "$dir/newbank" ]; then
    cp "$out/dict.dat" "$out/dict.dat.previous" && cp "$dir/newbank/dict.dat" "$dir/newbank/dict2.dat" "$out/"
  fi ;;
restore)
  for a in "$@"; do bank=$a; done
  mv "$bank/dict.dat" "$bank/dict.dat.swap" && mv "$bank/dict.dat.previous" "$bank/dict.dat" &&
    mv "$bank/dict.dat.swap" "$bank/dict.dat.previous" ;;
esac
[ -f "$dir/$cmd.out" ] && cat "$dir/$cmd.out"
exit $(cat "$dir/$cmd.status" 2>/dev/null || echo 0)
)")
                                   .arg(folder.path(), QStringLiteral(MUHE_BANK_BINARY));
        // After a sourced .run, pack copies newbank only if setNewBank made it, and restore takes
        // its last argument as the bank folder. Each then prints <command>.out and exits with
        // <command>.status, or with 0 when there is no status file.
        WriteAll(program(), script.toUtf8());
        // Owner read, write and execute only; without the execute bit the quiz could not start the
        // script.
        QFile(program()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The path the fixture's options name as the bank tool. It lies inside the folder, so it lives
    // exactly as long as this object.
    QString program() const { return folder.filePath(QStringLiteral("muhe-bank")); }
    // Writes one of the files the script reads, such as pack.out, pack.status, pack.run or
    // restore.out, beside the script.
    void set(const QString& name, const QByteArray& content) { WriteAll(folder.filePath(name), content); }
    // The arguments of the last run of command, one per line as the script wrote them. Empty
    // strings are dropped, so a command that never ran gives an empty list, and the trailing
    // newline adds no entry.
    QStringList arguments(const QString& command) const
    {
        QStringList lines =
            QString::fromUtf8(ReadAll(folder.filePath(command + QStringLiteral(".args")))).split(QLatin1Char('\n'));
        lines.removeAll(QString());
        return lines;
    }
    // The bank the next pack writes, with the fixture's key as pack keeps the folder's.
    void setNewBank(const std::vector<std::string>& lines)
    {
        muhe::WriteBankFiles(folder.filePath(QStringLiteral("newbank")).toStdString(),
                             muhe::BuildBankFiles(muhe::JoinBankLines(lines), "fixture-key-0123"));
    }

    // Holds the script, the per-command files and newbank. All of them go when the tool is
    // destroyed.
    QTemporaryDir folder;
};

// The bank update step as the test plays it, on a socket as the step's: reads one
// request line and the file sent with it, answers with the lines given, and may
// change the bank folder first as the step would.
class FakeStep final : public QObject
{
public:
    // A leftover socket file from an earlier run would make bind fail, so it is unlinked first.
    // The path is copied into the zeroed address without its terminating zero, so it must be
    // shorter than sun_path for the zero already there to end it. Failing to listen aborts the
    // whole test run through qFatal.
    explicit FakeStep(const QString& path) : m_path(QFile::encodeName(path))
    {
        ::unlink(m_path.constData());
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, m_path.constData(), static_cast<std::size_t>(m_path.size()));
        if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 4) != 0)
            qFatal("the fake step cannot listen on %s", m_path.constData());
        // A notifier on the listening socket accepts each client. Every client gets a read
        // notifier parented to this object, so one still open when the step goes is deleted with
        // it.
        m_accepting = std::make_unique<QSocketNotifier>(m_listener, QSocketNotifier::Read);
        connect(m_accepting.get(), &QSocketNotifier::activated, this, [this] {
            // Accepted with close-on-exec, so the bank tool or other children started by the quiz
            // never inherit the connection.
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            auto* reading = new QSocketNotifier(client, QSocketNotifier::Read, this);
            connect(reading, &QSocketNotifier::activated, this, [this, client, reading] { read(client, reading); });
        });
    }
    // Closes the listener and removes the socket file, even when a test already called close().
    ~FakeStep() override { close(); }

    // No step listens any more.
    void close()
    {
        // The guard makes a second call do nothing, as when showsTheStepsRefusal closes the step
        // and the destructor closes it again.
        if (m_listener < 0)
            return;
        // The notifier goes before the descriptor is closed, so it never watches a closed or
        // reused descriptor.
        m_accepting.reset();
        ::close(m_listener);
        ::unlink(m_path.constData());
        m_listener = -1;
    }

    // One entry per answered request: every byte read up to and including the newline that ended
    // it.
    QList<QByteArray> requests;
    // What each request's file held, read from the descriptor sent; empty without one.
    QList<QByteArray> files;
    // Each request's second descriptor, the file's folder: where it leads, and whether
    // it came as a reference (O_PATH) only; empty without one.
    QList<QString> folders;
    // Whether each request's folder descriptor carried O_PATH; false when none came.
    QList<bool> folderIsReference;
    // Sent as it stands, and then the connection is closed. An empty answer leaves the quiz with
    // only the close.
    QByteArray answer;
    // Runs after the request is recorded and before the answer is sent, so a test can change the
    // bank folder as the step would before the quiz hears the outcome.
    std::function<void()> beforeAnswer;

private:
    // Runs each time the client is readable, and gathers one request across reads in the members.
    // Each read takes up to 4096 bytes and room for two descriptors. Descriptors come from the
    // first control header only, and only when it carries SCM_RIGHTS; at most two are copied. The
    // first is read as the file, and the second is resolved to its path.
    void read(int client, QSocketNotifier* reading)
    {
        char bytes[4096];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 2)];
        iovec part{bytes, sizeof bytes};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // MSG_CMSG_CLOEXEC makes the received descriptors close-on-exec, as the accepted socket
        // is.
        const ssize_t got = ::recvmsg(client, &message, MSG_CMSG_CLOEXEC);
        if (got > 0)
            m_buffer.append(bytes, got);
        if (cmsghdr* header = CMSG_FIRSTHDR(&message); got > 0 && header && header->cmsg_type == SCM_RIGHTS) {
            int sent[2] = {-1, -1};
            // The number of descriptors follows from the header's length. For two descriptors it
            // is (CMSG_LEN(8) - CMSG_LEN(0)) / 4 = 2.
            const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            std::memcpy(sent, CMSG_DATA(header), sizeof(int) * std::min<std::size_t>(count, 2));
            QFile file;
            // AutoCloseHandle hands the descriptor to the QFile, which closes it when it goes out
            // of scope. readAll reads from the descriptor's current offset.
            file.open(sent[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
            m_file = file.readAll();
            if (sent[1] >= 0) {
                // /proc/self/fd/N is a link to what descriptor N refers to, so the folder's path
                // is known without the quiz naming it.
                m_folder = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(sent[1]));
                // F_GETFL reports O_PATH for a descriptor opened only as a reference, which
                // importsThroughTheStep expects of the folder.
                m_folderIsReference = (::fcntl(sent[1], F_GETFL) & O_PATH) != 0;
                ::close(sent[1]);
            }
        }
        // Waits for more while the request has no final newline. A read of zero or less, meaning
        // the peer closed or an error, ends the request with whatever has arrived.
        if (got > 0 && !m_buffer.endsWith('\n'))
            return;
        // The notifier is disabled at once so it fires no more, and deleted later because this
        // runs inside its own activated signal.
        reading->setEnabled(false);
        reading->deleteLater();
        // The record is pushed, and the members reset, before beforeAnswer and the send. The next
        // request then starts clean, and a test that looks at the lists from beforeAnswer already
        // sees this one.
        requests.push_back(m_buffer);
        files.push_back(m_file);
        folders.push_back(m_folder);
        folderIsReference.push_back(m_folderIsReference);
        m_buffer.clear();
        m_file.clear();
        m_folder.clear();
        m_folderIsReference = false;
        if (beforeAnswer)
            beforeAnswer();
        ::send(client, answer.constData(), static_cast<std::size_t>(answer.size()), MSG_NOSIGNAL);
        ::close(client);
    }

    // The socket's path as the file system encodes it, kept for unlink.
    QByteArray m_path;
    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_accepting;
    QByteArray m_buffer;
    QByteArray m_file;
    QString m_folder;
    bool m_folderIsReference = false;
};

// The window as an operator sees it on a screen of that size: the main window, and
// the dialog over it in the middle.
void SaveOverScreen(TfrmMAIN& main, QWidget& dialog, QSize screen, const QString& name)
{
    // The window is resized to the screen first, and events are processed so the layout applies
    // before the grab.
    main.resize(screen);
    QCoreApplication::processEvents();
    QPixmap picture = main.grab();
    QPainter painter(&picture);
    // A black layer with alpha 90 of 255 dims the window under the dialog.
    painter.fillRect(picture.rect(), QColor(0, 0, 0, 90));
    const QPixmap window = dialog.grab();
    // Centred: for a 1024 by 720 screen and a 600 by 400 dialog, the dialog is drawn at (212,
    // 160).
    painter.drawPixmap((screen.width() - dialog.width()) / 2, (screen.height() - dialog.height()) / 2, window);
    painter.end();
    QVERIFY(picture.save(ScreenshotPath(name)));
    // Puts the window back to its design size for the grabs and checks that follow.
    main.resize(TfrmMAIN::kDesignClientSize);
}

} // namespace

// Each test starts its own kiosk, stick and bank tool, so no state passes between tests.
class TestUsbUpdate final : public QObject
{
    Q_OBJECT

    // A kiosk with a 20-line bank, a stick with a spreadsheet, a CSV one level
    // down and files the tool cannot read, and the panel's password set.
    struct Kiosk
    {
        // The members are destroyed in reverse order: the step and its socket first, the fixture
        // last. The fixture owns the FolderMedia that media points at.
        MainWindowFixture fixture;
        FakeBankTool tool;
        QTemporaryDir stick;
        FolderMedia* media = nullptr;
        QString socketPath;
        std::unique_ptr<FakeStep> step;

        // kioskSession selects the step's socket instead of running the bank tool. The stick holds
        // the two files the listing shows, plus files it must pass over: a PDF, the "._" and "~$"
        // companions of the workbook, a CSV two folders down, and a link. The workbook is four
        // bytes only, which the real check cannot read as a workbook.
        explicit Kiosk(bool kioskSession = false)
        {
            fixture.writeBank(Bank(20));
            fixture.writeSettings("[system]\nEnterNeedPass=1\npass=x\n");
            WriteAll(stickPath(QString::fromUtf8("2026 春季 题库.xlsx")), QByteArray("PK\x03\x04", 4));
            WriteAll(stickPath(QString::fromUtf8("补充/第二批 題目.csv")), OperatorCsv());
            WriteAll(stickPath(QString::fromUtf8("说明.pdf")), "%PDF-1.7");
            WriteAll(stickPath(QString::fromUtf8("._2026 春季 题库.xlsx")), "AppleDouble");
            WriteAll(stickPath(QString::fromUtf8("~$2026 春季 题库.xlsx")), "lock");
            WriteAll(stickPath(QString::fromUtf8("补充/更深/不列出.csv")), OperatorCsv());
            // A link on the stick to a file elsewhere is not the stick's.
            WriteAll(QDir(stick.path()).filePath(QStringLiteral("elsewhere.txt")), "not on the stick");
            // elsewhere.txt lies in the stick's temporary root, outside U盘, so the link leads off
            // the stick.
            QFile::link(QDir(stick.path()).filePath(QStringLiteral("elsewhere.txt")),
                        stickPath(QStringLiteral("link.txt")));
            auto fake = std::make_unique<FolderMedia>();
            fake->folders = {stickFolder()};
            media = fake.get();
            // The fixture takes ownership; media stays a pointer the tests use to change the
            // folders and read the scan count.
            fixture.options.removableMedia = std::move(fake);
            fixture.options.bankTool = tool.program();
            fixture.options.kioskSession = kioskSession;
            if (kioskSession) {
                // A socket beside the temporary folder, named with the process's id, so two runs
                // at once listen on different paths. The environment variable is how the quiz
                // finds the step.
                socketPath =
                    QDir(stick.path())
                        .filePath(QStringLiteral("../step-") + QString::number(QCoreApplication::applicationPid()));
                socketPath = QFileInfo(socketPath).absoluteFilePath();
                qputenv("MUHE_BANK_UPDATE_SOCKET", socketPath.toUtf8());
                step = std::make_unique<FakeStep>(socketPath);
            }
            // The fake pack prints the summary the real tool prints for OperatorCsv() and exits 1
            // as the real tool does, so the desktop's update reads the same outcome from either.
            tool.set(QStringLiteral("pack.out"), kCsvPackSummary);
            tool.set(QStringLiteral("pack.status"), "1");
            tool.set(QStringLiteral("restore.out"), "restored\n");
        }
        // A desktop Kiosk made later in the same run must not find a step through a stale
        // variable.
        ~Kiosk() { qunsetenv("MUHE_BANK_UPDATE_SOCKET"); }

        // The stick's folder carries its label, as the automounter names it.
        QString stickFolder() const { return QDir(stick.path()).filePath(QString::fromUtf8("U盘")); }
        QString stickPath(const QString& relative) const { return QDir(stickFolder()).filePath(relative); }
        // The operator's CSV, which the real check finds 12 questions in.
        QString csvPath() const { return stickPath(QString::fromUtf8("补充/第二批 題目.csv")); }
        // A file in the fixture's bank folder, such as dict.dat or dict.dat.previous.
        QString bankPath(const QString& name) const { return fixture.appPath(QStringLiteral("data/") + name); }
        // The update dialog the panel owns. The same window serves the files, the check, the write
        // and the restore.
        TfrmUsbUpdate& dialog() const { return *fixture.manage->frmUsbUpdate; }

        // Opens the panel with Ctrl+S and the password, runs inPanel in it, and closes
        // it unless inPanel did.
        void inPanel(const std::function<void(TfrmManage&)>& inPanel)
        {
            // The password and the modal handler are set up before Ctrl+S, because the panel's
            // loop runs inside keyClick and would block a test that registered them afterwards.
            // inPanel runs within that loop.
            fixture.typePasswordNext(QStringLiteral("x"));
            fixture.whileModal(fixture.manage.get(), [this, inPanel] {
                inPanel(*fixture.manage);
                if (fixture.manage->isVisible())
                    fixture.manage->btnClose->click();
            });
            QTest::keyClick(fixture.main.get(), Qt::Key_S, Qt::ControlModifier);
        }

        // In the panel: presses "从U盘更新题库" and runs inDialog in the dialog's loop;
        // closes the dialog unless inDialog did or a write left it waiting.
        void inUpdateDialog(TfrmManage& panel, const std::function<void(TfrmUsbUpdate&)>& inDialog)
        {
            // The handler is registered before the click for the same reason as in inPanel.
            // Listing ends when btnRescan is enabled again. A dialog still open afterwards is
            // closed through the result page's close button when that shows, else by reject().
            TfrmUsbUpdate& window = dialog();
            fixture.whileModal(&window, [&window, inDialog] {
                // The stick's files are listed on a thread of their own.
                QTRY_VERIFY(window.btnRescan->isEnabled());
                inDialog(window);
                if (window.isVisible())
                    window.btnResultClose->isVisible() ? window.btnResultClose->click() : window.reject();
            });
            // btnUsbUpdate must be enabled; a folder the user cannot write greys it.
            QVERIFY(panel.btnUsbUpdate->isEnabled());
            QTest::mouseClick(panel.btnUsbUpdate, Qt::LeftButton);
        }

        // Taps the file whose shown name ends in name and waits for the check's summary.
        static void checkFile(TfrmUsbUpdate& window, const QString& name, Page expected = SummaryPage)
        {
            // The loop does not stop at a match, so when several shown names end in name, the last
            // one is picked.
            QTreeWidgetItem* picked = nullptr;
            for (int i = 0; i < window.lstFiles->topLevelItemCount(); ++i) {
                if (window.lstFiles->topLevelItem(i)->text(0).endsWith(name))
                    picked = window.lstFiles->topLevelItem(i);
            }
            QVERIFY2(picked, qPrintable(name));
            // The click lands on the centre of the row's rectangle in the viewport, as an
            // operator's tap would.
            const QRect box = window.lstFiles->visualItemRect(picked);
            QTest::mouseClick(window.lstFiles->viewport(), Qt::LeftButton, {}, box.center());
            // The check runs in a process of its own, so the busy page must show at once after the
            // click, before the check's outcome arrives.
            QCOMPARE(window.stkPages->currentIndex(), int(BusyPage));
            QVERIFY(window.barBusy->isVisible());
            // expected is SummaryPage for a check that ends, and ResultPage for one that fails, as
            // for a file removed in the meantime.
            QTRY_COMPARE(window.stkPages->currentIndex(), int(expected));
        }
    };

private Q_SLOTS:
    // The rows pin the summary's format. usable, left-out and scrolls must come in that order.
    // Counts are non-negative numbers, including pictures. reason=<place><tab><message> lines may
    // follow, CR LF ends lines as well, and only the first five reasons are kept. Output with no
    // such keys is no summary.
    void parsesTheCheckSummary_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("usable");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<int>("scrolls");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<QStringList>("reasons");
        QTest::newRow("clean") << QByteArray("usable=480\nleft-out=0\nscrolls=0\npictures=0\n") << true << 480 << 0 << 0
                               << 0 << QStringList{};
        QTest::newRow("reasons, CRLF") << QByteArray("usable=3\r\nleft-out=2\r\nscrolls=1\r\npictures=2\r\n"
                                                     "reason=C12\tno right answer\r\n"
                                                     "reason=12 (line 14)\t字段里有“■”\r\n")
                                       << true << 3 << 2 << 1 << 2
                                       << QStringList{QStringLiteral("C12|no right answer"),
                                                      QString::fromUtf8("12 (line 14)|字段里有“■”")};
        // Seven reasons, of which the expected list keeps the first five in their order.
        QByteArray many = "usable=0\nleft-out=9\nscrolls=0\npictures=0\n";
        for (int i = 1; i <= 7; ++i)
            many += "reason=" + QByteArray::number(i) + "\tbad\n";
        QTest::newRow("at most five reasons")
            << many << true << 0 << 9 << 0 << 0
            << QStringList{QStringLiteral("1|bad"), QStringLiteral("2|bad"), QStringLiteral("3|bad"),
                           QStringLiteral("4|bad"), QStringLiteral("5|bad")};
        QTest::newRow("no scrolls line") << QByteArray("usable=3\nleft-out=0\n") << false << 0 << 0 << 0 << 0
                                         << QStringList{};
        QTest::newRow("out of order") << QByteArray("left-out=0\nusable=3\nscrolls=0\n") << false << 0 << 0 << 0 << 0
                                      << QStringList{};
        QTest::newRow("not a count") << QByteArray("usable=-1\nleft-out=0\nscrolls=0\n") << false << 0 << 0 << 0 << 0
                                     << QStringList{};
        QTest::newRow("pictures not a count") << QByteArray("usable=3\nleft-out=0\nscrolls=0\npictures=x\n") << false
                                              << 0 << 0 << 0 << 0 << QStringList{};
        QTest::newRow("an older tool's report")
            << QByteArray("12 errors, 3 warnings\n") << false << 0 << 0 << 0 << 0 << QStringList{};
    }

    void parsesTheCheckSummary()
    {
        // An invalid row checks only that there is no summary; its other columns are never
        // fetched.
        QFETCH(QByteArray, output);
        QFETCH(bool, valid);
        const std::optional<CheckSummary> summary = ParseCheckSummary(output);
        QCOMPARE(summary.has_value(), valid);
        if (!valid)
            return;
        QFETCH(int, usable);
        QFETCH(int, leftOut);
        QFETCH(int, scrolls);
        QFETCH(int, pictures);
        QFETCH(QStringList, reasons);
        QCOMPARE(summary->usable, usable);
        QCOMPARE(summary->leftOut, leftOut);
        QCOMPARE(summary->scrolls, scrolls);
        QCOMPARE(summary->pictures, pictures);
        // Joining place and message with "|" lets one list comparison cover both fields and their
        // order.
        QStringList got;
        for (const LeftOutReason& reason : summary->reasons)
            got << reason.place + QLatin1Char('|') + reason.message;
        QCOMPARE(got, reasons);
    }

    void parsesThePackSummaryAndTheStepsAnswers()
    {
        // A pack summary without its packed line is none.
        QVERIFY(!ParsePackSummary("left-out=3\n"));
        const std::optional<PackSummary> pack =
            ParsePackSummary("packed=12\nleft-out=3\npictures=7\npicture-files=5\n");
        QVERIFY(pack);
        QCOMPARE(pack->packed, 12);
        QCOMPARE(pack->leftOut, 3);
        QCOMPARE(pack->pictures, 7);
        QCOMPARE(pack->pictureFiles, 5);

        // A step's progress line is "progress " followed by the text to show; "ok restored" is not
        // one.
        QCOMPARE(ParseStepProgress("progress 正在读取"), std::optional<QString>(QString::fromUtf8("正在读取")));
        QVERIFY(!ParseStepProgress("ok restored"));
        // A packed answer must carry all four counts in this order; the wrong lines below show
        // that fewer, an empty count, or more words are none.
        const std::optional<StepAnswer> packed =
            ParseStepAnswer("ok packed=480 left-out=2 pictures=37 picture-files=30");
        QVERIFY(packed && packed->kind == StepAnswer::Kind::Packed);
        QCOMPARE(packed->pack.packed, 480);
        QCOMPARE(packed->pack.leftOut, 2);
        QCOMPARE(packed->pack.pictures, 37);
        QCOMPARE(packed->pack.pictureFiles, 30);
        QVERIFY(ParseStepAnswer("ok restored")->kind == StepAnswer::Kind::Restored);
        // After "error", the first word is the code and the rest is kept as the detail.
        const std::optional<StepAnswer> full =
            ParseStepAnswer("error no-space writing /var/lib/muhe-quiz/data: No space");
        QVERIFY(full && full->kind == StepAnswer::Kind::Error);
        QVERIFY(full->error == UpdateError::NoSpace);
        QCOMPARE(full->detail, QStringLiteral("writing /var/lib/muhe-quiz/data: No space"));
        // A code the quiz does not know is taken as Failed, so a newer step still gives an answer.
        QVERIFY(ParseStepAnswer("error something-new")->error == UpdateError::Failed);
        // Strictly the step's line: an answer without the pictures, or with more, is none.
        for (const char* wrong :
             {"ok", "ok packed=x left-out=1 pictures=0", "ok packed=1 left-out=0",
              "ok packed=1 left-out=0 pictures=", "ok packed=1 left-out=0 pictures=2",
              "ok packed=1 left-out=0 pictures=2 picture-files=1 more", "okay restored", "progress 1", ""})
            QVERIFY2(!ParseStepAnswer(wrong), wrong);
        // Every code the step and the tool may give converts to its error and back to the same
        // text.
        for (const char* code : {"bad-request", "not-removable", "unreadable", "too-large", "no-questions", "no-space",
                                 "no-previous", "busy", "failed"})
            QCOMPARE(UpdateErrorCode(UpdateErrorFromCode(QLatin1String(code))), code);
        // The tool's failure is its error= line; a key of a newer tool is a failure all the same.
        QCOMPARE(ParseToolFailure("error=no-space\n"), std::optional<UpdateError>(UpdateError::NoSpace));
        QCOMPARE(ParseToolFailure("error=something-new"), std::optional<UpdateError>(UpdateError::Failed));
        QVERIFY(!ParseToolFailure("packed=1\nleft-out=0\n"));
        QVERIFY(!ParseToolFailure(""));

        // A plain number is a CSV row; "N (line M)" adds the file's line; a cell name such as C12
        // is a workbook's cell.
        QCOMPARE(DescribePlace(QStringLiteral("12")), QString::fromUtf8("第 12 行"));
        QCOMPARE(DescribePlace(QStringLiteral("12 (line 14)")), QString::fromUtf8("第 12 行（文件第 14 行）"));
        QCOMPARE(DescribePlace(QStringLiteral("C12")), QString::fromUtf8("单元格 C12"));
    }

    // The real bank tool of this tree against each condition the panel meets, read
    // as the check and the desktop's update read it: by the status and the key,
    // through the one parser of its output, never by its words.
    void readsTheRealToolsOutcomes()
    {
        // Everything lives in one temporary folder, so paths with blanks and Chinese characters
        // reach the real tool as an operator's would.
        QTemporaryDir work;
        const QDir dir(work.path());
        const QString tool = QStringLiteral(MUHE_BANK_BINARY);
        const QString csv = dir.filePath(QString::fromUtf8("第二批 題目.csv"));
        WriteAll(csv, OperatorCsv());
        const QString header = dir.filePath(QStringLiteral("header.csv"));
        WriteAll(header, "\xEF\xBB\xBF题目,选项A,选项B,答案\r\n");
        // Past the input limit by its size alone; sparse, it takes no room.
        const QString huge = dir.filePath(QStringLiteral("huge.csv"));
        // An empty file enlarged to 300 << 20 = 314,572,800 bytes; the file system leaves the hole
        // unallocated.
        WriteAll(huge, {});
        QVERIFY(QFile::resize(huge, qint64{300} << 20));
        const QString bank = dir.filePath(QStringLiteral("data"));
        const QString fresh = dir.filePath(QStringLiteral("fresh"));
        // Written without keeping a previous bank. fresh is never packed into, so its restore has
        // nothing to go back to.
        for (const QString& folder : {bank, fresh})
            muhe::WriteBankFiles(folder.toStdString(),
                                 muhe::BuildBankFiles(muhe::JoinBankLines(Bank(20)), "fixture-key-0123"));
        const QString fullDisk = dir.filePath(QStringLiteral("muhe-bank-on-a-full-disk"));
        // The wrapper sets $out from the arguments itself, because the snippet OnFullDisk returns
        // expects it.
        WriteAll(fullDisk,
                 "#!/bin/sh\nout=; prev=\nfor a in \"$@\"; do [ \"$prev\" = --out ] && out=$a; prev=$a; done\n" +
                     OnFullDisk(MUHE_BANK_BINARY));
        QFile(fullDisk).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);

        // A run that does not end within 60 seconds gives a default ToolRun, whose checks below
        // then fail.
        const auto runTool = [](const QString& program, const QStringList& arguments) {
            ToolProcess process(program);
            QSignalSpy done(&process, &ToolProcess::done);
            process.start(arguments);
            return done.wait(60000) ? done.takeFirst().at(0).value<ToolRun>() : ToolRun{};
        };
        // The check, as the panel runs it.
        const ToolRun checked = runTool(tool, {QStringLiteral("check"), csv, QStringLiteral("--summary")});
        // The left-out row gives status 1 with a full summary and no error= line, so the panel
        // shows it as a summary and not as a failure.
        QCOMPARE(checked.exitCode, 1);
        const std::optional<CheckSummary> summary = ParseCheckSummary(checked.output);
        QVERIFY2(summary, checked.output.constData());
        QCOMPARE(summary->usable, 12);
        QCOMPARE(summary->leftOut, 1);
        QCOMPARE(summary->pictures, 0);
        QVERIFY(!ParseToolFailure(checked.output));
        // A CSV that names pictures beside it: the check and the pack count them.
        const QString signsFolder = dir.filePath(QStringLiteral("signs"));
        WriteSignsCsv(signsFolder);
        const QString signs = QDir(signsFolder).filePath(QString::fromUtf8("标志.csv"));
        const ToolRun signsChecked = runTool(tool, {QStringLiteral("check"), signs, QStringLiteral("--summary")});
        const std::optional<CheckSummary> signsSummary = ParseCheckSummary(signsChecked.output);
        QVERIFY2(signsSummary, signsChecked.output.constData());
        QCOMPARE(signsSummary->usable, 2);
        QCOMPARE(signsSummary->pictures, 2);
        {
            const QString signsBank = dir.filePath(QStringLiteral("signs-bank"));
            muhe::WriteBankFiles(signsBank.toStdString(),
                                 muhe::BuildBankFiles(muhe::JoinBankLines(Bank(20)), "fixture-key-0123"));
            // The pictures folder of the new bank holds the two picture files the pack counted.
            ToolBankUpdate update(tool, signsBank);
            QSignalSpy finished(&update, &BankUpdate::finished);
            update.pack(signsFolder, signs);
            QVERIFY(finished.wait(60000));
            const UpdateResult result = finished.takeFirst().at(0).value<UpdateResult>();
            QVERIFY2(result.ok, qPrintable(result.detail));
            QCOMPARE(result.pack.packed, 2);
            QCOMPARE(result.pack.leftOut, 1);
            QCOMPARE(result.pack.pictures, 2);
            QCOMPARE(result.pack.pictureFiles, 2);
            QCOMPARE(QDir(signsBank + QStringLiteral("/pictures")).entryList(QDir::Files).size(), 2);
        }
        const ToolRun missing = runTool(
            tool, {QStringLiteral("check"), dir.filePath(QStringLiteral("nowhere.csv")), QStringLiteral("--summary")});
        // A missing file is status 3 and an error=unreadable line, with no summary.
        QCOMPARE(missing.exitCode, 3);
        QVERIFY(!ParseCheckSummary(missing.output));
        QCOMPARE(ParseToolFailure(missing.output), std::optional<UpdateError>(UpdateError::Unreadable));
        // The pack the fake tool of the other cases plays.
        const ToolRun packed = runTool(tool, {QStringLiteral("pack"), csv, QStringLiteral("--out"),
                                              dir.filePath(QStringLiteral("scratch")), QStringLiteral("--skip-bad"),
                                              QStringLiteral("--summary")});
        // Holds kCsvPackSummary and the fake's status of 1 to what the real tool does.
        QCOMPARE(packed.exitCode, 1);
        QCOMPARE(packed.output, kCsvPackSummary);

        // The writes, as the desktop's update runs them, in this order.
        const bool canFill = CanFillADisk();
        // The cases run in order. The pack keeps the bank it replaces, which the restore that
        // follows needs. error is compared only where ok is false; on the two good rows it is
        // filler.
        const struct
        {
            const char* name;
            QString program;
            QString folder;
            QString file; // empty: a restore
            bool holdFolder;
            bool ok;
            UpdateError error;
        } cases[] = {
            {"packed", tool, bank, csv, false, true, UpdateError::Failed},
            {"restored", tool, bank, {}, false, true, UpdateError::Failed},
            {"no kept bank", tool, fresh, {}, false, false, UpdateError::NoPrevious},
            {"a missing file", tool, bank, dir.filePath(QStringLiteral("nowhere.csv")), false, false,
             UpdateError::Unreadable},
            {"a header alone", tool, bank, header, false, false, UpdateError::NoQuestions},
            {"a file too large", tool, bank, huge, false, false, UpdateError::TooLarge},
            {"another run writes", tool, bank, csv, true, false, UpdateError::Busy},
            {"a full disk", fullDisk, bank, csv, false, false, UpdateError::NoSpace},
        };
        for (const auto& c : cases) {
            // Where the probe says no full tmpfs can be mounted, the full-disk case is skipped
            // with a warning instead of failing.
            if (c.program == fullDisk && !canFill) {
                qWarning("%s: skipped, no mount namespace for a full tmpfs here", c.name);
                continue;
            }
            const QByteArray folderName = QFile::encodeName(c.folder);
            // An exclusive flock on the bank folder plays another run of the tool writing there;
            // the tool's own lock then conflicts and it answers busy.
            const int held = c.holdFolder ? ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
            QVERIFY(!c.holdFolder || (held >= 0 && ::flock(held, LOCK_EX) == 0));
            ToolBankUpdate update(c.program, c.folder);
            QSignalSpy finished(&update, &BankUpdate::finished);
            if (c.file.isEmpty())
                update.restore();
            else
                update.pack(dir.path(), c.file);
            QVERIFY2(finished.wait(60000), c.name);
            // The lock is released once the run has ended and before the result is read, so the
            // next case finds the folder free.
            if (held >= 0)
                ::close(held);
            const UpdateResult result = finished.takeFirst().at(0).value<UpdateResult>();
            QVERIFY2(result.ok == c.ok, qPrintable(QLatin1String(c.name) + QStringLiteral(": ") + result.detail));
            if (!c.ok)
                QVERIFY2(result.error == c.error, qPrintable(QLatin1String(c.name) + QStringLiteral(": ") +
                                                             QLatin1String(UpdateErrorCode(result.error))));
        }
    }

    void findsTheSticks()
    {
        // Mount points are escaped as the kernel writes them; a stick's label has blanks.
        const QByteArray mountInfo =
            "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
            "40 22 8:17 / /media/muhe-kiosk/U\\040DISK rw,nosuid,nodev shared:2 - vfat /dev/sdb1 ro\n"
            "41 22 8:33 / /run/media/operator/STICK ro shared:3 - exfat /dev/sdc1 ro\n"
            "42 22 0:5 / /media rw shared:4 - tmpfs tmpfs rw\n"
            "43 22 0:6 / /mediafiles rw shared:5 - tmpfs tmpfs rw\n";
        QCOMPARE(MediaMountPoints(mountInfo), (QStringList{QStringLiteral("/media/muhe-kiosk/U DISK"),
                                                           QStringLiteral("/run/media/operator/STICK")}));

        // Five filesystems in, and the two kept come out in their input order.
        std::vector<UDisksFilesystem> all(5);
        all[0] = {QStringLiteral("/usb"), false, true, false, false, {}};
        all[1] = {QStringLiteral("/sdcard"), true, false, false, false, {QStringLiteral("/media/x/CARD")}};
        all[2] = {QStringLiteral("/system-disk"), false, false, false, false, {QStringLiteral("/")}};
        all[3] = {QStringLiteral("/usb-ignored"), true, true, true, false, {}};
        all[4] = {QStringLiteral("/usb-system"), true, true, false, true, {}};
        QStringList sticks;
        for (const UDisksFilesystem& filesystem : StickFilesystems(all))
            sticks << filesystem.objectPath;
        QCOMPARE(sticks, (QStringList{QStringLiteral("/usb"), QStringLiteral("/sdcard")}));
    }

    void listsTheFilesTheToolReads()
    {
        // Of everything on the Kiosk's stick, only the workbook and the CSV one folder down are
        // listed. Each shown name starts with the stick folder's label.
        Kiosk kiosk;
        const StickListing listing = ListBankInputs({kiosk.stickFolder()});
        QVERIFY(!listing.stoppedEarly);
        const std::vector<StickFile>& files = listing.files;
        const QString label = QString::fromUtf8("U盘");
        QStringList names;
        for (const StickFile& file : files)
            names << file.shownName;
        QCOMPARE(names, (QStringList{label + QString::fromUtf8("/2026 春季 题库.xlsx"),
                                     label + QString::fromUtf8("/补充/第二批 題目.csv")}));
        QCOMPARE(files[1].size, OperatorCsv().size());
        QVERIFY(files[1].modified.isValid());
        // Extensions are matched without regard to case. .xls and .docx, names with no extension,
        // and the "~$" and "._" companions are not bank inputs.
        for (const char* name : {"a.XLSX", "a.tsv", "a.txt", "a.gift", "a.aiken", "a.csv"})
            QVERIFY2(IsBankInput(QLatin1String(name)), name);
        for (const char* name : {"a.xls", "a.docx", "~$a.xlsx", "._a.csv", "a"})
            QVERIFY2(!IsBankInput(QLatin1String(name)), name);
    }

    // A stick of many entries: the listing looks at so many and says it stopped.
    void boundsTheListing()
    {
        QTemporaryDir stick;
        const QDir top(stick.path());
        WriteAll(top.filePath(QString::fromUtf8("题库.csv")), OperatorCsv());
        WriteAll(top.filePath(QString::fromUtf8("补充/第二批.csv")), OperatorCsv());
        WriteAll(top.filePath(QString::fromUtf8("补充/更深/不列出.csv")), OperatorCsv());
        // The second number bounds how far down the listing goes. 0 keeps to the top folder and 1
        // goes one folder down, which is why 更深/不列出.csv is never listed.
        StickListing listing = ListBankInputs({stick.path()}, {4, 1});
        QVERIFY(!listing.stoppedEarly);
        QCOMPARE(listing.files.size(), std::size_t{2});
        // The top first: its file is found before the folder below takes the entries.
        listing = ListBankInputs({stick.path()}, {2, 1});
        QVERIFY(listing.stoppedEarly);
        QCOMPARE(listing.files.size(), std::size_t{1});
        listing = ListBankInputs({stick.path()}, {100, 0});
        QVERIFY(!listing.stoppedEarly);
        QCOMPARE(listing.files.size(), std::size_t{1});
        QVERIFY(listing.files[0].shownName.endsWith(QString::fromUtf8("/题库.csv")));
    }

    // The window lists off its own thread, stops at its bound, tells the operator,
    // and logs the stick's names escaped.
    void listsAStickOfManyEntriesOffTheWindowsThread()
    {
        Kiosk kiosk;
        const QString crowded = kiosk.stickPath(QString::fromUtf8("照片"));
        QVERIFY(QDir().mkpath(crowded));
        // Exactly as many files in one folder as the default entry bound, so the listing stops
        // before it has seen the whole stick.
        for (int i = 0; i < StickListingLimits{}.entries; ++i)
            WriteAll(QDir(crowded).filePath(QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0'))), "");
        // A newline and a right-to-left override in file names, to check that the log escapes
        // them.
        WriteAll(kiosk.stickPath(QString::fromUtf8("第三批\n2026-01-01 forged.csv")), OperatorCsv());
        WriteAll(kiosk.stickPath(QString::fromUtf8("photo\u202Egpj.csv")), OperatorCsv());
        kiosk.fixture.start();
        QString busy, status;
        int itemsAtOnce = -1;
        kiosk.inPanel([&](TfrmManage& panel) {
            kiosk.inUpdateDialog(panel, [&](TfrmUsbUpdate& dialog) {
                QTest::mouseClick(dialog.btnRescan, Qt::LeftButton);
                // Read right after the click, while the listing runs off the window's thread: the
                // status tells the operator to wait and the old list is already empty.
                busy = dialog.lblFilesStatus->text();
                itemsAtOnce = dialog.lstFiles->topLevelItemCount();
                QTRY_VERIFY(dialog.btnRescan->isEnabled());
                status = dialog.lblFilesStatus->text();
                SaveOverScreen(*kiosk.fixture.main, dialog, {1024, 720},
                               QStringLiteral("usb-update-files-stopped-early-1024x720.png"));
            });
        });
        QCOMPARE(busy, QString::fromUtf8("正在查找U盘……"));
        QCOMPARE(itemsAtOnce, 0);
        QVERIFY2(status.endsWith(QString::fromUtf8("\nU盘上的文件太多，只看了一部分，可能有题库文件没有列出。"
                                                   "请把题库文件放在U盘最上层。")),
                 qPrintable(status));
        std::string logged;
        // The last log line that reports the drives is the one the rescan wrote.
        for (const std::string& line : kiosk.fixture.fakes.log.lines) {
            if (line.rfind("removable media: 1 drive", 0) == 0)
                logged = line;
        }
        QVERIFY2(logged.find("U盘/第三批\\n2026-01-01 forged.csv") != std::string::npos, logged.c_str());
        QVERIFY2(logged.find("U盘/photo\\u202Egpj.csv") != std::string::npos, logged.c_str());
        // The names appear escaped and never raw, so a name cannot start a new log line or reverse
        // the text around it.
        QVERIFY2(logged.find('\n') == std::string::npos && logged.find("\u202E") == std::string::npos, logged.c_str());
        QVERIFY2(logged.find("; the listing stopped early: too many entries on the drives") != std::string::npos,
                 logged.c_str());
    }

    // The desktop: pick, check, use; the bank tool writes, the quiz reloads, and
    // the start screen counts the new bank.
    void importsFromAStick()
    {
        Kiosk kiosk;
        // The fake pack will copy a 12-line bank over the 20-line one.
        kiosk.tool.setNewBank(Bank(12));
        // The check's --screen argument comes from this size, 1024x720.
        kiosk.fixture.fakes.screen.screenSize = {1024, 720};
        kiosk.fixture.start();
        TfrmMAIN& window = *kiosk.fixture.main;
        QCOMPARE(window.lblTotalQuestionCount->caption(), Gb("（题库数量：20）"));
        QCOMPARE(kiosk.media->scans, 0); // nothing is looked at before the operator asks
        QString filesStatus, summary, reasons;
        kiosk.inPanel([&](TfrmManage& panel) {
            QVERIFY(!panel.btnRestore->isEnabled()); // no previous bank yet
            // The panel fits on a 720-pixel screen.
            QVERIFY(panel.height() <= 720);
            QVERIFY(panel.grab().save(ScreenshotPath(QStringLiteral("operator-panel-usb.png"))));
            kiosk.inUpdateDialog(panel, [&](TfrmUsbUpdate& dialog) {
                QCOMPARE(kiosk.media->scans, 1);
                QCOMPARE(dialog.stkPages->currentIndex(), int(FilesPage));
                QCOMPARE(dialog.lstFiles->topLevelItemCount(), 2);
                filesStatus = dialog.lblFilesStatus->text();
                SaveOverScreen(window, dialog, {1024, 720}, QStringLiteral("usb-update-files-1024x720.png"));
                SaveOverScreen(window, dialog, {1920, 1080}, QStringLiteral("usb-update-files-1920x1080.png"));
                Kiosk::checkFile(dialog, QString::fromUtf8("第二批 題目.csv"));
                summary = dialog.lblSummary->text();
                reasons = dialog.lblReasons->text();
                QVERIFY(dialog.btnUse->isEnabled());
                SaveOverScreen(window, dialog, {1024, 720}, QStringLiteral("usb-update-summary-1024x720.png"));
                SaveOverScreen(window, dialog, {1920, 1080}, QStringLiteral("usb-update-summary-1920x1080.png"));
                QTest::mouseClick(dialog.btnUse, Qt::LeftButton);
                // isWriting() and the busy page at once after the click: the write runs in a
                // process, and the dialog closes itself when the reload is done.
                QVERIFY(dialog.isWriting());
                QCOMPARE(dialog.stkPages->currentIndex(), int(BusyPage));
                QVERIFY(dialog.grab().save(ScreenshotPath(QStringLiteral("usb-update-writing.png"))));
                QTRY_VERIFY(!dialog.isVisible());
            });
            QVERIFY(!panel.isVisible()); // back to the start screen
        });
        QCOMPARE(filesStatus, QString::fromUtf8("找到 2 个题库文件。点一下要导入的文件，先检查，再决定是否使用。"));
        QVERIFY2(summary.contains(QString::fromUtf8("可以使用的题目：12 题")), qPrintable(summary));
        QVERIFY(summary.contains(QString::fromUtf8("不能使用、将被略过的行：1 行")));
        QVERIFY(summary.contains(QString::fromUtf8("在这台屏幕（1024 x 720）上需要滚动才能看全的题目：0 题")));
        // The tool's reasons come in Chinese, whatever the kiosk's locale.
        QCOMPARE(reasons,
                 QString::fromUtf8("略过的行：\n第 14 行，题目（A14）：无法显示：需要三个字段：题目■选项■答案"));
        const QString csv = kiosk.stickPath(QString::fromUtf8("补充/第二批 題目.csv"));
        // The check asks to fix, simplify and measure against the screen at zoom 100. The pack
        // writes into the bank folder, keeps the previous bank and skips bad rows.
        QCOMPARE(kiosk.tool.arguments(QStringLiteral("check")),
                 (QStringList{QStringLiteral("check"), csv, QStringLiteral("--fix"), QStringLiteral("--simplify"),
                              QStringLiteral("--screen"), QStringLiteral("1024x720"), QStringLiteral("--zoom"),
                              QStringLiteral("100"), QStringLiteral("--summary")}));
        QCOMPARE(kiosk.tool.arguments(QStringLiteral("pack")),
                 (QStringList{QStringLiteral("pack"), csv, QStringLiteral("--out"),
                              kiosk.fixture.appPath(QStringLiteral("data")), QStringLiteral("--skip-bad"),
                              QStringLiteral("--fix"), QStringLiteral("--simplify"), QStringLiteral("--keep-previous"),
                              QStringLiteral("--summary")}));
        QVERIFY(!window.isOnQuizScreen());
        QCOMPARE(kiosk.fixture.flow->bank().lines().size(), std::size_t{12});
        QCOMPARE(window.lblTotalQuestionCount->caption(), Gb("（题库数量：12）"));
        // The left-out count comes from the pack's summary; the fake prints the real tool's for
        // OperatorCsv().
        QVERIFY(kiosk.fixture.fakes.log.has("bank import from the operator panel (运行管理): \"" + csv.toStdString() +
                                            "\", 12 questions taken, 1 left out"));
        QVERIFY(kiosk.fixture.fakes.log.has("bank reloaded: 12 lines"));
        // What was offered and what the check found, before anything was written.
        QVERIFY(kiosk.fixture.fakes.log.has("removable media: 1 drive, 2 bank files: U盘/2026 春季 题库.xlsx, "
                                            "U盘/补充/第二批 題目.csv"));
        QVERIFY(kiosk.fixture.fakes.log.has("bank check from the operator panel (运行管理): \"" + csv.toStdString() +
                                            "\": 12 questions can be used, 1 left out"));
        // The start screen counts the new bank, until a test starts.
        QVERIFY(window.lblTotalQuestionCount->isVisible());
        QVERIFY(window.grab().save(ScreenshotPath(QStringLiteral("usb-update-start-screen-1024x720.png"))));
        // A test plays from the new bank.
        window.btnStart->click();
        // The new bank plays: one right choice makes the right count 1.
        kiosk.fixture.tap(Choose(window, true));
        QCOMPARE(window.lblRightCount->caption(), std::string("1"));
        window.btnRestart->click();
        // Back on the start screen after the test, the bank's count is hidden.
        QVERIFY(!window.isOnQuizScreen());
        QVERIFY(!window.lblTotalQuestionCount->isVisible());
    }

    // The check's summary says how many of the usable questions show a picture.
    void showsThePicturesTheCheckFound()
    {
        // The check runs the real tool even with the fake, so the picture count shown is the real
        // one.
        Kiosk kiosk;
        WriteSignsCsv(kiosk.stickPath(QString::fromUtf8("图片题")));
        kiosk.fixture.start();
        QString summary;
        kiosk.inPanel([&](TfrmManage& panel) {
            kiosk.inUpdateDialog(panel, [&](TfrmUsbUpdate& dialog) {
                Kiosk::checkFile(dialog, QString::fromUtf8("标志.csv"));
                summary = dialog.lblSummary->text();
                SaveOverScreen(*kiosk.fixture.main, dialog, {1024, 720},
                               QStringLiteral("usb-update-summary-pictures-1024x720.png"));
            });
        });
        QVERIFY2(summary.contains(QString::fromUtf8("可以使用的题目：2 题")), qPrintable(summary));
        QVERIFY2(summary.contains(QString::fromUtf8("带图片的题目：2 题")), qPrintable(summary));
    }

    // A workbook with errors and warnings: the panel tells the first errors in Chinese,
    // each at its row and the cell named by the sheet's header, whatever the kiosk's locale.
    void tellsTheReasonsOfABadWorkbookInChinese()
    {
        Kiosk kiosk;
        // Each row's question is this text followed by its number, so the rows differ, and the
        // text is long enough to measure against the screen.
        const QString question =
            QString::fromUtf8("驾驶机动车在高速公路上遇到浓雾、能见度低于五十米时，下列哪一种做法是"
                              "正确的？请仔细阅读每一个选项后再作答。");
        QByteArray csv = "题目,选项A,选项B,选项C,选项D,正确答案,解析\n";
        const char* rows[] = {
            ",减速慢行并开启雾灯,加速驶离,鸣笛示意,随意停车,A,",
            ",减速慢行并开启雾灯,加速驶离,鸣笛示意,随意停车,E,",
            ",减速慢行并开启雾灯,减速慢行并开启雾灯,鸣笛示意,随意停车,A,",
            ",减速慢行并开启雾灯,加速驶离,鸣笛示意,随意停车,A,解析：能见度小于五十米时车速不得超过每小时二十公里",
            ",,加速驶离,鸣笛示意,随意停车,B,",
        };
        int n = 0;
        for (const char* row : rows)
            csv += (question + QString::number(++n) + QString::fromUtf8(row) + QLatin1Char('\n')).toUtf8();
        QTemporaryDir work;
        WriteAll(work.filePath(QStringLiteral("bad.csv")), csv);
        // The CSV is turned into a workbook on the stick by a Python script; the test needs that
        // script to succeed.
        QCOMPARE(QProcess::execute(QStringLiteral("python3"),
                                   {QStringLiteral(MUHE_MAKE_XLSX), work.filePath(QStringLiteral("bad.csv")),
                                    kiosk.stickPath(QString::fromUtf8("错题.xlsx"))}),
                 0);
        kiosk.fixture.start();
        QString summary, reasons;
        kiosk.inPanel([&](TfrmManage& panel) {
            kiosk.inUpdateDialog(panel, [&](TfrmUsbUpdate& dialog) {
                Kiosk::checkFile(dialog, QString::fromUtf8("错题.xlsx"));
                summary = dialog.lblSummary->text();
                reasons = dialog.lblReasons->text();
                SaveOverScreen(*kiosk.fixture.main, dialog, {1024, 720},
                               QStringLiteral("usb-update-bad-workbook-1024x720.png"));
            });
        });
        QVERIFY2(summary.contains(QString::fromUtf8("可以使用的题目：2 题")), qPrintable(summary));
        QCOMPARE(reasons,
                 QString::fromUtf8("略过的行：\n"
                                   "第 3 行，正确答案（F3）：答案 E 没有对应的选项：这道题目只有 4 个选项\n"
                                   "第 4 行，选项B（C4）：选项A和选项B相同（\"减速慢行并开启雾灯\"）：要么都算对，"
                                   "要么都不算对\n"
                                   "第 6 行，选项A（B6）：选项A为空；答题程序不会出没有第一个选项的题目"));
    }

    void saysWhatTheSticksLack_data()
    {
        QTest::addColumn<bool>("stickPlugged");
        QTest::addColumn<QString>("status");
        QTest::newRow("no stick") << false << QString::fromUtf8("没有找到U盘。请插入U盘，再按“重新查找”。");
        QTest::newRow("no file the tool reads") << true << QString::fromUtf8("U盘上没有可以导入的题库文件。");
    }

    void saysWhatTheSticksLack()
    {
        QFETCH(bool, stickPlugged);
        QFETCH(QString, status);
        Kiosk kiosk;
        QTemporaryDir otherStick;
        WriteAll(QDir(otherStick.path()).filePath(QString::fromUtf8("照片/春游.jpg")), "jpeg");
        // A stick plugged with only a photograph on it, or no stick at all.
        kiosk.media->folders = stickPlugged ? QStringList{otherStick.path()} : QStringList{};
        kiosk.fixture.start();
        QString shown;
        int items = -1;
        kiosk.inPanel([&](TfrmManage& panel) {
            kiosk.inUpdateDialog(panel, [&](TfrmUsbUpdate& dialog) {
                shown = dialog.lblFilesStatus->text();
                items = dialog.lstFiles->topLevelItemCount();
                if (!stickPlugged) {
                    // Plugged in afterwards: "重新查找" finds it.
                    kiosk.media->folders = {kiosk.stickFolder()};
                    QTest::mouseClick(dialog.btnRescan, Qt::LeftButton);
                    QTRY_COMPARE(dialog.lstFiles->topLevelItemCount(), 2);
                }
            });
        });
        // startsWith, since the status may carry more text after the sentence checked.
        QVERIFY2(shown.startsWith(status), qPrintable(shown));
        QCOMPARE(items, 0);
    }

    // A file gone before the check: the real tool's key says so.
    void saysWhyACheckCannotBeMade()
    {
        Kiosk kiosk;
        kiosk.fixture.start();
        QString result;
        kiosk.inPanel([&](TfrmManage& panel) {
            kiosk.inUpdateDialog(panel, [&](TfrmUsbUpdate& dialog) {
                // The file goes after it was listed and before it is checked, as a stick pulled
                // out in between.
                QVERIFY(QFile::remove(kiosk.csvPath()));
                Kiosk::checkFile(dialog, QString::fromUtf8("第二批 題目.csv"), ResultPage);
                result = dialog.lblResult->text();
                QVERIFY(dialog.btnResultBack->isVisible());
            });
        });
        QCOMPARE(result, QString::fromUtf8("无法检查 U盘/补充/第二批 題目.csv。\n"
                                           "读不到这个文件：U盘可能已经拔出，或者文件已经损坏。"));
        QVERIFY(kiosk.fixture.fakes.log.has("bank check from the operator panel (运行管理): \"" +
                                            kiosk.csvPath().toStdString() + "\": failed: unreadable: "));
    }

    void greysUseWhenNothingCanBeUsed()
    {
        Kiosk kiosk;
        // The Kiosk's workbook is four bytes only.
        kiosk.fixture.start(); // the stick's workbook is damaged
        QString summary;
        bool useEnabled = true;
        kiosk.inPanel([&](TfrmManage& panel) {
            kiosk.inUpdateDialog(panel, [&](TfrmUsbUpdate& dialog) {
                Kiosk::checkFile(dialog, QString::fromUtf8("2026 春季 题库.xlsx"));
                summary = dialog.lblSummary->text();
                useEnabled = dialog.btnUse->isEnabled();
                QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
                QCOMPARE(dialog.stkPages->currentIndex(), int(FilesPage));
            });
        });
        QVERIFY(!useEnabled);
        QVERIFY2(summary.contains(QString::fromUtf8("文件里没有可以使用的题目，题库不会改变。")), qPrintable(summary));
        // No pack.args file exists, so nothing was packed.
        QVERIFY(!kiosk.tool.arguments(QStringLiteral("pack")).size());
    }

    // What goes wrong on the desktop's way leaves the bank in use and says why: the
    // bank tool of this tree against each condition, or killed.
    void aFailedWriteKeepsTheBank_data()
    {
        QTest::addColumn<QByteArray>("packRun");
        QTest::addColumn<bool>("pullStick");
        QTest::addColumn<bool>("holdFolder");
        QTest::addColumn<QString>("reason");
        // Sourced as pack.run, this runs the real tool in place of the fake, with the same
        // arguments.
        const QByteArray real = "exec '" MUHE_BANK_BINARY "' \"$@\"\n";
        QTest::newRow("full disk") << OnFullDisk(MUHE_BANK_BINARY) << false << false
                                   << QString::fromUtf8("磁盘空间不足，新题库写不下。");
        QTest::newRow("stick pulled out")
            << real << true << false << QString::fromUtf8("读不到这个文件：U盘可能已经拔出，或者文件已经损坏。");
        QTest::newRow("another update under way")
            << real << false << true << QString::fromUtf8("另一个题库更新正在进行，请等它结束后再试。");
        // $$ in the sourced file is the fake script's own process, so the tool dies with no output
        // and no status.
        QTest::newRow("the tool killed") << QByteArray("kill -KILL $$\n") << false << false
                                         << QString::fromUtf8("题库更新失败。");
    }

    void aFailedWriteKeepsTheBank()
    {
        QFETCH(QByteArray, packRun);
        QFETCH(bool, pullStick);
        QFETCH(bool, holdFolder);
        QFETCH(QString, reason);
        // Where no full tmpfs can be mounted, the full-disk row is skipped.
        if (QByteArray(QTest::currentDataTag()) == "full disk" && !CanFillADisk())
            QSKIP("no mount namespace for a full tmpfs here");
        Kiosk kiosk;
        kiosk.tool.set(QStringLiteral("pack.run"), packRun);
        kiosk.fixture.start();
        const QByteArray bankBefore = ReadAll(kiosk.bankPath(QStringLiteral("dict.dat")));
        // Another run of the tool holds the folder as it writes.
        const QByteArray data = QFile::encodeName(kiosk.fixture.appPath(QStringLiteral("data")));
        // The lock is held for the whole time the panel is open, so the pack meets it.
        const int folder = holdFolder ? ::open(data.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        QVERIFY(!holdFolder || (folder >= 0 && ::flock(folder, LOCK_EX) == 0));
        QString result;
        bool mayGoBack = false;
        kiosk.inPanel([&](TfrmManage& panel) {
            kiosk.inUpdateDialog(panel, [&](TfrmUsbUpdate& dialog) {
                Kiosk::checkFile(dialog, QString::fromUtf8("第二批 題目.csv"));
                // The file goes after the check and before the write.
                if (pullStick)
                    QFile::remove(kiosk.csvPath());
                QTest::mouseClick(dialog.btnUse, Qt::LeftButton);
                QTRY_COMPARE(dialog.stkPages->currentIndex(), int(ResultPage));
                result = dialog.lblResult->text();
                mayGoBack = dialog.btnResultBack->isVisible();
                if (pullStick)
                    SaveOverScreen(*kiosk.fixture.main, dialog, {1024, 720},
                                   QStringLiteral("usb-update-failed-1024x720.png"));
                if (QByteArray(QTest::currentDataTag()) == "full disk")
                    SaveOverScreen(*kiosk.fixture.main, dialog, {1024, 720},
                                   QStringLiteral("usb-update-full-disk-1024x720.png"));
            });
            QVERIFY(panel.isVisible()); // the operator stays in the panel
        });
        if (folder >= 0)
            ::close(folder);
        // Each failure gives the same opening line and its own reason. The bank's bytes, the
        // loaded 20 lines and the count all stay, and the log has no reload.
        QCOMPARE(result, QString::fromUtf8("题库没有更新，仍使用原来的题库。\n原因：") + reason);
        QVERIFY(mayGoBack);
        QCOMPARE(ReadAll(kiosk.bankPath(QStringLiteral("dict.dat"))), bankBefore);
        QCOMPARE(kiosk.fixture.flow->bank().lines().size(), std::size_t{20});
        QCOMPARE(kiosk.fixture.main->lblTotalQuestionCount->caption(), Gb("（题库数量：20）"));
        QVERIFY(!kiosk.fixture.main->lblTotalQuestionCount->isVisible());
        QVERIFY(kiosk.fixture.fakes.log.has("bank import from the operator panel (运行管理) failed: \""));
        QVERIFY(!kiosk.fixture.fakes.log.has("bank reloaded"));
    }

    // A bank that the tool wrote but that has nothing to answer is not taken: the
    // reload keeps the old one, and the restore is offered.
    void aWrittenBankThatCannotBeAnsweredIsNotTaken()
    {
        Kiosk kiosk;
        // One line with one answer: the fake pack writes it and reports success.
        kiosk.tool.setNewBank({Gb("只有一个答案■Ａ.甲■甲")});
        kiosk.fixture.start();
        QString result;
        kiosk.inPanel([&](TfrmManage& panel) {
            kiosk.inUpdateDialog(panel, [&](TfrmUsbUpdate& dialog) {
                Kiosk::checkFile(dialog, QString::fromUtf8("第二批 題目.csv"));
                QTest::mouseClick(dialog.btnUse, Qt::LeftButton);
                QTRY_COMPARE(dialog.stkPages->currentIndex(), int(ResultPage));
                result = dialog.lblResult->text();
            });
            // The pack kept the old bank as dict.dat.previous, so restore is offered.
            QVERIFY(panel.btnRestore->isEnabled());
        });
        QVERIFY2(
            result.startsWith(QString::fromUtf8("题库没有载入，仍使用原来的题库：新题库 1 行，没有可以作答的题目。")),
            qPrintable(result));
        QCOMPARE(kiosk.fixture.flow->bank().lines().size(), std::size_t{20});
    }

    void restoresThePreviousBank()
    {
        Kiosk kiosk;
        kiosk.fixture.start();
        bool greyed = false;
        // A bank with no dict.dat.previous cannot be restored.
        kiosk.inPanel([&](TfrmManage& panel) { greyed = !panel.btnRestore->isEnabled(); });
        QVERIFY(greyed);
        // A pack kept the 20-line bank as the previous one; the one in use has 30.
        QVERIFY(QFile::copy(kiosk.bankPath(QStringLiteral("dict.dat")),
                            kiosk.bankPath(QStringLiteral("dict.dat.previous"))));
        kiosk.fixture.writeBank(Bank(30));
        kiosk.inPanel([&](TfrmManage& panel) {
            // The reload makes the panel see the kept bank and the 30 lines now in use.
            panel.btnReload->click();
            QVERIFY(panel.btnRestore->isEnabled());
            // The restore runs in the update dialog, which closes itself after the reload.
            kiosk.fixture.whileModal(&kiosk.dialog(), [&] { QTRY_VERIFY(!kiosk.dialog().isVisible()); });
            QTest::mouseClick(panel.btnRestore, Qt::LeftButton);
            QVERIFY(!panel.isVisible());
        });
        // The bank folder comes last, where the fake script's restore looks for it.
        QCOMPARE(kiosk.tool.arguments(QStringLiteral("restore")),
                 (QStringList{QStringLiteral("restore"), QStringLiteral("--summary"),
                              kiosk.fixture.appPath(QStringLiteral("data"))}));
        QCOMPARE(kiosk.fixture.main->lblTotalQuestionCount->caption(), Gb("（题库数量：20）"));
        QVERIFY(kiosk.fixture.main->lblTotalQuestionCount->isVisible());
        QVERIFY(kiosk.fixture.fakes.log.has("previous bank restored from the operator panel (运行管理)"));
    }

    // Two updates in a row, then "恢复上一个题库" with the bank tool of this tree, once for
    // each: the operator's own bank is back, and the panel tells each time how many
    // earlier banks are left.
    void stepsBackThroughTheKeptBanks()
    {
        Kiosk kiosk;
        kiosk.fixture.options.bankTool = QStringLiteral(MUHE_BANK_BINARY);
        const std::string data = kiosk.fixture.appPath(QStringLiteral("data")).toStdString();
        // Two writes that keep what they replace leave two earlier banks: the fixture's 20 lines
        // and the 30. The 40 lines are in use.
        for (int update : {30, 40})
            muhe::WriteBankFiles(data, muhe::BuildBankFiles(muhe::JoinBankLines(Bank(update)), "fixture-key-0123"),
                                 muhe::PreviousBank::Keep);
        kiosk.fixture.start();
        QCOMPARE(kiosk.fixture.flow->bank().lines().size(), std::size_t{40});
        const struct
        {
            const char* told;
            std::size_t restored;
        } steps[] = {{"还可以恢复 2 个更早的题库", 30}, {"还可以恢复 1 个更早的题库", 20}};
        for (const auto& step : steps) {
            kiosk.inPanel([&](TfrmManage& panel) {
                QVERIFY2(panel.lblBank->text().endsWith(QString::fromUtf8(step.told)),
                         qPrintable(panel.lblBank->text()));
                if (step.restored == 30)
                    QVERIFY(panel.grab().save(ScreenshotPath(QStringLiteral("operator-panel-kept-banks.png"))));
                QVERIFY(panel.btnRestore->isEnabled());
                QTest::mouseClick(panel.btnRestore, Qt::LeftButton);
                QVERIFY(!panel.isVisible());
            });
            QCOMPARE(kiosk.fixture.flow->bank().lines().size(), step.restored);
        }
        QCOMPARE(kiosk.fixture.main->lblTotalQuestionCount->caption(), Gb("（题库数量：20）"));
        // The operator's bank is the earliest; the next restore would come round to the newest.
        kiosk.inPanel([&](TfrmManage& panel) {
            QVERIFY2(panel.lblBank->text().endsWith(QString::fromUtf8("没有更早的题库了，再恢复一次回到最新的题库")),
                     qPrintable(panel.lblBank->text()));
            QVERIFY(panel.btnRestore->isEnabled());
        });
    }

    // The kiosk session: the quiz may not write the bank; the step's socket does.
    void importsThroughTheStep()
    {
        Kiosk kiosk(true);
        // Status 9 and pack.args, checked empty below, show that the quiz never ran the tool in
        // this session.
        kiosk.tool.set(QStringLiteral("pack.status"), "9"); // the quiz never packs itself here
        kiosk.step->answer = "progress reading the workbook\nok packed=12 left-out=1 pictures=3 picture-files=2\n";
        // The step writes the new bank before it answers, so the quiz's reload finds 12 lines.
        kiosk.step->beforeAnswer = [&] {
            muhe::WriteBankFiles(kiosk.fixture.appPath(QStringLiteral("data")).toStdString(),
                                 muhe::BuildBankFiles(muhe::JoinBankLines(Bank(12)), "fixture-key-0123"));
        };
        kiosk.fixture.start();
        QString written;
        kiosk.inPanel([&](TfrmManage& panel) {
            kiosk.inUpdateDialog(panel, [&](TfrmUsbUpdate& dialog) {
                Kiosk::checkFile(dialog, QString::fromUtf8("第二批 題目.csv"));
                QTest::mouseClick(dialog.btnUse, Qt::LeftButton);
                QTRY_VERIFY(!dialog.isVisible());
                written = dialog.lblBusy->text();
            });
        });
        // One request: "pack", the file's path and a newline.
        QCOMPARE(kiosk.step->requests, QList<QByteArray>{"pack " + QFile::encodeName(kiosk.csvPath()) + '\n'});
        // The file itself goes with the line, opened by the quiz, and its folder as a
        // reference, where the pictures it names are.
        QCOMPARE(kiosk.step->files, QList<QByteArray>{OperatorCsv()});
        QCOMPARE(kiosk.step->folders, QList<QString>{QFileInfo(kiosk.csvPath()).absolutePath()});
        QCOMPARE(kiosk.step->folderIsReference, QList<bool>{true});
        QVERIFY(kiosk.tool.arguments(QStringLiteral("pack")).isEmpty());
        QCOMPARE(kiosk.fixture.main->lblTotalQuestionCount->caption(), Gb("（题库数量：12）"));
        // picture-files=2 gives "图片 2 张" on the busy page; pictures=3 gives "3 with a picture" in
        // the log.
        QCOMPARE(written, QString::fromUtf8("新题库已写入：题目 12 题，图片 2 张，略过 1 行。\n正在载入……"));
        QVERIFY(kiosk.fixture.fakes.log.has("bank import from the operator panel (运行管理): \"" +
                                            kiosk.csvPath().toStdString() +
                                            "\", 12 questions taken (3 with a picture), 1 left out"));
    }

    // The stick's file changed into a link after it was listed and checked: the quiz
    // refuses to open it, and the step is never asked.
    void refusesAFileSwappedForALinkBeforeTheStep()
    {
        Kiosk kiosk(true);
        // The answer would say the pack succeeded, but no request is expected.
        kiosk.step->answer = "ok packed=12 left-out=1 pictures=0 picture-files=0\n";
        kiosk.fixture.start();
        const QString picked = kiosk.csvPath();
        QString result;
        kiosk.inPanel([&](TfrmManage& panel) {
            kiosk.inUpdateDialog(panel, [&](TfrmUsbUpdate& dialog) {
                Kiosk::checkFile(dialog, QString::fromUtf8("第二批 題目.csv"));
                QVERIFY(QFile::remove(picked));
                // The same path now leads off the stick, to elsewhere.txt.
                QVERIFY(QFile::link(QDir(kiosk.stick.path()).filePath(QStringLiteral("elsewhere.txt")), picked));
                QTest::mouseClick(dialog.btnUse, Qt::LeftButton);
                QTRY_COMPARE(dialog.stkPages->currentIndex(), int(ResultPage));
                result = dialog.lblResult->text();
            });
        });
        QCOMPARE(result,
                 QString::fromUtf8("题库没有更新，仍使用原来的题库。\n原因：这个文件不在U盘上，只能使用U盘上的文件。"));
        QVERIFY(kiosk.step->requests.isEmpty());
        const std::string path = picked.toStdString();
        QVERIFY(kiosk.fixture.fakes.log.has("bank import from the operator panel (运行管理) failed: \"" + path +
                                            "\", the bank stays: not-removable: " + path + " is a link"));
    }

    void showsTheStepsRefusal_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QString>("reason");
        // The step's answers as it gives them (tests/tools/bank-step.sh runs it): its
        // code or the tool's key, and the tool's last message.
        const QByteArray packing = "progress packing 第二批 題目.csv\n";
        const QByteArray noQuestion =
            " muhe-bank pack: the inputs hold no question that can be packed; the quiz needs at least one\n";
        QTest::newRow("not removable")
            << QByteArray("error not-removable /etc/passwd is not on a file system mounted below the media folders\n")
            << true << QString::fromUtf8("这个文件不在U盘上，只能使用U盘上的文件。");
        QTest::newRow("unreadable") << packing + "error unreadable muhe-bank pack: cannot read 第二批 題目.csv: "
                                                 "Input/output error\n"
                                    << true << QString::fromUtf8("读不到这个文件：U盘可能已经拔出，或者文件已经损坏。");
        QTest::newRow("no questions") << packing + "error no-questions" + noQuestion << true
                                      << QString::fromUtf8("文件里没有可以使用的题目。");
        // The same words with another key: the key decides.
        QTest::newRow("too large") << packing + "error too-large" + noQuestion << true
                                   << QString::fromUtf8(
                                          "文件太大，题库工具不读这么大的文件。请把题目分成几个较小的文件。");
        QTest::newRow("full disk") << packing + "error no-space muhe-bank pack: cannot write the bank: cannot write "
                                                "/var/lib/muhe-quiz/data/dict.dat: no space left on the device\n"
                                   << true << QString::fromUtf8("磁盘空间不足，新题库写不下。");
        QTest::newRow("another update under way")
            << packing + "error busy muhe-bank pack: cannot write the bank: another run is writing the bank in "
                         "/var/lib/muhe-quiz/data; wait for it to end\n"
            << true << QString::fromUtf8("另一个题库更新正在进行，请等它结束后再试。");
        QTest::newRow("no answer") << QByteArray() << true << QString::fromUtf8("题库更新失败。");
        // "ok restored" answers a restore, not the pack asked for, so it counts as a failure.
        QTest::newRow("an answer of another kind")
            << QByteArray("ok restored\n") << true << QString::fromUtf8("题库更新失败。");
        QTest::newRow("step unreachable")
            << QByteArray() << false << QString::fromUtf8("无法启动题库更新程序，请联系管理员。");
    }

    void showsTheStepsRefusal()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, listening);
        QFETCH(QString, reason);
        Kiosk kiosk(true);
        kiosk.step->answer = answer;
        // Nothing listens, so the quiz cannot reach the step.
        if (!listening)
            kiosk.step->close();
        kiosk.fixture.start();
        const QByteArray bankBefore = ReadAll(kiosk.bankPath(QStringLiteral("dict.dat")));
        QString result;
        kiosk.inPanel([&](TfrmManage& panel) {
            kiosk.inUpdateDialog(panel, [&](TfrmUsbUpdate& dialog) {
                Kiosk::checkFile(dialog, QString::fromUtf8("第二批 題目.csv"));
                QTest::mouseClick(dialog.btnUse, Qt::LeftButton);
                QTRY_COMPARE(dialog.stkPages->currentIndex(), int(ResultPage));
                result = dialog.lblResult->text();
            });
        });
        QCOMPARE(result, QString::fromUtf8("题库没有更新，仍使用原来的题库。\n原因：") + reason);
        QCOMPARE(ReadAll(kiosk.bankPath(QStringLiteral("dict.dat"))), bankBefore);
        QCOMPARE(kiosk.fixture.main->lblTotalQuestionCount->caption(), Gb("（题库数量：20）"));
        QVERIFY(kiosk.fixture.fakes.log.has("bank import from the operator panel (运行管理) failed: "));
    }

    void restoresThroughTheStep()
    {
        Kiosk kiosk(true);
        // dict.dat.previous exists, so restore is offered; the step still answers no-previous.
        WriteAll(kiosk.bankPath(QStringLiteral("dict.dat.previous")), "kept by the last pack");
        kiosk.step->answer =
            "progress restoring the previous bank\nerror no-previous muhe-bank restore: there is no previous bank in "
            "/var/lib/muhe-quiz/data\n";
        kiosk.fixture.start();
        QString result;
        kiosk.inPanel([&](TfrmManage& panel) {
            QVERIFY(panel.btnRestore->isEnabled());
            kiosk.fixture.whileModal(&kiosk.dialog(), [&] {
                QTRY_COMPARE(kiosk.dialog().stkPages->currentIndex(), int(ResultPage));
                result = kiosk.dialog().lblResult->text();
                // A failed restore offers no way back, only closing.
                QVERIFY(!kiosk.dialog().btnResultBack->isVisible());
                kiosk.dialog().btnResultClose->click();
            });
            QTest::mouseClick(panel.btnRestore, Qt::LeftButton);
        });
        QCOMPARE(kiosk.step->requests, QList<QByteArray>{"restore\n"});
        QCOMPARE(result, QString::fromUtf8("没有恢复上一个题库，仍使用现在的题库。\n原因：没有上一个题库可以恢复。"));
        QVERIFY(kiosk.fixture.fakes.log.has("previous bank not restored from the operator panel (运行管理), the bank "
                                            "stays: no-previous: muhe-bank restore: there is no previous bank in "
                                            "/var/lib/muhe-quiz/data"));
    }

    void restoresThroughTheStepAndReloads()
    {
        Kiosk kiosk(true);
        QVERIFY(QFile::copy(kiosk.bankPath(QStringLiteral("dict.dat")),
                            kiosk.bankPath(QStringLiteral("dict.dat.previous"))));
        kiosk.fixture.writeBank(Bank(30));
        kiosk.step->answer = "ok restored\n";
        // The three renames swap dict.dat and dict.dat.previous as the step would, before it
        // answers.
        kiosk.step->beforeAnswer = [&] {
            const QString dict = kiosk.bankPath(QStringLiteral("dict.dat"));
            const QString previous = kiosk.bankPath(QStringLiteral("dict.dat.previous"));
            QVERIFY(QFile::rename(dict, dict + QStringLiteral(".swap")));
            QVERIFY(QFile::rename(previous, dict));
            QVERIFY(QFile::rename(dict + QStringLiteral(".swap"), previous));
        };
        kiosk.fixture.start();
        // The 30-line bank is in use before the restore.
        QCOMPARE(kiosk.fixture.main->lblTotalQuestionCount->caption(), Gb("（题库数量：30）"));
        kiosk.inPanel([&](TfrmManage& panel) {
            kiosk.fixture.whileModal(&kiosk.dialog(), [&] { QTRY_VERIFY(!kiosk.dialog().isVisible()); });
            QTest::mouseClick(panel.btnRestore, Qt::LeftButton);
            QVERIFY(!panel.isVisible());
        });
        QCOMPARE(kiosk.step->requests, QList<QByteArray>{"restore\n"});
        QCOMPARE(kiosk.fixture.main->lblTotalQuestionCount->caption(), Gb("（题库数量：20）"));
        QVERIFY(kiosk.fixture.fakes.log.has("previous bank restored from the operator panel (运行管理)"));
    }

    // The desktop user who may not write the bank folder gets greyed buttons.
    void greysTheChangesWithoutTheRightToWrite()
    {
        QTemporaryDir folder;
        // mayWrite follows the folder: a temporary folder can be written, and one that does not
        // exist cannot.
        QVERIFY(ToolBankUpdate(QStringLiteral("muhe-bank"), folder.path()).mayWrite());
        QVERIFY(!ToolBankUpdate(QStringLiteral("muhe-bank"), folder.filePath(QStringLiteral("missing"))).mayWrite());
        // Root writes any folder, so the greying cannot be seen.
        if (::geteuid() == 0)
            QSKIP("root may write any folder");
        Kiosk kiosk;
        // A previous bank exists, so only the missing right to write greys restore.
        WriteAll(kiosk.bankPath(QStringLiteral("dict.dat.previous")), "kept");
        QFile(kiosk.fixture.appPath(QStringLiteral("data")))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        kiosk.fixture.start();
        bool stick = true, restore = true;
        kiosk.inPanel([&](TfrmManage& panel) {
            stick = panel.btnUsbUpdate->isEnabled();
            restore = panel.btnRestore->isEnabled();
        });
        // The right to write is given back before the checks, so a failing check still lets the
        // temporary folders be removed.
        QFile(kiosk.fixture.appPath(QStringLiteral("data")))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!stick);
        QVERIFY(!restore);
    }

    // A check that hangs is ended; the stop button ends one at once.
    void endsACheckThatTakesTooLong()
    {
        QTemporaryDir folder;
        const QString program = folder.filePath(QStringLiteral("muhe-bank"));
        WriteAll(program, "#!/bin/sh\nexec sleep 60\n");
        QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        ToolProcess process(program);
        // A timeout of zero ends the run at once.
        process.setTimeout(std::chrono::milliseconds(0));
        QSignalSpy done(&process, &ToolProcess::done);
        process.start({QStringLiteral("check")});
        QVERIFY(done.wait(10000));
        QVERIFY(done.takeFirst().at(0).value<ToolRun>().timedOut);
        QVERIFY(!process.isRunning());

        ToolProcess missing(folder.filePath(QStringLiteral("no-such-tool")));
        QSignalSpy missingDone(&missing, &ToolProcess::done);
        missing.start({QStringLiteral("check")});
        // QTRY: the done signal for a program that cannot start may come after start() returns.
        QTRY_COMPARE(missingDone.size(), 1);
        QVERIFY(!missingDone.takeFirst().at(0).value<ToolRun>().started);
    }

    // The real bank tool of this tree on a damaged workbook: nothing can be used,
    // and a pack changes nothing.
    void theRealToolRefusesADamagedWorkbook()
    {
        Kiosk kiosk;
        kiosk.fixture.options.bankTool = QStringLiteral(MUHE_BANK_BINARY);
        kiosk.fixture.start();
        bool useEnabled = true;
        QString reasons;
        kiosk.inPanel([&](TfrmManage& panel) {
            kiosk.inUpdateDialog(panel, [&](TfrmUsbUpdate& dialog) {
                QTreeWidgetItem* item = dialog.lstFiles->topLevelItem(0);
                QVERIFY(item->text(0).endsWith(QString::fromUtf8("2026 春季 题库.xlsx")));
                QTest::mouseClick(dialog.lstFiles->viewport(), Qt::LeftButton, {},
                                  dialog.lstFiles->visualItemRect(item).center());
                // The real check may answer with a summary of nothing usable or with a failure;
                // either way Use must not be possible.
                QTRY_VERIFY(dialog.stkPages->currentIndex() == SummaryPage ||
                            dialog.stkPages->currentIndex() == ResultPage);
                useEnabled = dialog.btnUse->isEnabled() && dialog.stkPages->currentIndex() == SummaryPage;
                reasons = dialog.lblReasons->text();
            });
        });
        QVERIFY(!useEnabled);
        // The workbook's own fault has no row to name.
        QVERIFY2(reasons.startsWith(QString::fromUtf8("原因：\n不是 xlsx 表格文件")), qPrintable(reasons));
        const std::string checkLine = "bank check from the operator panel (运行管理): \"" +
                                      kiosk.stickPath(QString::fromUtf8("2026 春季 题库.xlsx")).toStdString() + "\": ";
        // Either outcome of the check is logged with the file's path.
        QVERIFY(kiosk.fixture.fakes.log.has(checkLine + "0 questions can be used") ||
                kiosk.fixture.fakes.log.has(checkLine + "failed: "));

        const QByteArray bankBefore = ReadAll(kiosk.bankPath(QStringLiteral("dict.dat")));
        ToolBankUpdate update(QStringLiteral(MUHE_BANK_BINARY), kiosk.fixture.appPath(QStringLiteral("data")));
        QSignalSpy finished(&update, &BankUpdate::finished);
        update.pack(kiosk.stickFolder(), kiosk.stickPath(QString::fromUtf8("2026 春季 题库.xlsx")));
        QVERIFY(finished.wait(60000));
        // The pack fails, leaves dict.dat as it was, and keeps no previous bank.
        QVERIFY(!finished.takeFirst().at(0).value<UpdateResult>().ok);
        QCOMPARE(ReadAll(kiosk.bankPath(QStringLiteral("dict.dat"))), bankBefore);
        QVERIFY(!QFile::exists(kiosk.bankPath(QStringLiteral("dict.dat.previous"))));
    }
};

// Runs every private slot of TestUsbUpdate in order, each _data function feeding its test.
QTEST_MAIN(TestUsbUpdate)
#include "tst_usbupdate.moc"
