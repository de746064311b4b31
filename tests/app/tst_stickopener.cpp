// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// The quiz opens a stick's file for the bank update step as the kiosk user: from
// the stick's folder only, no link, no "..", no other mount, only a regular file,
// and only what that user may read. A temporary folder plays the stick; run as root,
// the opener works with the file system rights of an ordinary user (setfsuid), as
// the kiosk's quiz does.

#include "stick/StickFileOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace muhe::app;

Q_DECLARE_METATYPE(muhe::app::UpdateError)

namespace {

constexpr uid_t kOrdinaryUser = 65534; // nobody

// A workbook's first bytes and a long question after them: what the step must get.
const QByteArray kWorkbook = QByteArray("PK\x03\x04", 4) +
                             QString::fromUtf8("下列关于我国古代科学技术成就的说法中，哪一项是正确的？镕").toUtf8();

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The opener with an ordinary user's file system rights, when the test runs as root.
StickFileOpening OpenAsOrdinaryUser(const QString& folder, const QString& file, StickLookup lookup)
{
    const bool root = ::geteuid() == 0;
    if (root)
        ::setfsuid(kOrdinaryUser);
    StickFileOpening opening = OpenStickFile(folder, file, lookup);
    if (root)
        ::setfsuid(0);
    return opening;
}

} // namespace

class TestStickOpener final : public QObject
{
    Q_OBJECT

    QTemporaryDir m_top;
    QString m_stick;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_top.isValid());
        // Others may enter, as a mounted stick's folders let the kiosk user in.
        QVERIFY(::chmod(QFile::encodeName(m_top.path()).constData(), 0755) == 0);
        m_stick = QDir(m_top.path()).filePath(QString::fromUtf8("U盘"));
        WriteAll(QDir(m_stick).filePath(QString::fromUtf8("2026 春季 题库.xlsx")), kWorkbook);
        WriteAll(QDir(m_stick).filePath(QString::fromUtf8("补充/第二批.csv")), kWorkbook);
        WriteAll(QDir(m_stick).filePath(QString::fromUtf8("只给管理员.csv")), kWorkbook);
        QVERIFY(::chmod(QFile::encodeName(QDir(m_stick).filePath(QString::fromUtf8("只给管理员.csv"))).constData(),
                        0000) == 0);
        WriteAll(QDir(m_top.path()).filePath(QStringLiteral("elsewhere.csv")), "not on the stick");
        QVERIFY(QFile::link(QDir(m_top.path()).filePath(QStringLiteral("elsewhere.csv")),
                            QDir(m_stick).filePath(QStringLiteral("link-out.csv"))));
        QVERIFY(QFile::link(QString::fromUtf8("2026 春季 题库.xlsx"),
                            QDir(m_stick).filePath(QStringLiteral("link-in.xlsx"))));
        QVERIFY(QFile::link(m_top.path(), QDir(m_stick).filePath(QStringLiteral("folder-link"))));
        QVERIFY(::mkfifo(QFile::encodeName(QDir(m_stick).filePath(QStringLiteral("pipe.csv"))).constData(), 0644) == 0);
        for (const char* folder : {"", "补充"})
            ::chmod(QFile::encodeName(QDir(m_stick).filePath(QString::fromUtf8(folder))).constData(), 0755);
    }

    void opensARegularFileOnTheStick_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("top") << QString::fromUtf8("2026 春季 题库.xlsx");
        QTest::newRow("one folder down") << QString::fromUtf8("补充/第二批.csv");
    }

    void opensARegularFileOnTheStick()
    {
        QFETCH(QString, relative);
        // openat2, and the lookup a part at a time where a filter lacks it.
        for (const StickLookup lookup : {StickLookup::Openat2, StickLookup::PartByPart}) {
            const QString file = QDir(m_stick).filePath(relative);
            StickFileOpening opening = OpenAsOrdinaryUser(m_stick, file, lookup);
            QVERIFY2(opening.file.isOpen(), qPrintable(opening.detail));
            // Its folder, where the pictures it names lie, as a reference only.
            QVERIFY(opening.folder.isOpen());
            QVERIFY((::fcntl(opening.folder.descriptor(), F_GETFL) & O_PATH) != 0);
            QCOMPARE(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(opening.folder.descriptor())),
                     QFileInfo(file).absolutePath());
            QFile sent;
            QVERIFY(sent.open(opening.file.release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
            QCOMPARE(sent.readAll(), kWorkbook);
        }
    }

    void refusesWhatIsNotTheSticksOwnReadableFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<UpdateError>("error");
        QTest::addColumn<QString>("detail");
        const QString stick = QDir(m_top.path()).filePath(QString::fromUtf8("U盘"));
        const auto on = [&](const char* relative) { return QDir(stick).filePath(QString::fromUtf8(relative)); };
        QTest::newRow("a file the user may not read")
            << on("只给管理员.csv") << UpdateError::Unreadable << QString::fromLocal8Bit(std::strerror(EACCES));
        QTest::newRow("a link out of the stick") << on("link-out.csv") << UpdateError::NotRemovable << "link";
        QTest::newRow("a link within the stick") << on("link-in.xlsx") << UpdateError::NotRemovable << "link";
        QTest::newRow("a folder that is a link")
            << on("folder-link/elsewhere.csv") << UpdateError::NotRemovable << "link";
        QTest::newRow("up and out") << on("../elsewhere.csv") << UpdateError::NotRemovable << "out of";
        QTest::newRow("beside the stick")
            << QDir(m_top.path()).filePath(QStringLiteral("elsewhere.csv")) << UpdateError::NotRemovable << "out of";
        QTest::newRow("a FIFO") << on("pipe.csv") << UpdateError::Unreadable << "not a regular file";
        QTest::newRow("a device") << on("device.csv") << UpdateError::Unreadable << "not a regular file";
        QTest::newRow("a folder") << on("补充") << UpdateError::Unreadable << "not a regular file";
        QTest::newRow("gone") << on("拔出了.csv") << UpdateError::Unreadable
                              << QString::fromLocal8Bit(std::strerror(ENOENT));
        QTest::newRow("no stick") << on("2026 春季 题库.xlsx") << UpdateError::NotRemovable << "not on a stick";
    }

    void refusesWhatIsNotTheSticksOwnReadableFile()
    {
        QFETCH(QString, file);
        QFETCH(UpdateError, error);
        QFETCH(QString, detail);
        if (file.endsWith(QLatin1String("device.csv"))) {
            // A character device, as a stick of someone's making may hold (this one is /dev/null's).
            const QByteArray path = QFile::encodeName(file);
            if (::access(path.constData(), F_OK) != 0 && ::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("making a device node needs root");
        }
        const QString folder =
            QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("no stick") ? QString() : m_stick;
        for (const StickLookup lookup : {StickLookup::Openat2, StickLookup::PartByPart}) {
            const StickFileOpening opening = OpenAsOrdinaryUser(folder, file, lookup);
            QVERIFY(!opening.file.isOpen());
            QVERIFY(!opening.folder.isOpen());
            QCOMPARE(opening.error, error);
            QVERIFY2(opening.detail.contains(detail), qPrintable(opening.detail));
        }
    }
};

QTEST_MAIN(TestStickOpener)
#include "tst_stickopener.moc"
