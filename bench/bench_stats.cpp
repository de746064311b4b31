// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// The statistics on a year of a busy kiosk: 200,000 tests of ten questions from a
// bank of 2,000 (2,000,000 answers), spread over 365 days and the opening hours.
// Prints the store's size, the time to read it and compute the statistics page's
// figures (goal: under one second), and what one recordAnswer costs the quiz: the
// call itself (goal: at most 1 ms) and the write it leaves to the recorder's thread.
//
// Usage: bench_stats [FOLDER] [TESTS]   (a temporary folder and 200000 by default)
// A FOLDER given keeps the store (stats.db) and the bank's lines in GBK (bank.txt), for
// scripts/stats-bench.sh.
#include "SampleBank.h"
#include "quiz/Judging.h"
#include "stats/ItemAnalysis.h"
#include "stats/StatsReader.h"
#include "stats/StatsRecorder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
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

// CPU time of the calling thread: on a machine shared with other work the wall clock
// also counts the time others ran.
double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()))];
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path folder =
        argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / ("bench-stats-" + std::to_string(::getpid()));
    const int tests = argc > 2 ? std::atoi(argv[2]) : 200000;
    const int length = 10;
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path path = folder / "stats.db";

    const std::vector<std::string> lines = muhe::test::SampleBankLines(2000, 3);
    {
        std::ofstream bank(folder / "bank.txt", std::ios::binary);
        for (const std::string& line : lines)
            bank << line << "\n";
    }
    std::vector<muhe::stats::IdentifiedQuestion> questions;
    std::vector<double> difficulty;
    std::mt19937 random(5);
    for (const std::string& line : lines) {
        questions.push_back(muhe::stats::IdentifyQuestion(muhe::ParseQuestionRecord(line)));
        difficulty.push_back(std::uniform_real_distribution<double>(0.2, 0.95)(random));
    }

    const std::int64_t yearStart = 1765900800; // 2025-12-16 16:00 UTC, midnight in Beijing
    const auto started = Clock::now();
    {
        muhe::stats::StatsStore store(path.string());
        store.beginBatch();
        for (int t = 0; t < tests; ++t) {
            const std::int64_t day = static_cast<std::int64_t>(t) * 365 / tests;
            const std::int64_t when = yearStart + day * 86400 + 9 * 3600 + (t * 7919 % (9 * 3600));
            const std::int64_t test = store.beginTest(when, 480, "0123456789abcdef", length);
            const double skill = std::uniform_real_distribution<double>(-0.2, 0.2)(random);
            const int answered = length;
            int right = 0;
            for (int a = 0; a < answered; ++a) {
                const std::size_t q =
                    (static_cast<std::size_t>(t) * 31 + static_cast<std::size_t>(a) * 997) % lines.size();
                const auto& question = questions[q];
                const bool isRight = std::uniform_real_distribution<double>(0, 1)(random) < difficulty[q] + skill;
                int chosen = question.key;
                if (!isRight || chosen < 0)
                    chosen =
                        (question.key + 1 + static_cast<int>(random() % 3)) % static_cast<int>(question.answers.size());
                right += chosen == question.key ? 1 : 0;
                store.recordAnswer(
                    test, a + 1, question,
                    {chosen, chosen == question.key, 2000 + static_cast<std::int32_t>(random() % 20000)});
            }
            store.endTest(test, when + 120,
                          t % 10 == 0 ? muhe::stats::TestEnd::Abandoned : muhe::stats::TestEnd::Finished,
                          right * 100 / length);
            if (t % 10000 == 9999) {
                store.commitBatch();
                store.beginBatch();
            }
        }
        store.commitBatch();
    }
    std::printf("store: %d tests, %d answers written in bulk in %.1f s\n", tests, tests * length,
                Milliseconds(Clock::now() - started) / 1000);
    std::printf("store size: %.1f MiB (%.1f bytes an answer)\n", fs::file_size(path) / 1048576.0,
                static_cast<double>(fs::file_size(path)) / (tests * length));

    // The page's figures: read the whole store and analyse it, the best of three.
    muhe::stats::AnalysisSettings settings;
    settings.nowUtc = yearStart + 365 * 86400 - 3600;
    settings.utcOffsetMinutes = 480;
    for (const std::string& line : lines)
        settings.bankQuestions.push_back(muhe::stats::QuestionIdentityOfLine(line));
    double bestRead = 1e9, bestAnalysis = 1e9, bestReadCpu = 1e9, bestAnalysisCpu = 1e9;
    std::size_t flagged = 0;
    for (int run = 0; run < 3; ++run) {
        const auto readStart = Clock::now();
        const double readStartCpu = ThreadCpuMilliseconds();
        muhe::stats::StatsData data;
        muhe::stats::ReadStatsFile(path.string(), data);
        const auto readEnd = Clock::now();
        const double readEndCpu = ThreadCpuMilliseconds();
        const muhe::stats::StatsReport report = muhe::stats::AnalyseStats(data, settings);
        const auto analysisEnd = Clock::now();
        bestReadCpu = std::min(bestReadCpu, readEndCpu - readStartCpu);
        bestAnalysisCpu = std::min(bestAnalysisCpu, ThreadCpuMilliseconds() - readEndCpu);
        bestRead = std::min(bestRead, Milliseconds(readEnd - readStart));
        bestAnalysis = std::min(bestAnalysis, Milliseconds(analysisEnd - readEnd));
        flagged = static_cast<std::size_t>(std::count_if(report.questions.begin(), report.questions.end(),
                                                         [](const auto& q) { return q.flags != 0; }));
    }
    std::printf(
        "page figures: read %.0f ms + analysis %.0f ms = %.0f ms (goal: under 1000 ms); %zu questions flagged\n",
        bestRead, bestAnalysis, bestRead + bestAnalysis, flagged);
    std::printf("page figures in CPU time: read %.0f ms + analysis %.0f ms = %.0f ms\n", bestReadCpu, bestAnalysisCpu,
                bestReadCpu + bestAnalysisCpu);

    // One recordAnswer as the quiz calls it, on the year's store: the call, and the
    // writes the recorder's thread does for it meanwhile.
    std::vector<double> calls;
    const auto writeStart = Clock::now();
    const int answers = 20000;
    {
        muhe::stats::RecorderOptions options;
        options.path = path.string();
        muhe::stats::StatsRecorder recorder(options);
        recorder.flush(); // the opening check and trim are not the answer's
        const auto opened = Clock::now();
        std::printf("recorder opening (check and trim, on its thread): %.0f ms\n", Milliseconds(opened - writeStart));
        const auto loopStart = Clock::now();
        for (int a = 0; a < answers; ++a) {
            if (a % length == 0)
                recorder.beginTest("0123456789abcdef", length);
            const muhe::QuestionRecord record =
                muhe::ParseQuestionRecord(lines[static_cast<std::size_t>(a * 13) % lines.size()]);
            const auto callStart = Clock::now();
            recorder.recordAnswer(record, a % 4, a % 3 == 0, 3000);
            calls.push_back(Milliseconds(Clock::now() - callStart));
            if (a % length == length - 1)
                recorder.endTest(muhe::stats::TestEnd::Finished, 70);
            // A visitor answers every few seconds; here the writer gets a moment every
            // tenth answer, so that it can keep up as it does on a kiosk.
            if (a % length == length - 1)
                recorder.flush();
        }
        recorder.flush();
        const double written = Milliseconds(Clock::now() - loopStart);
        std::printf(
            "recordAnswer call: median %.4f ms, 99th percentile %.4f ms, largest %.3f ms (goal: at most 1 ms)\n",
            Percentile(calls, 0.5), Percentile(calls, 0.99), *std::max_element(calls.begin(), calls.end()));
        std::printf(
            "recordAnswer calls over 1 ms: %zu of %d (on a loaded machine a thread may wait out others' time slices)\n",
            static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [](double ms) { return ms > 1; })),
            answers);
        std::printf("written by the recorder's thread, one transaction each: %.3f ms an answer\n", written / answers);
    }
    if (argc <= 1)
        fs::remove_all(folder);
    return 0;
}
