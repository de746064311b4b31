// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
//
// Records through StatsRecorder as the quiz will, for the shell tests that kill it or
// fill its disk:
//   stats_probe record STORE TESTS ANSWERS  records TESTS tests of ANSWERS answers,
//       waiting for each note to be written, and after each prints "answered" to
//       standard output; every problem reported is one line "problem KIND MESSAGE"
//   stats_probe check STORE  opens the store as the recorder does (the schema and
//       SQLite's quick_check) and prints "tests N answers M ended E", or "unusable ..."
#include "SampleBank.h"
#include "quiz/QuestionRecord.h"
#include "stats/StatsReader.h"
#include "stats/StatsRecorder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void say(const std::string& line)
{
    const std::string text = line + "\n";
    // One write each, unbuffered, so that a kill loses no line already said.
    if (::write(STDOUT_FILENO, text.data(), text.size()) < 0)
        std::exit(2);
}

const char* kindName(muhe::stats::StoreError::Kind kind)
{
    switch (kind) {
    case muhe::stats::StoreError::Kind::Corrupt:
        return "corrupt";
    case muhe::stats::StoreError::Kind::Foreign:
        return "foreign";
    case muhe::stats::StoreError::Kind::Full:
        return "full";
    case muhe::stats::StoreError::Kind::Unwritable:
        return "unwritable";
    case muhe::stats::StoreError::Kind::Busy:
        return "busy";
    case muhe::stats::StoreError::Kind::Other:
        break;
    }
    return "other";
}

int record(const std::string& path, int tests, int answers)
{
    const std::vector<std::string> lines = muhe::test::SampleBankLines(200, 11);
    muhe::stats::RecorderOptions options;
    options.path = path;
    options.problem = [](const muhe::stats::StatsProblem& problem) {
        say(std::string("problem ") + kindName(problem.kind) + " " + problem.message);
    };
    muhe::stats::StatsRecorder recorder(options);
    for (int t = 0; t < tests; ++t) {
        recorder.beginTest("probe-bank", answers);
        recorder.flush();
        int right = 0;
        for (int a = 0; a < answers; ++a) {
            const muhe::QuestionRecord question =
                muhe::ParseQuestionRecord(lines[static_cast<std::size_t>(t * 7 + a * 13) % lines.size()]);
            const bool isRight = (t + a) % 3 != 0;
            right += isRight ? 1 : 0;
            recorder.recordAnswer(question, (t + a) % 4, isRight, 1500 + a * 10);
            recorder.flush();
            say("answered");
        }
        recorder.endTest(muhe::stats::TestEnd::Finished, right * 100 / answers);
        recorder.flush();
        say("ended");
    }
    return 0;
}

int check(const std::string& path)
{
    try {
        {
            muhe::stats::StatsStore store(path);
        }
        muhe::stats::StatsData data;
        muhe::stats::ReadStatsFile(path, data);
        int ended = 0;
        for (const auto& test : data.tests)
            ended += test.outcome != 0 ? 1 : 0;
        say("tests " + std::to_string(data.tests.size()) + " answers " + std::to_string(data.answers.size()) +
            " ended " + std::to_string(ended));
        return 0;
    } catch (const muhe::stats::StoreError& error) {
        say(std::string("unusable ") + kindName(error.kind()) + " " + error.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "record" && argc == 5)
        return record(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (command == "check" && argc == 3)
        return check(argv[2]);
    std::fprintf(stderr, "usage: stats_probe record STORE TESTS ANSWERS | check STORE\n");
    return 64;
}
