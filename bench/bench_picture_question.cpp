// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// Picture questions on the quiz screen, measured on Qt's offscreen platform with the
// quiz's own windows (the GUI tests' fixture). Prints figures; bench/picture-question.sh
// runs the three modes:
//
//   bench_picture_question latency WIDTHxHEIGHT
//       from a feedback window's closing to the next question painted, for questions
//       with a 3840 x 2160 photo (the window tapped at once, and once the picture is
//       read ahead) and without a picture, on a screen of that size at the zoom auto
//       picks for it
//   bench_picture_question make-pictures FOLDER COUNT WIDTHxHEIGHT
//       COUNT different photo-like JPEGs and two CSV inputs naming them or not
//   bench_picture_question memory BANKFOLDER QUESTIONS
//       the start-up and a test of QUESTIONS answers on the bank in BANKFOLDER; prints
//       the peak resident memory
#include "MainWindowFixture.h"
#include "PictureBank.h"
#include "PicturePreload.h"
#include "platform/Fonts.h"
#include "platform/Zoom.h"
#include "settings/Zoom.h"
#include "widgets/PictureBox.h"
#include "widgets/PngButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

using namespace muhe::app;
using namespace muhe::app::test;

namespace {

// A scene with a photo's grain, so that JPEG stores and decodes it as it would a photo.
QImage Photo(QSize size, int seed)
{
    QImage image = Scene(size);
    {
        QPainter painter(&image);
        painter.setPen(QColor((seed * 37) % 256, (seed * 91) % 256, (seed * 53) % 256));
        QFont font = painter.font();
        font.setPixelSize(std::max(12, size.height() / 10));
        painter.setFont(font);
        painter.drawText(image.rect().adjusted(20, 20, -20, -20), Qt::AlignLeft | Qt::AlignTop, QString::number(seed));
    }
    QRandomGenerator random(static_cast<quint32>(seed) + 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = static_cast<int>(random.bounded(25U)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                           std::clamp(qBlue(p) + grain, 0, 255));
        }
    }
    return image;
}

QSize ParseSize(const char* text)
{
    int width = 0;
    int height = 0;
    if (std::sscanf(text, "%dx%d", &width, &height) != 2)
        return {};
    return {width, height};
}

// The CPU time of this thread: on a machine busy with other work the wall-clock time
// says more about the others than about the quiz.
double ThreadMilliseconds()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long PeakKilobytes()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QString Question()
{
    return QString::fromUtf8("图中红色圆形标志出现在哪一类道路上？请结合图片中的环境判断。");
}

QStringList Answers()
{
    return {QString::fromUtf8("城市快速路"), QString::fromUtf8("乡村公路"), QString::fromUtf8("高速公路"),
            QString::fromUtf8("步行街")};
}

void PrintFigures(const char* what, std::vector<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    const auto at = [&](double share) {
        return milliseconds[std::min(milliseconds.size() - 1, static_cast<std::size_t>(share * milliseconds.size()))];
    };
    std::printf("  %-36s median %6.1f ms  90%% %6.1f ms  max %6.1f ms  (%zu questions)\n", what, at(0.5), at(0.9),
                milliseconds.back(), milliseconds.size());
}

// Answers every question of a test; for each, from the feedback window's closing (a
// tap on it) to the next question painted. The feedback windows wait for the tap:
// at once, or once the next question's picture is read ahead (as it is while a
// feedback window has its two seconds), no longer than those two seconds.
struct Times
{
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> ahead; // from the feedback window shown to the next picture ready
};

enum class Tap { AtOnce, AfterPreload };

