// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "stats/ItemAnalysis.h"
#include "stats/StatsStore.h"

#include <cmath>
#include <ctime>
#include <gtest/gtest.h>

namespace {

using muhe::stats::AnalyseStats;
using muhe::stats::AnalysisSettings;
using muhe::stats::QuestionFigures;
using muhe::stats::StatsData;
using muhe::stats::StatsReport;
using muhe::stats::TestEnd;

// One answer as a test writes it: the question's number, the canonical answer
// chosen, and its key (the answer is right when they are equal).
struct Given
{
    std::uint32_t question;
    int chosen;
    int key;
};

class DataBuilder
{
public:
    explicit DataBuilder(int questions)
    {
        for (int q = 0; q < questions; ++q) {
            const std::uint64_t identity = 1000 + q;
            m_data.questionIndex.emplace(identity, static_cast<std::uint32_t>(m_data.questions.size()));
            m_data.questions.push_back({identity, "Q" + std::to_string(q), {"a", "b", "c", "d"}});
        }
    }

    void test(const std::vector<Given>& answers, TestEnd how = TestEnd::Finished, std::int64_t started = 0,
              std::int32_t offset = 0, std::int32_t score = 0, std::int32_t milliseconds = 1000)
    {
        muhe::stats::StatsTest test;
        test.started = started;
        test.utcOffset = offset;
        test.length = static_cast<std::int32_t>(answers.size());
        test.outcome = static_cast<int>(how);
        test.score = score;
        test.firstAnswer = static_cast<std::uint32_t>(m_data.answers.size());
        test.answerCount = static_cast<std::uint32_t>(answers.size());
        for (const Given& given : answers) {
            muhe::stats::StatsAnswer answer;
            answer.question = given.question;
            answer.chosen = static_cast<std::int16_t>(given.chosen);
            answer.key = static_cast<std::int16_t>(given.key);
            answer.right = given.chosen == given.key;
            answer.milliseconds = milliseconds;
            m_data.answers.push_back(answer);
        }
        m_data.tests.push_back(test);
    }
    void unfinished(std::int64_t started, std::int32_t offset) { test({}, TestEnd{0}, started, offset); }

