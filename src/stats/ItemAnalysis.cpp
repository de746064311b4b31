// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "stats/ItemAnalysis.h"

#include "stats/StatsStore.h"

#include <algorithm>
#include <cmath>

namespace muhe::stats {
namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

struct Pair
{
    float rest;
    std::int16_t chosen;
};

struct Accumulator
{
    std::int64_t newestStarted = INT64_MIN;
    int key = -1;
    unsigned keys = 0; // bit key + 1 for each key seen
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    std::vector<Pair> pairs;
    std::vector<std::int32_t> times;
};

} // namespace

StatsReport AnalyseStats(const StatsData& data, const AnalysisSettings& settings)
{
    StatsReport report;
    // The local day number of now: an offset of 480 minutes adds 28800 seconds before the division
    // by 86400.
    const std::int64_t today = floorDiv(settings.nowUtc + settings.utcOffsetMinutes * 60LL, 86400);
    // firstDay to today spans settings.days days; with days 30, firstDay is today - 29. A negative
    // days puts firstDay past today, so no test passes the range check below.
    const std::int64_t firstDay = today - settings.days + 1;
    report.days.resize(static_cast<std::size_t>(std::max(settings.days, 0)));
    for (std::size_t i = 0; i < report.days.size(); ++i)
        report.days[i].day = firstDay + static_cast<std::int64_t>(i);

    std::vector<Accumulator> items(data.questions.size());
    // Pass 1: use, scores, and the newest key of each question.
    for (const StatsTest& test : data.tests) {
        ++report.tests;
        const bool finished = test.outcome == static_cast<int>(TestEnd::Finished);
        switch (test.outcome) {
        case static_cast<int>(TestEnd::Finished):
            ++report.finished;
            // Clamping first keeps the band index in 0..10: a score of 100 goes to band 10, 95 to
            // band 9.
            ++report.scores[static_cast<std::size_t>(std::clamp(test.score, 0, 100) / 10)];
            break;
        case static_cast<int>(TestEnd::Abandoned):
            ++report.abandoned;
            break;
        case static_cast<int>(TestEnd::Restarted):
            ++report.restarted;
            break;
        default:
            ++report.unfinished;
        }
        // Each test is placed by the offset, in minutes, stored with it, not by the offset given
        // in the settings.
        const std::int64_t local = test.started + test.utcOffset * 60LL;
        const std::int64_t day = floorDiv(local, 86400);
        if (day >= firstDay && day <= today) {
            UseCount& dayCount = report.days[static_cast<std::size_t>(day - firstDay)].count;
            // The hour within that local day, 0..23, because day * 24 is the first hour of the
            // day.
            UseCount& hourCount = report.hours[static_cast<std::size_t>(floorDiv(local, 3600) - day * 24)];
            // The abandoned side takes every test that did not finish, restarted and unfinished
            // ones included.
            ++(finished ? dayCount.finished : dayCount.abandoned);
            ++(finished ? hourCount.finished : hourCount.abandoned);
        }
        for (std::uint32_t a = test.firstAnswer; a < test.firstAnswer + test.answerCount; ++a) {
            const StatsAnswer& answer = data.answers[a];
            Accumulator& item = items[answer.question];
            // A key of -1 (no shown answer right) sets bit 0; keys of 31 and above all share bit
            // 31.
            item.keys |= 1U << static_cast<unsigned>(std::clamp<int>(answer.key + 1, 0, 31));
            // With >=, a later test in data order wins a tie in start time, so its key stands.
            if (test.started >= item.newestStarted) {
                item.newestStarted = test.started;
                item.key = answer.key;
            }
        }
    }
    report.answers = static_cast<std::int64_t>(data.answers.size());

    // Pass 2: every answer judged by its question's newest key.
    auto isRight = [&](const StatsAnswer& answer) {
        const int key = items[answer.question].key;
        // An answer judged by the current key keeps its recorded verdict; one judged by another
        // key is right only if it chose the current key, and with key -1 nothing is right.
        return answer.key == key ? answer.right : (key >= 0 && answer.chosen == key);
    };
    std::vector<QuestionFigures> figures(data.questions.size());
    for (const StatsTest& test : data.tests) {
        // At least two answers keep the divisor answerCount - 1 of y above zero.
        const bool usable = test.outcome == static_cast<int>(TestEnd::Finished) && test.answerCount >= 2;
        std::int32_t rightInTest = 0;
        const std::uint32_t end = test.firstAnswer + test.answerCount;
        for (std::uint32_t a = test.firstAnswer; a < end; ++a)
            rightInTest += isRight(data.answers[a]) ? 1 : 0;
        for (std::uint32_t a = test.firstAnswer; a < end; ++a) {
            const StatsAnswer& answer = data.answers[a];
            QuestionFigures& figure = figures[answer.question];
            Accumulator& item = items[answer.question];
            const int x = isRight(answer) ? 1 : 0;
            ++figure.drawn;
            figure.right += x;
            // A chosen index outside 0..kShownAnswers-1, such as one for no answer, goes to the
            // last slot.
            const std::size_t slot = answer.chosen >= 0 && answer.chosen < kShownAnswers
                                         ? static_cast<std::size_t>(answer.chosen)
                                         : kShownAnswers;
            ++figure.choices[slot];
            item.times.push_back(answer.milliseconds);
            if (usable) {
                // y leaves this answer out: in a test of 10 answers with 7 right, a right answer
                // gets 6/9 and a wrong one 7/9.
                const double y = static_cast<double>(rightInTest - x) / (test.answerCount - 1);
                item.n += 1;
                item.sx += x;
                item.sy += y;
                // x is 0 or 1, so adding x adds x squared.
                item.sxx += x;
                item.syy += y * y;
                item.sxy += x * y;
                item.pairs.push_back({static_cast<float>(y), answer.chosen});
            }
        }
    }

    for (std::uint32_t q = 0; q < figures.size(); ++q) {
        QuestionFigures& figure = figures[q];
        Accumulator& item = items[q];
        // A question with no answer gets no entry in report.questions.
        if (figure.drawn == 0)
            continue;
        figure.question = q;
        figure.key = item.key;
        // More than one bit set means its answers were judged by different keys.
        figure.keysSeen = __builtin_popcount(item.keys);
        figure.facility = static_cast<double>(figure.right) / figure.drawn;
        std::vector<std::int32_t>& times = item.times;
        std::sort(times.begin(), times.end());
        const std::size_t middle = times.size() / 2;
        // From the sorted times: for {100, 200, 300, 450}, middle is 2 and the median is (200 +
        // 300) / 2 = 250; the sum is taken in 64 bits so two large times cannot overflow.
        figure.medianMilliseconds =
            times.size() % 2 == 1
                ? times[middle]
                : static_cast<std::int32_t>((static_cast<std::int64_t>(times[middle - 1]) + times[middle]) / 2);
        // vx and vy are n times the variances of x and y, and the numerator n times their
        // covariance, so the quotient is Pearson's r; either variance near zero leaves
        // discrimination empty.
        if (item.n >= settings.minimumAnswers) {
            const double vx = item.sxx - item.sx * item.sx / item.n;
            const double vy = item.syy - item.sy * item.sy / item.n;
            if (vx > 1e-12 && vy > 1e-12)
                figure.discrimination = (item.sxy - item.sx * item.sy / item.n) / std::sqrt(vx * vy);
        }
        // These flags count every answer drawn, not only the answers from usable tests.
        if (figure.drawn >= settings.minimumAnswers) {
            if (figure.facility < settings.tooHardBelow)
                figure.flags |= TooHard;
            if (figure.facility > settings.tooEasyAbove)
                figure.flags |= TooEasy;
        }
        // A question with no right shown answer is flagged at any count of answers.
        if (figure.key < 0) {
            figure.flags |= MaybeWrongKey;
        } else if (static_cast<std::int32_t>(item.pairs.size()) >= settings.minimumAnswers) {
            std::vector<Pair>& pairs = item.pairs;
            std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.rest > b.rest; });
            // The upper group is the top upperShare by y: 40 pairs at 0.27 gives ceil(10.8) = 11,
            // kept within 1 and the number of pairs, then widened while the next pair ties the
            // last one taken.
            std::size_t upper = static_cast<std::size_t>(std::ceil(settings.upperShare * pairs.size()));
            upper = std::clamp<std::size_t>(upper, 1, pairs.size());
            while (upper < pairs.size() && pairs[upper].rest == pairs[upper - 1].rest)
                ++upper;
            // Any wrong answer chosen more often than the keyed one in that group flags the key.
            if (static_cast<std::int32_t>(upper) >= settings.minimumUpper) {
                std::array<std::int32_t, kShownAnswers> chosen{};
                for (std::size_t i = 0; i < upper; ++i)
                    if (pairs[i].chosen >= 0 && pairs[i].chosen < kShownAnswers)
                        ++chosen[static_cast<std::size_t>(pairs[i].chosen)];
                for (int c = 0; c < kShownAnswers; ++c)
                    if (c != figure.key &&
                        chosen[static_cast<std::size_t>(c)] > chosen[static_cast<std::size_t>(figure.key)])
                        figure.flags |= MaybeWrongKey;
            }
        }
        report.questions.push_back(figure);
    }
    // Hardest first by ascending facility; equal facilities are ordered by question identity.
    std::sort(report.questions.begin(), report.questions.end(),
              [&](const QuestionFigures& a, const QuestionFigures& b) {
                  if (a.facility != b.facility)
                      return a.facility < b.facility;
                  return data.questions[a.question].identity < data.questions[b.question].identity;
              });

    // A bank question counts as never drawn when the data lacks it or has it with no answer; an
    // empty list gives none.
    for (std::uint64_t identity : settings.bankQuestions) {
        const auto found = data.questionIndex.find(identity);
        if (found == data.questionIndex.end() || figures[found->second].drawn == 0)
            report.neverDrawn.push_back(identity);
    }
    return report;
}

} // namespace muhe::stats
