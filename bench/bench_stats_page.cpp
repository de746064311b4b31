// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// The operator's statistics page on a year of a busy kiosk: what the page runs off
// its window's thread before it shows anything (ReadStatsView: the store read whole,
// the bank read for the questions never drawn, the analysis and the texts of the
// questions' table). 200,000 tests of ten questions from a bank of 2,000 (2,000,000
// answers) over 365 days. Goal: the page opens within one second.
//
// Usage: bench_stats_page [FOLDER] [TESTS]
//   FOLDER keeps the store and the bank (FOLDER/stats.db, FOLDER/data): a store
//   already there is read as it is; without FOLDER a temporary one is made and removed.
#include "SampleBank.h"
#include "bank/BankWriter.h"
#include "statistics/StatsView.h"
#include "stats/StatsStore.h"

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double ProcessCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A year of tests, ten a test, nine in ten finished, from 9:00 to 18:00 local time.
void WriteYear(const fs::path& path, const std::vector<std::string>& lines, int tests, std::int64_t yearStart)
{
    const int length = 10;
    std::vector<muhe::stats::IdentifiedQuestion> questions;
    std::vector<double> difficulty;
    std::mt19937 random(5);
    for (const std::string& line : lines) {
        questions.push_back(muhe::stats::IdentifyQuestion(muhe::ParseQuestionRecord(line)));
        difficulty.push_back(std::uniform_real_distribution<double>(0.1, 0.98)(random));
    }
    muhe::stats::StatsStore store(path.string());
    store.beginBatch();
    for (int t = 0; t < tests; ++t) {
        const std::int64_t day = static_cast<std::int64_t>(t) * 365 / tests;
        const std::int64_t when = yearStart + day * 86400 + 9 * 3600 + (t * 7919 % (9 * 3600));
        const std::int64_t test = store.beginTest(when, 480, "0123456789abcdef", length);
        const double skill = std::uniform_real_distribution<double>(-0.2, 0.2)(random);
        int right = 0;
        for (int a = 0; a < length; ++a) {
            // The last tenth of the bank is never drawn.
            const std::size_t q =
                (static_cast<std::size_t>(t) * 31 + static_cast<std::size_t>(a) * 997) % (lines.size() * 9 / 10);
            const auto& question = questions[q];
            const bool isRight = std::uniform_real_distribution<double>(0, 1)(random) < difficulty[q] + skill;
            int chosen = question.key;
            if (!isRight || chosen < 0)
                chosen =
                    (question.key + 1 + static_cast<int>(random() % 3)) % static_cast<int>(question.answers.size());
            right += chosen == question.key ? 1 : 0;
            store.recordAnswer(test, a + 1, question,
                               {chosen, chosen == question.key, 2000 + static_cast<std::int32_t>(random() % 20000)});
        }
        store.endTest(test, when + 120, t % 10 == 0 ? muhe::stats::TestEnd::Abandoned : muhe::stats::TestEnd::Finished,
                      right * 100 / length);
        if (t % 10000 == 9999) {
            store.commitBatch();
            store.beginBatch();
        }
    }
    store.commitBatch();
}

} // namespace

int main(int argc, char** argv)
{
    const bool temporary = argc < 2;
    const fs::path folder =
        temporary ? fs::temp_directory_path() / ("bench-stats-page-" + std::to_string(::getpid())) : fs::path(argv[1]);
    const int tests = argc > 2 ? std::atoi(argv[2]) : 200000;
    const fs::path store = folder / "stats.db";
    const fs::path bank = folder / "data";
    const std::int64_t yearStart = 1765900800; // 2025-12-16 16:00 UTC, midnight in Beijing

    const std::vector<std::string> lines = muhe::test::SampleBankLines(2000, 3);
    if (!fs::exists(store)) {
        fs::create_directories(folder);
        const auto started = Clock::now();
        WriteYear(store, lines, tests, yearStart);
        std::printf("store: %d tests, %d answers written in %.1f s\n", tests, tests * 10,
                    Milliseconds(Clock::now() - started) / 1000);
    }
    if (!fs::exists(bank / "dict.dat"))
        muhe::WriteBankFiles(bank.string(), muhe::BuildBankFiles(muhe::JoinBankLines(lines), "bench-key-0123456"));
    std::printf("store size: %.1f MiB\n", static_cast<double>(fs::file_size(store)) / 1048576.0);

    muhe::app::StatsSource source;
    source.storePath = QString::fromStdString(store.string());
    source.bankFolder = QString::fromStdString(bank.string());
    source.nowUtc = yearStart + 365 * 86400 - 3600;
    source.utcOffsetMinutes = 480;
    double best = 1e9, bestCpu = 1e9;
    muhe::app::StatsView view;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        const double startCpu = ProcessCpuMilliseconds();
        view = muhe::app::ReadStatsView(source);
        best = std::min(best, Milliseconds(Clock::now() - start));
        bestCpu = std::min(bestCpu, ProcessCpuMilliseconds() - startCpu);
    }
    if (view.state != muhe::app::StatsView::State::Ready) {
        std::printf("the store could not be read: %s\n", view.problem.toUtf8().constData());
        return 1;
    }
    const auto flagged = std::count_if(view.questions.begin(), view.questions.end(),
                                       [](const muhe::app::QuestionRow& row) { return row.figures.flags != 0; });
    std::printf("page figures: %d tests, %lld answers, %zu questions (%lld flagged), %lld never drawn\n",
                view.report.tests, static_cast<long long>(view.report.answers), view.questions.size(),
                static_cast<long long>(flagged), static_cast<long long>(view.neverDrawn.size()));
    std::printf("page opens after: %.0f ms (read %lld ms + bank, analysis and texts %lld ms), best of 3; "
                "goal: under 1000 ms\n",
                best, static_cast<long long>(view.readMilliseconds), static_cast<long long>(view.analysisMilliseconds));
    std::printf("in CPU time: %.0f ms\n", bestCpu);
    if (temporary)
        fs::remove_all(folder);
    return 0;
}