Times TimeNextQuestions(MainWindowFixture& fixture, QSize logical, int questions, Tap tap)
{
    fixture.fakes.screen.screenSize = logical;
    fixture.writeSettings("[system]\ntestcount=" + QByteArray::number(questions) + "\n");
    fixture.start();
    TfrmMAIN& window = *fixture.main;
    window.resize(logical);
    fixture.rightWindow->Timer1->setInterval(3600 * 1000);
    fixture.errorWindow->Timer1->setInterval(3600 * 1000);
    window.btnStart->click();
    Times times;
    for (int position = 1; position < questions; ++position) {
        FeedbackWindow* feedback = fixture.rightWindow.get();
        fixture.whileModal(feedback, [&] {
            if (tap == Tap::AfterPreload) {
                QElapsedTimer shown;
                shown.start();
                if (QTest::qWaitFor([&] { return window.picturePreload().ready(); }, 2000))
                    times.ahead.push_back(static_cast<double>(shown.nsecsElapsed()) / 1e6);
            }
            QElapsedTimer timer;
            const double cpu = ThreadMilliseconds();
            timer.start();
            feedback->Image1Click();
            window.repaint();
            times.wall.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            times.cpu.push_back(ThreadMilliseconds() - cpu);
        });
        QTest::mouseClick(Choose(window, true), Qt::LeftButton);
        if (!fixture.settled())
            break;
    }
    window.hide();
    return times;
}

int Latency(QSize screen, double factor)
{
    const QSize logical(qRound(screen.width() / factor), qRound(screen.height() / factor));
    std::printf("next question painted after the feedback window closes, %dx%d (zoom %d %%, %dx%d logical):\n",
                screen.width(), screen.height(), qRound(factor * 100), logical.width(), logical.height());
    constexpr int kQuestions = 21;
    // Three photos, each the picture of ten questions; returns the largest file.
    const auto writePictureBank = [](MainWindowFixture& fixture) {
        std::vector<std::string> lines;
        QByteArray largest;
        for (int i = 0; i < 3; ++i) {
            const QByteArray bytes = Encoded(Photo({3840, 2160}, i), "jpg");
            largest =
                std::max(largest, bytes, [](const QByteArray& a, const QByteArray& b) { return a.size() < b.size(); });
            const std::string name = PictureName(bytes, "jpg");
            WriteBytes(fixture.appPath(QStringLiteral("data/pictures/") + QString::fromStdString(name)), bytes);
            for (int copy = 0; copy < 10; ++copy)
                lines.push_back(PictureLine(Question() + QString::number(copy), Answers(), name));
        }
        fixture.writeBank(lines);
        return largest;
    };
    {
        MainWindowFixture fixture;
        const QByteArray largest = writePictureBank(fixture);
        std::printf("  (3840x2160 JPEG photos of up to %lld bytes)\n", static_cast<long long>(largest.size()));
        // The parts: reading and checking the file, decoding it at the size it is drawn.
        std::vector<double> reading;
        std::vector<double> decoding;
        const std::string name = PictureName(largest, "jpg");
        const std::string folder = fixture.appPath(QStringLiteral("data")).toStdString();
        for (int i = 0; i < 10; ++i) {
            double cpu = ThreadMilliseconds();
            const PictureRead read = ReadBankPicture(folder, name);
            reading.push_back(ThreadMilliseconds() - cpu);
            cpu = ThreadMilliseconds();
            if (read.file)
                DecodePicture(*read.file, QSize(662, 372) * factor);
            decoding.push_back(ThreadMilliseconds() - cpu);
        }
        PrintFigures("reading and hashing the file, CPU", reading);
        PrintFigures("decoding it at 662x372 logical, CPU", decoding);
        const Times times = TimeNextQuestions(fixture, logical, kQuestions, Tap::AtOnce);
        PrintFigures("picture, tapped at once, wall clock", times.wall);
        PrintFigures("picture, tapped at once, CPU", times.cpu);
    }
    {
        MainWindowFixture fixture;
        writePictureBank(fixture);
        const Times times = TimeNextQuestions(fixture, logical, kQuestions, Tap::AfterPreload);
        PrintFigures("picture read ahead, wall clock", times.wall);
        PrintFigures("picture read ahead, CPU", times.cpu);
        if (times.ahead.empty())
            std::printf("  the picture was never read ahead within 2 s\n");
        else
            PrintFigures("read ahead after the window shows", times.ahead);
    }
    {
        MainWindowFixture fixture;
        std::vector<std::string> lines;
        lines.reserve(30);
        for (int i = 0; i < 30; ++i)
            lines.push_back(PictureLine(Question() + QString::number(i), Answers(), std::string()));
        fixture.writeBank(lines);
        const Times times = TimeNextQuestions(fixture, logical, kQuestions, Tap::AtOnce);
        PrintFigures("without a picture, wall clock", times.wall);
        PrintFigures("without a picture, CPU", times.cpu);
    }
    return 0;
}