    const StatsData& data() const { return m_data; }

private:
    StatsData m_data;
};

const QuestionFigures& FiguresOf(const StatsReport& report, std::uint32_t question)
{
    for (const QuestionFigures& figures : report.questions)
        if (figures.question == question)
            return figures;
    ADD_FAILURE() << "no figures for question " << question;
    static const QuestionFigures none;
    return none;
}

TEST(ItemAnalysis, FacilityDiscriminationChoicesAgainstFiguresByHand)
{
    // Four finished tests of three questions (keys 0, 1, 0):
    //   test  Q0      Q1      Q2      right
    //   1     0 ok    1 ok    0 ok    3
    //   2     0 ok    0       0 ok    2
    //   3     2       0       0 ok    1
    //   4     1       1 ok    3       1
    // Q0: x = 1 1 0 0, rest y = 2/2 1/2 1/2 1/2: r = 0.25 / sqrt(1 * 0.1875) = 1/sqrt(3).
    // Q1: x = 1 0 0 1, y = 2/2 2/2 1/2 0/2: r = -0.25 / sqrt(1 * 0.6875) = -1/sqrt(11).
    // Q2: x = 1 1 1 0, y = 2/2 1/2 0/2 1/2: covariance 0, r = 0.
    DataBuilder builder(3);
    builder.test({{0, 0, 0}, {1, 1, 1}, {2, 0, 0}});
    builder.test({{0, 0, 0}, {1, 0, 1}, {2, 0, 0}});
    builder.test({{0, 2, 0}, {1, 0, 1}, {2, 0, 0}});
    builder.test({{0, 1, 0}, {1, 1, 1}, {2, 3, 0}});
    // An abandoned test counts for facility and choices, not for discrimination.
    builder.test({{0, -1, 0}, {1, 1, 1}}, TestEnd::Abandoned);
    AnalysisSettings settings;
    settings.minimumAnswers = 4;
    const StatsReport report = AnalyseStats(builder.data(), settings);

    struct Expected
    {
        std::uint32_t question;
        int drawn;
        double facility;
        double discrimination;
        std::array<std::int32_t, 5> choices;
    };
    const Expected table[] = {
        {0, 5, 2.0 / 5, 1 / std::sqrt(3.0), {2, 1, 1, 0, 1}},
        {1, 5, 3.0 / 5, -1 / std::sqrt(11.0), {2, 3, 0, 0, 0}},
        {2, 4, 3.0 / 4, 0.0, {3, 0, 0, 1, 0}},
    };
    for (const Expected& expected : table) {
        const QuestionFigures& figures = FiguresOf(report, expected.question);
        EXPECT_EQ(figures.drawn, expected.drawn) << expected.question;
        EXPECT_DOUBLE_EQ(figures.facility, expected.facility) << expected.question;
        ASSERT_TRUE(figures.discrimination.has_value()) << expected.question;
        EXPECT_NEAR(*figures.discrimination, expected.discrimination, 1e-12) << expected.question;
        EXPECT_EQ(figures.choices, expected.choices) << expected.question;
        EXPECT_EQ(figures.flags, 0U) << expected.question;
    }
    // Hardest first.
    ASSERT_EQ(report.questions.size(), 3U);
    EXPECT_EQ(report.questions[0].question, 0U);
    EXPECT_EQ(report.questions[2].question, 2U);

    // One finished test fewer than the minimum: no discrimination.
    settings.minimumAnswers = 5;
    EXPECT_FALSE(FiguresOf(AnalyseStats(builder.data(), settings), 0).discrimination.has_value());
}

TEST(ItemAnalysis, MaybeWrongKeyWhenThoseWhoDoWellElsewhereChooseAWrongAnswer)
{
    // Question 0 asked beside two others (keys 0). Strong players get the two others
    // right (rest share 1), weak ones wrong (0), middling ones one of them (1/2).
    struct Group
    {
        int tests;
        int rightOthers; // of the two others
        int chosen;      // for question 0, whose key is 0
    };
    struct Case
    {
        const char* name;
        std::vector<Group> groups;
        bool flagged;
    };
    const Case cases[] = {
        // 20 strong choose B: the upper group (ceil(0.27 * 30) = 9, with ties all 20) prefers B.
        {"strong choose B", {{20, 2, 1}, {10, 0, 0}}, true},
        // B is chosen most overall (20 against 10) but not by the upper 10 strong.
        {"weak choose B", {{10, 2, 0}, {5, 1, 1}, {15, 0, 1}}, false},
        // The upper group is split evenly: not more often than the key.
        {"even", {{5, 2, 1}, {5, 2, 0}, {20, 0, 0}}, false},
        // The upper group would prefer B but holds only 9 answers (30 answers, no ties).
        {"upper group too small", {{9, 2, 1}, {1, 1, 0}, {20, 0, 0}}, false},
        // Fewer than 20 answers: no verdict.
        {"too few answers", {{19, 2, 1}}, false},
    };
    for (const Case& c : cases) {
        DataBuilder builder(3);
        for (const Group& group : c.groups)
            for (int t = 0; t < group.tests; ++t)
                builder.test({{0, group.chosen, 0},
                              {1, group.rightOthers >= 1 ? 0 : 2, 0},
                              {2, group.rightOthers >= 2 ? 0 : 2, 0}});
        const StatsReport report = AnalyseStats(builder.data(), AnalysisSettings{});
        EXPECT_EQ((FiguresOf(report, 0).flags & muhe::stats::MaybeWrongKey) != 0, c.flagged) << c.name;
    }
}

TEST(ItemAnalysis, TooHardTooEasyAndTheMinimumOfAnswers)
{
    struct Case
    {
        int answers;
        int right;
        unsigned flags;
    };
    const Case cases[] = {
        {20, 3, muhe::stats::TooHard}, // 0.15
        {20, 4, 0},                    // 0.20 is not below 0.20
        {20, 20, muhe::stats::TooEasy},
        {20, 19, 0},                    // 0.95 is not above 0.95
        {19, 0, 0},                     // too few answers for a verdict
        {19, 19, 0},                    //
        {40, 39, muhe::stats::TooEasy}, // 0.975
    };
    for (const Case& c : cases) {
        DataBuilder builder(1);
        for (int a = 0; a < c.answers; ++a)
            builder.test({{0, a < c.right ? 1 : 2, 1}}, TestEnd::Abandoned);
        const StatsReport report = AnalyseStats(builder.data(), AnalysisSettings{});
        EXPECT_EQ(FiguresOf(report, 0).flags, c.flags) << c.right << " of " << c.answers;
    }
}

TEST(ItemAnalysis, ACorrectedKeyJudgesEveryAnswerAgainAndNoRightAnswerIsFlagged)
{
    DataBuilder builder(2);
    // Ten answers chose C under the key B, then the key was corrected to C; later
    // answers chose C (right) and B (wrong).
    for (int t = 0; t < 10; ++t)
        builder.test({{0, 2, 1}}, TestEnd::Finished, 1000 + t);
    builder.test({{0, 2, 2}}, TestEnd::Finished, 2000);
    builder.test({{0, 1, 2}}, TestEnd::Finished, 2001);
    // Question 1's right answer is none of its shown answers.
    builder.test({{1, 0, -1}}, TestEnd::Finished, 2002);
    const StatsReport report = AnalyseStats(builder.data(), AnalysisSettings{});
    const QuestionFigures& corrected = FiguresOf(report, 0);
    EXPECT_EQ(corrected.key, 2);
    EXPECT_EQ(corrected.keysSeen, 2);
    EXPECT_EQ(corrected.right, 11);
    EXPECT_EQ(FiguresOf(report, 1).flags, muhe::stats::MaybeWrongKey);
    EXPECT_EQ(FiguresOf(report, 1).right, 0);
}

std::int64_t Utc(int year, int month, int day, int hour, int minute)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return timegm(&tm);
}

