// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// A small statistics store whose figures are worked out by hand, for the export and
// the bank tool's statistics. The kiosk is in Beijing (UTC+8); now is 2026-12-14
// 18:00 there.
//
// Yesterday 10:00-10:19, 20 finished tests of Q0, Q1, Q2 (keys as the bank has them):
//   test t < 10: Q0 wrong (the next answer), Q1 right, Q2 right
//   test t >= 10: Q0 right, Q1 wrong (the next answer), Q2 right
//   every score 66 (two of three): the band 60-69 holds 20
//   Q0 takes 1 s, 2 s, ... 20 s (median 10.5 s); Q1 3 s; Q2 2 s
// Today 15:00-15:04, 5 abandoned tests of Q3 alone: right, right, wrong, wrong, none;
// 4 s, 5 s, ... 8 s (median 6.0 s). Today 15:10 a test the program never ended.
//
// So: 26 tests (20 finished, 5 abandoned, 1 not ended), 65 answers, 4 questions.
//   Q3: 5 answers, 40.0 % right, none 20.0 %, no flag (too few answers)
//   Q0: 20 answers, 50.0 %; rest share y = 1 when wrong, 1/2 when right: r = -1; the
//       upper group (y = 1, ten answers with ties) all chose a wrong answer: 可能答案有误
//   Q1: 20 answers, 50.0 %; y = 1/2 when right, 1 when wrong: r = -1, 可能答案有误
//   Q2: 20 answers, 100.0 %, no discrimination (x never varies): 太容易
//   Q4 is in the bank and never drawn: 从未抽到

#include "common/Gb2312.h"
#include "quiz/QuestionRecord.h"
#include "stats/QuestionIdentity.h"
#include "stats/StatsStore.h"

#include <string>
#include <vector>

namespace muhe::test {

inline constexpr std::int64_t kHandNow = 1'797'242'400; // 2026-12-14 10:00 UTC
inline constexpr std::int32_t kHandOffset = 480;

// The bank's five lines Q0..Q4, UTF-8; Q0 is over 200 characters, with 镕 and 旻
// (GBK, not GB2312).
inline std::vector<std::string> HandBankLinesUtf8()
{
    std::string stem = "阅读下面关于中国近现代史的材料：";
    for (int i = 0; i < 5; ++i)
        stem += "材料中提到的朱镕基曾主持分税制改革，而旻宁即清宣宗道光帝，在位期间发生了第一次鸦片战争；";
    stem += "根据材料，以下哪一项说法是正确的？";
    return {
        stem + "■Ａ.朱镕基主持了分税制改革||Ｂ.旻宁是乾隆帝的名字||Ｃ.鸦片战争发生在康熙年间||Ｄ.分税制改革始于1949年"
               "■朱镕基主持了分税制改革",
        "我国的首都是哪座城市？■Ａ.北京||Ｂ.上海||Ｃ.广州■北京",
        "水的化学式是什么？■Ａ.H2O||Ｂ.CO2■H2O",
        "“珣”字的读音是？■Ａ.xún||Ｂ.xuān||Ｃ.jūn||Ｄ.yún■xún",
        "长江发源于哪里？■Ａ.唐古拉山脉||Ｂ.昆仑山脉||Ｃ.天山■唐古拉山脉",
    };
}

inline std::vector<stats::IdentifiedQuestion> HandQuestions()
{
    std::vector<stats::IdentifiedQuestion> questions;
    for (const std::string& line : HandBankLinesUtf8())
        questions.push_back(stats::IdentifyQuestion(ParseQuestionRecord(Utf8ToGb2312(line))));
    return questions;
}

// The answer after the key, in the canonical order.
inline int WrongAnswerOf(const stats::IdentifiedQuestion& question)
{
    return (question.key + 1) % static_cast<int>(question.answers.size());
}

inline void WriteHandStore(const std::string& path)
{
    const std::vector<stats::IdentifiedQuestion> q = HandQuestions();
    stats::StatsStore store(path);
    const std::int64_t yesterdayTen = kHandNow - 86400 - 8 * 3600; // 10:00 local yesterday
    for (int t = 0; t < 20; ++t) {
        const std::int64_t started = yesterdayTen + t * 60;
        const std::int64_t test = store.beginTest(started, kHandOffset, "hand-bank", 3);
        const bool early = t < 10;
        store.recordAnswer(test, 1, q[0],
                           {early ? WrongAnswerOf(q[0]) : q[0].key, !early, static_cast<std::int32_t>(1000 * (t + 1))});
        store.recordAnswer(test, 2, q[1], {early ? q[1].key : WrongAnswerOf(q[1]), early, 3000});
        store.recordAnswer(test, 3, q[2], {q[2].key, true, 2000});
        store.endTest(test, started + 50, stats::TestEnd::Finished, 66);
    }
    const std::int64_t todayFifteen = kHandNow - 3 * 3600; // 15:00 local today
    for (int k = 0; k < 5; ++k) {
        const std::int64_t started = todayFifteen + k * 60;
        const std::int64_t test = store.beginTest(started, kHandOffset, "hand-bank", 1);
        const int chosen = k < 2 ? q[3].key : k < 4 ? WrongAnswerOf(q[3]) : -1;
        store.recordAnswer(test, 1, q[3], {chosen, k < 2, static_cast<std::int32_t>(4000 + 1000 * k)});
        store.endTest(test, started + 30, stats::TestEnd::Abandoned, 0);
    }
    store.beginTest(todayFifteen + 600, kHandOffset, "hand-bank", 10);
}

} // namespace muhe::test
