// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// Plays many tests by synthetic clicks, as a kiosk would over weeks, and prints
// the process's peak memory after the first 50 tests and after all of them, so a
// leak shows as growth. Not a test: scripts/soak.sh runs it and prints the figures.
//   soak_quiz [tests]   (1000 when not given)
#include "MainWindowFixture.h"
#include "platform/Fonts.h"
#include "widgets/PngButton.h"

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

using namespace muhe::app;
using namespace muhe::app::test;

namespace {

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The resident size now, which a leak raises even before it raises the peak.
long ResidentKilobytes()
{
    long kilobytes = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "VmRSS: %ld", &kilobytes) == 1)
                break;
        }
        std::fclose(status);
    }
    return kilobytes;
}

// A bank of realistic lines: short ones and long ones of more than 200 characters.
std::vector<std::string> SoakBank()
{
    std::vector<std::string> bank = Bank(3000);
    std::string longQuestion;
    for (int i = 0; i < 14; ++i)
        longQuestion += "结合历史文献与考古发现综合判断，";
    for (std::size_t i = 0; i < bank.size(); i += 3)
        bank[i] = Gb((longQuestion + "第" + std::to_string(i) + "题■Ａ.甲||Ｂ.乙||Ｃ.丙||Ｄ.丁■丙").c_str());
    return bank;
}

// One test: most are played to the end, some left by restart, some by idleness.
void PlayOne(MainWindowFixture& fixture, int number)
{
    TfrmMAIN& window = *fixture.main;
    QTest::mouseClick(window.btnStart, Qt::LeftButton);
    const int length = static_cast<int>(fixture.flow->session().numbers().size());
    for (int position = 1; position <= length; ++position) {
        if (number % 10 == 3 && position == 4) {
            QTest::mouseClick(window.btnRestart, Qt::LeftButton);
            return;
        }
        if (number % 10 == 7 && position == 6) {
            fixture.passTime(static_cast<uint32_t>(fixture.run->settings().idleSeconds) * 1000u);
            return;
        }
        if (position == length)
            fixture.whileModal(fixture.totalMark.get(), [&fixture] { fixture.totalMark->btnQuitClick(); });
        ByteLabel* choice = Choose(window, (number + position) % 3 != 0);
        fixture.tap(choice);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    InstallFontSubstitutes();
    const int tests = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int early = std::min(50, tests);

    MainWindowFixture fixture;
    fixture.writeBank(SoakBank());
    if (!fixture.create())
        return 1;
    fixture.show();
    if (fixture.flow->bank().lines().empty()) {
        std::fprintf(stderr, "the soak bank did not load\n");
        return 1;
    }

    long afterEarly = 0;
    long residentEarly = 0;
    std::size_t logLines = 0;
    for (int number = 1; number <= tests; ++number) {
        PlayOne(fixture, number);
        // The real log goes to standard error; the fake's lines must not count as growth.
        logLines += fixture.fakes.log.lines.size();
        fixture.fakes.log.lines.clear();
        if (fixture.main->isOnQuizScreen()) {
            std::fprintf(stderr, "test %d did not end on the start screen\n", number);
            return 1;
        }
        if (number == early) {
            afterEarly = PeakKilobytes();
            residentEarly = ResidentKilobytes();
        }
    }
    const long afterAll = PeakKilobytes();
    const double growth = afterEarly > 0 ? 100.0 * double(afterAll - afterEarly) / double(afterEarly) : 0.0;
    std::printf("tests played: %d (log lines: %zu)\n", tests, logLines);
    std::printf("peak memory after %d tests: %ld KiB\n", early, afterEarly);
    std::printf("peak memory after %d tests: %ld KiB\n", tests, afterAll);
    std::printf("growth: %.2f %% (goal: under 5 %%)\n", growth);
    std::printf("resident now: %ld KiB (after %d tests: %ld KiB)\n", ResidentKilobytes(), early, residentEarly);
    fixture.main->hide();
    return growth < 5.0 ? 0 : 2;
}