int MakePictures(const QString& folder, int count, QSize size)
{
    QDir().mkpath(folder + QStringLiteral("/pictures"));
    QFile with(folder + QStringLiteral("/with-pictures.csv"));
    QFile without(folder + QStringLiteral("/without-pictures.csv"));
    if (!with.open(QIODevice::WriteOnly) || !without.open(QIODevice::WriteOnly))
        return 1;
    QTextStream withText(&with);
    QTextStream withoutText(&without);
    withText << QString::fromUtf8("题目,A,B,C,D,答案,图片\n");
    withoutText << QString::fromUtf8("题目,A,B,C,D,答案\n");
    for (int i = 0; i < count; ++i) {
        const QString file = QStringLiteral("pictures/%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        if (!WriteBytes(folder + QLatin1Char('/') + file, Encoded(Photo(size, i), "jpg")))
            return 1;
        const QString row = Question() + QString::number(i) + QLatin1Char(',') + Answers().join(QLatin1Char(',')) +
                            QStringLiteral(",A");
        withText << row << QLatin1Char(',') << file << QLatin1Char('\n');
        withoutText << row << QLatin1Char('\n');
    }
    return 0;
}

int Memory(const QString& bank, int questions)
{
    MainWindowFixture fixture;
    if (!QFile::link(bank, fixture.appPath(QStringLiteral("data"))))
        return 1;
    fixture.fakes.screen.screenSize = QSize(1024, 720);
    fixture.writeSettings("[system]\ntestcount=" + QByteArray::number(questions) + "\n");
    fixture.start();
    TfrmMAIN& window = *fixture.main;
    window.resize(1024, 720);
    const long afterStart = PeakKilobytes();
    window.btnStart->click();
    int pictures = 0;
    for (int position = 1; position <= questions; ++position) {
        pictures += window.imgQuestionPicture->isVisible() ? 1 : 0;
        window.repaint();
        if (position == questions)
            fixture.whileModal(fixture.totalMark.get(), [&] { fixture.totalMark->btnQuitClick(); });
        QTest::mouseClick(Choose(window, true), Qt::LeftButton);
        if (!fixture.settled())
            return 1;
    }
    std::printf("peak_kib=%ld start_kib=%ld pictures_shown=%d\n", PeakKilobytes(), afterStart, pictures);
    window.hide();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_picture_question latency WxH | make-pictures DIR N WxH | memory BANK N\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray mode = argv[1];
    double factor = 1.0;
    QSize screen(1024, 720);
    if (mode == "latency" && argc >= 3) {
        screen = ParseSize(argv[2]);
        factor = muhe::ChooseZoomFactor(muhe::ParseZoom("auto"), screen.width(), screen.height());
        SetZoomFactor(factor);
    }
    int arguments = 1;
    QApplication application(arguments, argv);
    InstallFontSubstitutes();
    if (mode == "latency")
        return Latency(screen, factor);
    if (mode == "make-pictures" && argc == 5)
        return MakePictures(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), ParseSize(argv[4]));
    if (mode == "memory" && argc == 4)
        return Memory(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    std::fprintf(stderr, "usage: bench_picture_question latency WxH | make-pictures DIR N WxH | memory BANK N\n");
    return 2;
}