TEST(ItemAnalysis, UseByLocalDayAndHourAndTheScores)
{
    // Now: 2026-12-14 18:00 in Beijing (UTC+8); the window is 2026-11-15 to 2026-12-14.
    AnalysisSettings settings;
    settings.nowUtc = Utc(2026, 12, 14, 10, 0);
    settings.utcOffsetMinutes = 480;
    const std::int32_t beijing = 480;
    DataBuilder builder(1);
    builder.test({{0, 0, 0}}, TestEnd::Finished, Utc(2026, 12, 14, 1, 30), beijing, 100); // 14th 09:30
    builder.test({{0, 1, 0}}, TestEnd::Finished, Utc(2026, 12, 13, 16, 0), beijing, 0);   // 14th 00:00
    builder.test({{0, 1, 0}}, TestEnd::Abandoned, Utc(2026, 12, 13, 15, 59), beijing);    // 13th 23:59
    builder.test({}, TestEnd::Restarted, Utc(2026, 12, 13, 15, 0), beijing);              // 13th 23:00
    builder.test({{0, 0, 0}}, TestEnd::Finished, Utc(2026, 11, 15, 2, 0), beijing, 95);   // 15th 10:00, first day
    builder.test({{0, 0, 0}}, TestEnd::Finished, Utc(2026, 11, 14, 15, 59), beijing, 59); // 14th 23:59, outside
    builder.test({{0, 0, 0}}, TestEnd::Finished, Utc(2026, 12, 14, 2, 0), 0, 90);         // a kiosk on UTC: 14th 02:00
    builder.unfinished(Utc(2026, 12, 14, 9, 0), beijing);                                 // 14th 17:00, program ended
    const StatsReport report = AnalyseStats(builder.data(), settings);

    EXPECT_EQ(report.tests, 8);
    EXPECT_EQ(report.finished, 5);
    EXPECT_EQ(report.abandoned, 1);
    EXPECT_EQ(report.restarted, 1);
    EXPECT_EQ(report.unfinished, 1);
    ASSERT_EQ(report.days.size(), 30U);
    EXPECT_EQ(report.days.back().day, Utc(2026, 12, 14, 0, 0) / 86400);
    EXPECT_EQ(report.days.front().day, Utc(2026, 11, 15, 0, 0) / 86400);
    const auto count = [](const muhe::stats::UseCount& c) { return std::make_pair(c.finished, c.abandoned); };
    EXPECT_EQ(count(report.days[29].count), std::make_pair(3, 1));
    EXPECT_EQ(count(report.days[28].count), std::make_pair(0, 2));
    EXPECT_EQ(count(report.days[0].count), std::make_pair(1, 0));
    int inWindow = 0;
    for (const auto& day : report.days)
        inWindow += day.count.finished + day.count.abandoned;
    EXPECT_EQ(inWindow, 7);
    EXPECT_EQ(count(report.hours[9]), std::make_pair(1, 0));
    EXPECT_EQ(count(report.hours[0]), std::make_pair(1, 0));
    EXPECT_EQ(count(report.hours[23]), std::make_pair(0, 2));
    EXPECT_EQ(count(report.hours[10]), std::make_pair(1, 0));
    EXPECT_EQ(count(report.hours[2]), std::make_pair(1, 0));
    EXPECT_EQ(count(report.hours[17]), std::make_pair(0, 1));
    // Finished tests of all the data by band: 0, 59, 90, 95, 100.
    const std::array<std::int32_t, 11> scores{1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 1};
    EXPECT_EQ(report.scores, scores);
}

TEST(ItemAnalysis, MedianTimeAndNeverDrawn)
{
    DataBuilder builder(3);
    for (std::int32_t ms : {4000, 1000, 3000, 2000})
        builder.test({{0, 0, 0}}, TestEnd::Finished, 0, 0, 0, ms);
    for (std::int32_t ms : {500, 9000, 700})
        builder.test({{1, 0, 0}}, TestEnd::Finished, 0, 0, 0, ms);
    AnalysisSettings settings;
    settings.bankQuestions = {1000, 1001, 1002, 77};
    const StatsReport report = AnalyseStats(builder.data(), settings);
    EXPECT_EQ(FiguresOf(report, 0).medianMilliseconds, 2500);
    EXPECT_EQ(FiguresOf(report, 1).medianMilliseconds, 700);
    EXPECT_EQ(report.neverDrawn, (std::vector<std::uint64_t>{1002, 77}));
    EXPECT_EQ(report.questions.size(), 2U);
}

} // namespace
