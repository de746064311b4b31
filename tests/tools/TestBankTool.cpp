// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "BankLint.h"
#include "BankTool.h"
#include "PictureReader.h"
#include "SampleBank.h"
#include "TestFolder.h"
#include "bank/AesEncrypt.h"
#include "bank/BankLoader.h"
#include "bank/BankStream.h"
#include "bank/BankWriter.h"
#include "common/Files.h"
#include "common/Gb2312.h"
#include "quiz/QuestionRecord.h"
#include "settings/Password.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iconv.h>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace fs = std::filesystem;
using muhe::ToolOutcome;
using muhe::tool::kExitFailure;
using muhe::tool::kExitOk;
using muhe::tool::kExitUsage;

// The exit status of an outcome, as muhe-bank(1) gives it.
constexpr int statusOf(ToolOutcome outcome)
{
    return muhe::ToolExitStatus(outcome);
}

namespace {

std::string BankToolTestRead(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ToolRun
{
    int status;
    std::string out;
    std::string err;
};

class BankTool : public testing::Test
{
protected:
    ToolRun run(const std::vector<std::string>& args, const std::string& input = "")
    {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        muhe::tool::ToolIo io{in, out, err, {}};
        const int status = muhe::tool::RunBankTool(args, io);
        return {status, out.str(), err.str()};
    }

    std::string path(const std::string& name) const { return (m_folder / name).string(); }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream file(path(name), std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path(name);
    }

    static std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    muhe::test::TestFolder m_testFolder{"muhe-bank-tool"};
    fs::path m_folder = m_testFolder.path();
};

// The check's summary: what was read (": 3 questions read: "), and the errors,
// warnings and fixes it counts.
bool Summarises(const std::string& out, const std::string& read, std::size_t errors, std::size_t warnings,
                std::size_t fixed = 0)
{
    const auto counts = [&](const std::string& label, std::size_t count) {
        const std::size_t at = out.find("\n" + label + ": ");
        return count == 0 ? at == std::string::npos
                          : out.find("\n" + label + ": " + std::to_string(count) + "\n") != std::string::npos;
    };
    return out.find(read) != std::string::npos && counts("errors", errors) && counts("warnings", warnings) &&
           counts("fixed", fixed);
}

const std::string kKey = "Tool-Test-Key-16";

// A bank text as the operator writes it, and the lines unpack gives back.
struct RoundTripCase
{
    const char* name;
    std::string input;
    std::string encoding;
    std::string unpacked;
};

class PackUnpack : public BankTool, public testing::WithParamInterface<RoundTripCase>
{};

TEST_P(PackUnpack, GivesBackTheLines)
{
    const RoundTripCase& c = GetParam();
    const std::string bank = write("bank.txt", c.input);
    const ToolRun packed = run({"pack", bank, "--out", path("out"), "--encoding", c.encoding, "--key", kKey});
    ASSERT_EQ(packed.status, kExitOk) << packed.err;
    const ToolRun unpacked = run({"unpack", path("out"), "--encoding", c.encoding});
    ASSERT_EQ(unpacked.status, kExitOk) << unpacked.err;
    EXPECT_EQ(unpacked.out, c.unpacked);

    // --out writes the same bytes to a file.
    ASSERT_EQ(run({"unpack", path("out"), "--encoding", c.encoding, "--out", path("lines.txt")}).status, kExitOk);
    EXPECT_EQ(read(path("lines.txt")), c.unpacked);
}

const std::string kRecord = "\xE4\xB8\xAD\xE5\x9B\xBD\xE7\x9A\x84\xE9\xA6\x96\xE9\x83\xBD\xEF\xBC\x9F\xE2\x96\xA0"
                            "\xEF\xBC\xA1.\xE5\x8C\x97\xE4\xBA\xAC||\xEF\xBC\xA2.\xE4\xB8\x8A\xE6\xB5\xB7\xE2\x96\xA0"
                            "\xE5\x8C\x97\xE4\xBA\xAC"; // 中国的首都？■Ａ.北京||Ｂ.上海■北京
const std::string kRecordGb = "\xD6\xD0\xB9\xFA\xB5\xC4\xCA\xD7\xB6\xBC\xA3\xBF\xA1\xF6\xA3\xC1.\xB1\xB1\xBE\xA9||"
                              "\xA3\xC2.\xC9\xCF\xBA\xA3\xA1\xF6\xB1\xB1\xBE\xA9";

// A record around text, so that the line is checked clean: "text■Ａ.x||Ｂ.y■x".
std::string record(const std::string& text)
{
    return text + "\xE2\x96\xA0\xEF\xBC\xA1.x||\xEF\xBC\xA2.y\xE2\x96\xA0x";
}
const std::string kRecordTailGb = "\xA1\xF6\xA3\xC1.x||\xA3\xC2.y\xA1\xF6x";

INSTANTIATE_TEST_SUITE_P(
    Cases, PackUnpack,
    testing::Values(
        RoundTripCase{"lf", kRecord + "\n" + record("q2") + "\n", "utf-8", kRecord + "\n" + record("q2") + "\n"},
        RoundTripCase{"crLf", kRecord + "\r\n" + record("q2") + "\r\n", "utf-8", kRecord + "\n" + record("q2") + "\n"},
        RoundTripCase{"byteOrderMark", "\xEF\xBB\xBF" + kRecord + "\n", "utf-8", kRecord + "\n"},
        RoundTripCase{"noFinalLineEnd", record("a") + "\n" + record("b"), "utf-8",
                      record("a") + "\n" + record("b") + "\n"},
        RoundTripCase{"gb2312Raw", kRecordGb + "\r\n" + kRecordGb + "\n", "gb2312",
                      kRecordGb + "\n" + kRecordGb + "\n"},
        // 中文——x and x·y: code page 936 has the em dash at A1AA and the middle dot at A1A4.
        RoundTripCase{
            "emDash", record("fine") + "\n" + record("\xE4\xB8\xAD\xE6\x96\x87\xE2\x80\x94\xE2\x80\x94x") + "\n",
            "utf-8", record("fine") + "\n" + record("\xE4\xB8\xAD\xE6\x96\x87\xE2\x80\x94\xE2\x80\x94x") + "\n"},
        RoundTripCase{"middleDot", record("xy\xC2\xB7z") + "\n", "utf-8", record("xy\xC2\xB7z") + "\n"},
        RoundTripCase{"emDashAndMiddleDotRaw", "\xA1\xAA\xA1\xA4" + kRecordTailGb + "\n", "gb2312",
                      "\xA1\xAA\xA1\xA4" + kRecordTailGb + "\n"},
        // The horizontal bar has a GBK code of its own; the katakana middle dot, which GBK
        // lacks and GB2312's own table puts at A1A4, comes back as the middle dot.
        RoundTripCase{"horizontalBar", record("a\xE2\x80\x95") + "\n", "utf-8", record("a\xE2\x80\x95") + "\n"},
        RoundTripCase{"katakanaMiddleDot",
                      record("a\xE3\x83\xBB"
                             "b") +
                          "\n",
                      "utf-8",
                      record("a\xC2\xB7"
                             "b") +
                          "\n"}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

TEST_F(BankTool, PackedBankLoadsInTheQuiz)
{
    ASSERT_EQ(run({"pack", write("bank.txt", kRecord + "\n"), "--out", path("out"), "--key", kKey}).status, kExitOk);
    muhe::QuestionList list;
    std::string message;
    ASSERT_TRUE(muhe::LoadQuestionBank({path("out/dict.dat"), path("out/dict2.dat")}, list, message));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.at(0), kRecordGb);
}

// Names from history questions that GB2312 lacks, in a material question of more than
// 200 characters: 镕 (E946), 旻 (9546), 珣 (AB91), 阇 (EA5E), 昉 (9550), and 東, whose
// second byte 7C is "|", at the end of an answer before "||".
TEST_F(BankTool, CharactersOfGbkArePackedAndAnswerable)
{
    std::string material;
    for (int i = 0; i < 12; ++i)
        material += "朱镕基、旻宁、珣、阇黎与昉的名字都见于史书。";
    const std::string line =
        material + "下列说法正确的是■Ａ.镕为熔化之意||Ｂ.关東||Ｃ.旻指秋天||Ｄ.昉意为明亮■旻指秋天";
    ASSERT_GT(line.size(), 600u);
    const std::string bank = write("bank.txt", line + "\n");
    const ToolRun checked = run({"check", bank});
    EXPECT_EQ(checked.status, kExitOk) << checked.out;
    EXPECT_TRUE(Summarises(checked.out, bank + ": 1 questions read: 1 can be used", 0, 0)) << checked.out;

    ASSERT_EQ(run({"pack", bank, "--out", path("out"), "--key", kKey}).status, kExitOk);
    muhe::QuestionList list;
    std::string message;
    ASSERT_TRUE(muhe::LoadQuestionBank({path("out/dict.dat"), path("out/dict2.dat")}, list, message)) << message;
    ASSERT_EQ(list.size(), 1u);
    const std::string gb(list.at(0));
    EXPECT_NE(gb.find("\xD6\xEC\xE9\x46\xBB\xF9"), std::string::npos); // 朱镕基
    EXPECT_NE(gb.find("\x96\x7C||"), std::string::npos);               // 東, then the separator
    EXPECT_EQ(muhe::Gb2312ToUtf8(gb), line);
    EXPECT_TRUE(muhe::CanBeAnswered(gb));
    const muhe::QuestionRecord record = muhe::ParseQuestionRecord(gb);
    ASSERT_EQ(record.answers.size(), 4u);
    EXPECT_EQ(muhe::Gb2312ToUtf8(record.answers[1]), "Ｂ.关東");
    EXPECT_EQ(run({"unpack", path("out")}).out, line + "\n");
}

// 小 and 鲫 are D0 A1 and F6 EA in GB2312, so the bytes of "■" stand across them:
// the line is still checked clean, and the quiz reads it with all four answers.
TEST_F(BankTool, SquareBytesAcrossCharactersMakeNoField)
{
    const std::string line = "小鲫鱼属于哪一类动物？■Ａ.鱼类||Ｂ.两栖类||Ｃ.爬行类||Ｄ.哺乳类■鱼类";
    const std::string bank = write("bank.txt", line + "\n");
    const ToolRun checked = run({"check", bank});
    EXPECT_EQ(checked.status, kExitOk) << checked.out << checked.err;
    EXPECT_EQ(checked.out, bank + ": 1 questions read: 1 can be used, 0 left out by errors\n");

    ASSERT_EQ(run({"pack", bank, "--out", path("out"), "--key", kKey}).status, kExitOk);
    muhe::QuestionList list;
    std::string message;
    ASSERT_TRUE(muhe::LoadQuestionBank({path("out/dict.dat"), path("out/dict2.dat")}, list, message));
    ASSERT_EQ(list.size(), 1u);
    const muhe::QuestionRecord record = muhe::ParseQuestionRecord(list.at(0));
    EXPECT_EQ(record.status, muhe::RecordStatus::Shown);
    EXPECT_EQ(muhe::Gb2312ToUtf8(record.question), "小鲫鱼属于哪一类动物？");
    ASSERT_EQ(record.answers.size(), 4u);
    EXPECT_EQ(muhe::Gb2312ToUtf8(record.rightAnswer), "鱼类");
    EXPECT_TRUE(muhe::CanBeAnswered(list.at(0)));
}

TEST_F(BankTool, RandomKeyWhenNoneIsGiven)
{
    const std::string bank = write("bank.txt", record("a") + "\n");
    const ToolRun first = run({"pack", bank, "--out", path("one")});
    const ToolRun second = run({"pack", bank, "--out", path("two")});
    ASSERT_EQ(first.status, kExitOk) << first.err;
    ASSERT_EQ(second.status, kExitOk) << second.err;
    EXPECT_NE(read(path("one/dict2.dat")), read(path("two/dict2.dat")));
    EXPECT_EQ(run({"unpack", path("one")}).out, record("a") + "\n");
    EXPECT_EQ(run({"unpack", path("two")}).out, record("a") + "\n");
    // The key is told, so that decrypt can be used on the bank.
    const std::size_t at = first.out.find("key (kept in dict2.dat): ");
    ASSERT_NE(at, std::string::npos) << first.out;
    const std::string key = first.out.substr(at + 25, 16);
    EXPECT_EQ(run({"decrypt", "--key", key, path("one/dict.dat")}).out.substr(0, 1), "a");
}

TEST_F(BankTool, LongKeyIsTakenWithAWarning)
{
    const ToolRun packed =
        run({"pack", write("bank.txt", record("a") + "\n"), "--out", path("out"), "--key", kKey + "-and-more"});
    ASSERT_EQ(packed.status, kExitOk) << packed.err;
    EXPECT_NE(packed.err.find("only its first 16 bytes"), std::string::npos) << packed.err;
    EXPECT_EQ(run({"unpack", path("out")}).out, record("a") + "\n");
}

TEST_F(BankTool, DecryptGivesTheRawPlaintext)
{
    muhe::WriteBankFiles(path("out"), muhe::BuildBankFiles(muhe::JoinBankLines({"a", "bc"}), kKey));
    const ToolRun decrypted = run({"decrypt", "--key", kKey, path("out/dict.dat"), "--out", path("plain")});
    ASSERT_EQ(decrypted.status, kExitOk) << decrypted.err;
    // Lines end in CR LF; zero bytes fill the last block.
    EXPECT_EQ(read(path("plain")), std::string("a\r\nbc\r\n") + std::string(9, '\0'));

    // Only the first 16 bytes of the key count, as in the quiz.
    EXPECT_EQ(run({"decrypt", "--key", kKey + "tail", path("out/dict.dat")}).out, read(path("plain")));

    const ToolRun broken = run({"decrypt", "--key", kKey, write("short.dat", "12345678abc")});
    EXPECT_EQ(broken.status, kExitFailure);
    EXPECT_NE(broken.err.find("Invalid buffer size for decryption"), std::string::npos) << broken.err;
}

struct RefusedTextCase
{
    const char* name;
    std::string input;
    std::vector<std::string> extraArgs;
    std::string place;
    std::string problem;
};

class RefusedText : public BankTool, public testing::WithParamInterface<RefusedTextCase>
{};

TEST_P(RefusedText, NamesLineAndColumnAndWritesNothing)
{
    const RefusedTextCase& c = GetParam();
    std::vector<std::string> args = {"pack", write("bank.txt", c.input), "--out", path("out"), "--key", kKey};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    const ToolRun packed = run(args);
    EXPECT_EQ(packed.status, statusOf(ToolOutcome::FaultyLines));
    EXPECT_NE(packed.err.find(c.place), std::string::npos) << packed.err;
    EXPECT_NE(packed.err.find(c.problem), std::string::npos) << packed.err;
    EXPECT_FALSE(fs::exists(path("out/dict.dat")));

    // check reads the text the same way.
    args[0] = "check";
    args.erase(args.begin() + 2, args.begin() + 6);
    const ToolRun checked = run(args);
    EXPECT_EQ(checked.status, kExitFailure);
    EXPECT_NE(checked.out.find(c.place), std::string::npos) << checked.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedText,
    testing::Values(
        // 中文 then a radical, which GBK lacks and --fix writes as its ideograph.
        RefusedTextCase{"radical",
                        record("fine") + "\n" + record("\xE4\xB8\xAD\xE6\x96\x87\xE2\xBB\x9Bx") + "\n",
                        {},
                        ": line 2, column 3: error: \"\xE2\xBB\x9B\" (U+2EDB) is not in GBK",
                        "--fix writes \xE9\xA3\x8E (U+98CE)"},
        // An ideograph of extension A, which GB18030 has and GBK does not.
        RefusedTextCase{
            "extensionA", "a\nb\nxy\xE3\x90\x80z", {}, ": line 3, column 3: error:", "(U+3400) is not in GBK"},
        RefusedTextCase{"euro", "\xE2\x82\xAC", {}, ": line 1, column 1: error:", "(U+20AC) is not in GBK"},
        // Bytes of a GBK file, read as such: a code GBK leaves to the user is named.
        RefusedTextCase{"userDefinedRaw",
                        "ok\n\xA1\xAA\xAA\xA1\n",
                        {"--encoding", "gb2312"},
                        ": line 2, column 2: error:",
                        "(U+E000) is not in GBK"},
        RefusedTextCase{"notUtf8",
                        "ok\nab\xD6\xD0\n",
                        {"--encoding", "utf-8"},
                        ": line 2, column 3: error:",
                        "byte D6 is not UTF-8"},
        // 80 is code page 936's euro sign; FF starts no character of any of its names.
        RefusedTextCase{"notGb2312",
                        "ok\nab\xFF\xFF\n",
                        {"--encoding", "gb2312"},
                        ": line 2, column 3: error:",
                        "byte FF is not GB18030"},
        RefusedTextCase{"loneCr", "ok\rnot ok\n", {}, ": line 1, column 3: error:", "carriage return"},
        RefusedTextCase{"nul", std::string("a\nbc\0d\n", 7), {}, ": line 2, column 3: error:", "NUL"}),
    [](const testing::TestParamInfo<RefusedTextCase>& info) { return info.param.name; });

struct CheckCase
{
    const char* name;
    std::vector<std::string> lines; // UTF-8
    int status;
    std::vector<std::string> findings; // "line: severity: phrase"
};

class Check : public BankTool, public testing::WithParamInterface<CheckCase>
{};

TEST_P(Check, ReportsEachFaultByLine)
{
    const CheckCase& c = GetParam();
    std::string text;
    for (const std::string& line : c.lines)
        text += line + "\n";
    const std::string bank = write("bank.txt", text);
    const ToolRun checked = run({"check", bank});
    EXPECT_EQ(checked.status, c.status) << checked.out << checked.err;

    std::vector<std::string> reported;
    std::istringstream lines(checked.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(bank + ": line ", 0) == 0)
            reported.push_back(line.substr(bank.size() + 2));
    // The errors come first, each level in the order of the lines.
    std::vector<std::string> findings = c.findings;
    std::stable_partition(findings.begin(), findings.end(),
                          [](const std::string& finding) { return finding.find(": error: ") != std::string::npos; });
    ASSERT_EQ(reported.size(), findings.size()) << checked.out;
    for (std::size_t i = 0; i < reported.size(); ++i) {
        // "1: error: phrase" is reported as "line 1, column 1: error: ...": a bank line's findings stand at its start.
        const std::string& expected = findings[i];
        const std::size_t colon = expected.find(": ");
        const std::size_t split = expected.find(": ", colon + 2);
        const std::string start =
            "line " + expected.substr(0, colon) + ", column 1" + expected.substr(colon, split - colon);
        EXPECT_EQ(reported[i].rfind(start, 0), 0u) << reported[i];
        EXPECT_NE(reported[i].find(expected.substr(split + 2)), std::string::npos) << reported[i];
    }
}

std::string Repeat(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

const std::string kSquare = "\xE2\x96\xA0";         // ■
const std::string kA = "\xEF\xBC\xA1.";             // Ａ.
const std::string kB = "\xEF\xBC\xA2.";             // Ｂ.
const std::string kFullWidthSpace = "\xE3\x80\x80"; // the full-width space U+3000

// A bank line of its three fields: question, answers, right answer.
std::string bankLine(const std::string& question, const std::string& answers, const std::string& right)
{
    return question + kSquare + answers + kSquare + right;
}

// The check tells what can be used and the counts by kind first, then every error,
// then the warnings, of a kind only the first few unless --all.
TEST_F(BankTool, CheckTellsTheErrorsFirstAndCountsTheRestOfAKind)
{
    std::string text;
    for (int i = 1; i <= 8; ++i)
        text += bankLine("question " + std::to_string(i), "a||||b", "b") + "\n";
    text += bankLine("question 9", "x||x", "x") + "\n";
    const std::string bank = write("bank.txt", text);
    const struct
    {
        std::vector<std::string> flags;
        std::size_t warningsListed;
        bool counted; // the rest of the kind is counted, not listed
    } cases[] = {{{}, 5, true}, {{"--all"}, 8, false}};
    for (const auto& c : cases) {
        std::vector<std::string> args = {"check", bank};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const ToolRun checked = run(args);
        EXPECT_EQ(checked.status, kExitFailure);
        const std::string& out = checked.out;
        EXPECT_EQ(out.rfind(bank + ": 9 questions read: 8 can be used, 1 left out by errors\n", 0), 0u) << out;
        EXPECT_NE(out.find("\nerrors: 1\n  1 × equal options (equal-answers)\nwarnings: 8\n"
                           "  8 × empty option (empty-answer)\n"),
                  std::string::npos)
            << out;
        const std::size_t error = out.find(bank + ": line 9, column 1: error: options A and B are equal");
        const std::size_t warning = out.find(": warning: option B is empty");
        ASSERT_NE(error, std::string::npos) << out;
        EXPECT_LT(out.find("\nErrors:\n"), error);
        EXPECT_LT(error, out.find("\nWarnings:\n"));
        EXPECT_LT(out.find("\nWarnings:\n"), warning);
        std::size_t listed = 0;
        for (std::size_t at = out.find(": warning: option B is empty"); at != std::string::npos;
             at = out.find(": warning: option B is empty", at + 1))
            ++listed;
        EXPECT_EQ(listed, c.warningsListed) << out;
        const bool counted =
            out.find("… and 3 more of this kind (empty option, empty-answer); --all lists them\n") != std::string::npos;
        EXPECT_EQ(counted, c.counted) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Check,
    testing::Values(
        CheckCase{"good", {bankLine("q", kA + "x||" + kB + "y", "y")}, kExitOk, {}},
        CheckCase{"emptyLine", {""}, kExitFailure, {"1: error: the line is empty"}},
        CheckCase{"twoFields", {"q" + kSquare + "x||y"}, kExitFailure, {"1: error: three fields"}},
        CheckCase{"oneAnswer", {bankLine("q", "x", "x")}, kExitFailure, {"1: error: two options"}},
        CheckCase{"rightAnswerWithPrefix",
                  {bankLine("q", kA + "x||" + kB + "y", kA + "x")},
                  kExitFailure,
                  {"1: error: without its prefix"}},
        CheckCase{"fullWidthSpace",
                  {bankLine("q", kA + "x" + kFullWidthSpace + "||" + kB + "y", "x")},
                  kExitFailure,
                  {"1: error: full-width space"}},
        CheckCase{"rightAnswerAsALetter",
                  {bankLine("q", kA + "x||" + kB + "y", "B")},
                  kExitFailure,
                  {"1: error: (a letter: write the text of option B, \"y\", instead)"}},
        CheckCase{"caseCounts",
                  {bankLine("q", "Paris||Rome", "paris")},
                  kExitFailure,
                  {"1: error: can never be judged right"}},
        CheckCase{"fiveAnswers", {bankLine("q", "a||b||c||d||e", "b")}, kExitOk, {"1: warning: only the first four"}},
        CheckCase{"rightIsTheFifth",
                  {bankLine("q", "a||b||c||d||e", "e")},
                  kExitFailure,
                  {"1: warning: only the first four", "1: error: option E, which is never shown"}},
        CheckCase{"emptyAnswer", {bankLine("q", "a||||b", "b")}, kExitOk, {"1: warning: option B is empty"}},
        CheckCase{"emptyFirstAnswer",
                  {bankLine("q", " ||b", "b")},
                  kExitFailure,
                  {"1: error: cannot be answered: option A is empty"}},
        // An answer that is only its prefix shows a bare letter, and judging strips it to nothing.
        CheckCase{
            "prefixOnlyAnswers",
            {bankLine("q", kA + "a||" + kB + " ||" + kA + kB + "||d", "a"), bankLine("r", kA + "||" + kB + "b", "b")},
            kExitFailure,
            {"1: warning: option B is empty: the screen shows only its letter \"Ｂ.\"",
             "1: warning: option C is empty: the screen shows only its letter \"Ａ.Ｂ.\"",
             "2: error: cannot be answered: option A is empty"}},
        // The same stem with other answers is another question; with the same answers
        // (prefixes and blanks aside) it is asked twice.
        CheckCase{"duplicateQuestion",
                  {bankLine("q", "a||b", "a"), bankLine("other", "a||b", "a"), bankLine(" q ", "c||d", "d"),
                   bankLine("q", kA + "a||" + kB + " b", "b")},
                  kExitOk,
                  {"4: warning: the same question with the same options as line 1"}},
        CheckCase{"equalAnswers",
                  {bankLine("q", kA + "1/16 ||" + kB + "1/16||c", "1/16")},
                  kExitFailure,
                  {"1: error: options A and B are equal (\"1/16\")"}},
        // "||" inside an answer's text cuts it: $-2|A^T||B|$ becomes answers the author never wrote.
        CheckCase{"separatorInsideAnAnswer",
                  {bankLine("q", "$-2|A^T||B|$||c||d||e", "c")},
                  kExitOk,
                  {"1: warning: an option cannot hold ||"}},
        // Laid out with the quiz's fonts on a 1024 x 720 screen (a Chinese character is one em): the question
        // holds twelve lines of 55 characters at 16 px when four answer lines close up under it; an
        // answer line holds 20 characters at 37 px, two lines of 26 at 29 px, and 47 a line at 16 px; the
        // right answer, with its letter, stays beside its label on one line of 13 at 21 px, else goes under
        // it (21 a line, lines of 32 px).
        CheckCase{"laidOutAsTheScreenShowsIt",
                  {bankLine(Repeat("\xE9\x97\xAE", 660), kA + "x||" + kB + "y||c||d", "x"),
                   bankLine(Repeat("\xE9\x97\xAE", 661), kA + "x||" + kB + "y||c||d", "x"),
                   bankLine("q", kA + Repeat("\xE7\xAD\x94", 18) + "||" + kB + Repeat("\xE7\xAD\x94", 25),
                            Repeat("\xE7\xAD\x94", 18)),
                   bankLine("q", kA + "x||" + kB + Repeat("\xE7\xAD\x94", 100), "x"),
                   bankLine("q", "x||" + Repeat("\xE7\xAD\x94", 32), Repeat("\xE7\xAD\x94", 32)),
                   bankLine("q", "x||" + Repeat("\xE7\xAD\x94", 33), Repeat("\xE7\xAD\x94", 33))},
                  kExitOk,
                  {"2: warning: the question scrolls on a 1024 x 720 screen: 13 lines at 16 px, 12 in view",
                   "3: warning: option B is drawn at 29 px on a 1024 x 720 screen, below the design's 37 px",
                   "3: warning: the right answer, option A, makes the wrong-answer window grow to 473 x 324",
                   "4: warning: option B does not fit its line in two lines on a 1024 x 720 screen even at 16 px: "
                   "it takes 3 lines",
                   "5: warning: option B is drawn at 29 px",
                   "5: warning: the right answer, option B, makes the wrong-answer window grow to 473 x 356",
                   "6: warning: option B is drawn at 29 px",
                   "6: warning: the right answer, option B, makes the wrong-answer window grow to 473 x 356"}},
        // The explanation, after its heading "解析：", in 441 px: 21 characters a line at 21 px, lines of 26
        // px. Four lines are as designed; a fifth makes the windows wider, as four lines need (22 a line),
        // 248 + 4 x 26 + 16 and 276 + 4 x 26 + 16 tall. A long right answer goes under its label, the
        // explanation under it.
        CheckCase{"explanationsLaidOut",
                  {bankLine("q1", kA + "x||" + kB + "y", "x") + kSquare + Repeat("\xE8\xA7\xA3", 15),
                   bankLine("q2", kA + "x||" + kB + "y", "x") + kSquare + Repeat("\xE8\xA7\xA3", 81),
                   bankLine("q3", kA + "x||" + kB + "y", "x") + kSquare + Repeat("\xE8\xA7\xA3", 82),
                   bankLine("q", "x||" + Repeat("\xE7\xAD\x94", 33), Repeat("\xE7\xAD\x94", 33)) + kSquare +
                       Repeat("\xE8\xA7\xA3", 15)},
                  kExitOk,
                  {"3: warning: the explanation takes 4 lines at 21 px and makes the right-answer window grow to "
                   "494 x 368 and the wrong-answer window to 494 x 396 on a 1024 x 720 screen",
                   "4: warning: option B is drawn at 29 px",
                   "4: warning: the right answer, option B, makes the wrong-answer window grow to 473 x 390"}}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST(DisplayText, ShowsBytesThatAreNotTextAsHex)
{
    const struct
    {
        std::string gb;
        std::string shown;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"}, // 中文
        {"a\xFF"
         "b",
         "a<FF>b"},
        {"\xFF\xFF", "<FF><FF>"},
        {"\xD6\xD0\xFF\xCE\xC4\xFF", "\xE4\xB8\xAD<FF>\xE6\x96\x87<FF>"},
        {"a\xB1", "a<B1>"},   // a lead byte at the very end
        {"\xB1 x", "<B1> x"}, // a lead byte before a byte that cannot follow it
        {"\x80", "<80>"},     // the euro sign of some code page 936 tables: no GBK code
    };
    for (const auto& c : cases)
        EXPECT_EQ(muhe::tool::DisplayText(c.gb), c.shown) << c.shown;
}

TEST(DisplayText, LongRunOfBytesThatAreNotText)
{
    // A right answer made of nothing but such bytes; each shows, and the report is made.
    const std::string run(100000, '\xFF');
    muhe::import::MessageLog log;
    log.StartFile("bank.txt");
    std::vector<muhe::import::ImportedLine> lines(1);
    lines[0].place = {1, 0};
    lines[0].bankLine = "q\xA1\xF6x||y\xA1\xF6" + run;
    lines[0].written = true;
    muhe::tool::LintBankLines(lines, log);
    ASSERT_EQ(log.Messages().size(), 1u);
    std::string shown;
    for (std::size_t i = 0; i < run.size(); ++i)
        shown += "<FF>";
    EXPECT_EQ(log.Messages()[0].text, "can never be judged right: no option equals the right answer \"" + shown + "\"");
    EXPECT_TRUE(lines[0].hasError);
}

TEST_F(BankTool, CheckReadsAPackedBank)
{
    // pack refuses such a line, so the bank is made directly.
    muhe::WriteBankFiles(path("out"), muhe::BuildBankFiles(muhe::JoinBankLines({"a", "q\xA1\xF6x||y\xA1\xF6y"}), kKey));
    const ToolRun checked = run({"check", path("out")});
    EXPECT_EQ(checked.status, kExitFailure);
    EXPECT_NE(checked.out.find(": line 1: error: cannot be shown"), std::string::npos) << checked.out;
    EXPECT_TRUE(Summarises(checked.out, ": 2 questions read: 1 can be used", 1, 0)) << checked.out;
}

TEST_F(BankTool, FolderNamesAreFoundWithoutRegardToCase)
{
    muhe::WriteBankFiles(path("out"), muhe::BuildBankFiles(muhe::JoinBankLines({"a", "q\xA1\xF6x||y\xA1\xF6y"}), kKey));
    fs::rename(path("out/dict.dat"), path("out/DICT.DAT"));
    fs::rename(path("out/dict2.dat"), path("out/Dict2.Dat"));
    const ToolRun unpacked = run({"unpack", path("out")});
    EXPECT_EQ(unpacked.status, kExitOk) << unpacked.err;
    EXPECT_EQ(unpacked.out, "a\nq" + kSquare + "x||y" + kSquare + "y\n");
    const ToolRun checked = run({"check", path("out")});
    EXPECT_TRUE(Summarises(checked.out, ": 2 questions read: 1 can be used", 1, 0)) << checked.out << checked.err;
}

TEST_F(BankTool, UnpackOfADamagedBankShowsTheQuizMessage)
{
    fs::create_directories(path("empty"));
    const ToolRun missing = run({"unpack", path("empty")});
    EXPECT_EQ(missing.status, kExitFailure);
    // 无法加载题库文件dict.dat，系统无法工作！ in UTF-8
    EXPECT_NE(missing.err.find(muhe::Gb2312ToUtf8(muhe::bankmessages::kBankMissing)), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");
}

TEST_F(BankTool, UnpackRefusesBytesThatAreNotText)
{
    // Bytes that no GB2312 producer writes, put in by the library directly.
    muhe::WriteBankFiles(path("out"), muhe::BuildBankFiles(muhe::JoinBankLines({"ok", "a\xFF\xFF"
                                                                                      "b"}),
                                                           kKey));
    // The lines go out as they are read: on standard output the first line stays,
    // and the message says so.
    const ToolRun asText = run({"unpack", path("out")});
    EXPECT_EQ(asText.status, kExitFailure);
    EXPECT_NE(asText.err.find("line 2, column 2"), std::string::npos) << asText.err;
    EXPECT_NE(asText.err.find("the lines before it were written"), std::string::npos) << asText.err;
    EXPECT_EQ(asText.out, "ok\n");
    // A file named by --out is left as it was.
    write("lines.txt", "older lines\n");
    const ToolRun toFile = run({"unpack", path("out"), "--out", path("lines.txt")});
    EXPECT_EQ(toFile.status, kExitFailure);
    EXPECT_NE(toFile.err.find("line 2, column 2"), std::string::npos) << toFile.err;
    EXPECT_NE(toFile.err.find("nothing was written"), std::string::npos) << toFile.err;
    EXPECT_EQ(read(path("lines.txt")), "older lines\n");
    EXPECT_FALSE(fs::exists(path("lines.txt.part")));

    const ToolRun raw = run({"unpack", path("out"), "--encoding", "gb2312"});
    EXPECT_EQ(raw.status, kExitOk);
    EXPECT_EQ(raw.out, "ok\na\xFF\xFF"
                       "b\n");
}

// Notes the largest single write that reaches it.
class LargestWriteBuffer final : public std::stringbuf
{
public:
    std::streamsize largest = 0;

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override
    {
        largest = std::max(largest, count);
        return std::stringbuf::xsputn(bytes, count);
    }
};

struct StreamedBankCase
{
    const char* name;
    std::vector<std::string> lines;
};

class StreamedBank : public BankTool, public testing::WithParamInterface<StreamedBankCase>
{
protected:
    // The run with standard output in a buffer that notes its largest write.
    int runInto(const std::vector<std::string>& args, LargestWriteBuffer& buffer)
    {
        std::istringstream in;
        std::ostream out(&buffer);
        std::ostringstream err;
        muhe::tool::ToolIo io{in, out, err, {}};
        const int status = muhe::tool::RunBankTool(args, io);
        EXPECT_EQ(err.str(), "");
        return status;
    }
};

// unpack and decrypt give what the whole bank held in memory gives, and write it in
// pieces no larger than a line or a piece of the reader.
TEST_P(StreamedBank, GivesWhatTheWholeBankGivesInBoundedWrites)
{
    const std::vector<std::string>& lines = GetParam().lines;
    muhe::WriteBankFiles(path("bank"), muhe::BuildBankFiles(muhe::JoinBankLines(lines), kKey));
    std::string expectedUtf8;
    std::string expectedRaw;
    std::size_t longestUtf8Line = 0;
    for (const std::string& line : lines) {
        const std::string utf8 = muhe::Gb2312ToUtf8(line);
        longestUtf8Line = std::max(longestUtf8Line, utf8.size());
        expectedUtf8 += utf8 + "\n";
        expectedRaw += line + "\n";
    }
    // What the bank's file holds: the text and the NUL bytes that fill its last block.
    std::string wholeText = muhe::JoinBankLines(lines);
    wholeText.resize((wholeText.size() + 15) / 16 * 16, '\0');

    LargestWriteBuffer unpacked;
    ASSERT_EQ(runInto({"unpack", path("bank")}, unpacked), kExitOk);
    EXPECT_TRUE(unpacked.str() == expectedUtf8) << "unpack differs";
    EXPECT_LE(static_cast<std::size_t>(unpacked.largest), longestUtf8Line);

    LargestWriteBuffer raw;
    ASSERT_EQ(runInto({"unpack", path("bank"), "--encoding", "gb2312"}, raw), kExitOk);
    EXPECT_TRUE(raw.str() == expectedRaw) << "unpack --encoding gb2312 differs";

    LargestWriteBuffer decrypted;
    ASSERT_EQ(runInto({"decrypt", "--key", kKey, path("bank/dict.dat")}, decrypted), kExitOk);
    EXPECT_TRUE(decrypted.str() == wholeText) << "decrypt differs";
    EXPECT_LE(static_cast<std::size_t>(decrypted.largest), muhe::BankPlaintextReader::kPieceBytes);

    ASSERT_EQ(run({"unpack", path("bank"), "--out", path("lines.txt")}).status, kExitOk);
    EXPECT_TRUE(read(path("lines.txt")) == expectedUtf8) << "unpack --out differs";
    ASSERT_EQ(run({"decrypt", "--key", kKey, path("bank/dict.dat"), "--out", path("plain")}).status, kExitOk);
    EXPECT_TRUE(read(path("plain")) == wholeText) << "decrypt --out differs";
}

// 128 lines of 1022 bytes and CR LF: two pieces of the reader, exactly.
std::vector<std::string> twoWholePieces()
{
    std::vector<std::string> lines;
    for (int n = 0; n < 128; ++n) {
        std::string line(1010, static_cast<char>('a' + n % 26));
        line += " \xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1 "; // 啊啊啊啊啊
        lines.push_back(line);
    }
    return lines;
}

INSTANTIATE_TEST_SUITE_P(Cases, StreamedBank,
                         testing::Values(StreamedBankCase{"oneShortLine", {"a"}},
                                         StreamedBankCase{"longLinesOverManyPieces",
                                                          muhe::test::SampleBankLines(3000, 5)},
                                         StreamedBankCase{"fiftyThousandLines", muhe::test::SampleBankLines(50000, 6)},
                                         StreamedBankCase{"twoWholePieces", twoWholePieces()}),
                         [](const testing::TestParamInfo<StreamedBankCase>& info) { return info.param.name; });

TEST_F(BankTool, EmptyAndDamagedBanksAsBefore)
{
    muhe::WriteBankFiles(path("bank"), muhe::BuildBankFiles("a\r\n", kKey));
    // Only filler: the quiz has no question, decrypt shows the zero bytes.
    write("bank/dict.dat", muhe::EncryptBankText(std::string(32, '\0'), kKey, "MUHEBANK"));
    const ToolRun empty = run({"unpack", path("bank")});
    EXPECT_EQ(empty.status, kExitFailure);
    EXPECT_NE(empty.err.find(muhe::Gb2312ToUtf8(muhe::bankmessages::kBankEmpty)), std::string::npos) << empty.err;
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(run({"decrypt", "--key", kKey, path("bank/dict.dat")}).out, std::string(32, '\0'));

    // Cut short: no whole blocks behind the prefix. Nothing is written, an older
    // output file stays as it was.
    write("bank/dict.dat", muhe::EncryptBankText(std::string(64, 'q') + "\r\n", kKey, "MUHEBANK").substr(0, 8 + 75));
    write("old.txt", "older\n");
    const ToolRun unpacked = run({"unpack", path("bank"), "--out", path("old.txt")});
    EXPECT_EQ(unpacked.status, kExitFailure);
    EXPECT_NE(unpacked.err.find(muhe::Gb2312ToUtf8(muhe::bankmessages::kBankUnreadable)), std::string::npos)
        << unpacked.err;
    const ToolRun decrypted = run({"decrypt", "--key", kKey, path("bank/dict.dat"), "--out", path("old.txt")});
    EXPECT_EQ(decrypted.status, kExitFailure);
    EXPECT_NE(decrypted.err.find("cannot decrypt: Invalid buffer size for decryption"), std::string::npos)
        << decrypted.err;
    EXPECT_EQ(decrypted.out, "");
    EXPECT_EQ(read(path("old.txt")), "older\n");
    EXPECT_FALSE(fs::exists(path("old.txt.part")));

    const ToolRun folder = run({"decrypt", "--key", kKey, path("bank")});
    EXPECT_EQ(folder.status, statusOf(ToolOutcome::Unreadable));
    EXPECT_NE(folder.err.find("cannot read " + path("bank")), std::string::npos) << folder.err;
}

// --out replaces a file through a file beside it; what it replaces keeps its rights
// and a link keeps its place, and a pipe is written to, never replaced.
TEST_F(BankTool, OutFileKeepsItsRightsLinksAndPipes)
{
    muhe::WriteBankFiles(path("bank"), muhe::BuildBankFiles("a\r\n", kKey));
    write("private.txt", "older\n");
    fs::permissions(path("private.txt"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(run({"unpack", path("bank"), "--out", path("private.txt")}).status, kExitOk);
    EXPECT_EQ(read(path("private.txt")), "a\n");
    EXPECT_EQ(fs::status(path("private.txt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    write("real.txt", "older\n");
    fs::create_symlink(path("real.txt"), path("link.txt"));
    ASSERT_EQ(run({"unpack", path("bank"), "--out", path("link.txt")}).status, kExitOk);
    EXPECT_TRUE(fs::is_symlink(path("link.txt")));
    EXPECT_EQ(read(path("real.txt")), "a\n");

    // A reader that does not wait lets the command open the pipe; a replaced pipe
    // would leave it with nothing to read.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    const int reader = ::open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const ToolRun piped = run({"unpack", path("bank"), "--out", path("pipe")});
    EXPECT_EQ(piped.status, kExitOk) << piped.err;
    char got[8] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 2);
    EXPECT_EQ(std::string(got), "a\n");
    ::close(reader);
    EXPECT_EQ(fs::status(path("pipe")).type(), fs::file_type::fifo);
    EXPECT_FALSE(fs::exists(path("pipe.part")));
}

TEST_F(BankTool, HashPasswordPrintsASettingsLine)
{
    const ToolRun hashed = run({"hash-password"}, "open sesame\nopen sesame\n");
    ASSERT_EQ(hashed.status, kExitOk) << hashed.err;
    ASSERT_EQ(hashed.out.rfind("pass=$argon2id$", 0), 0u) << hashed.out;
    ASSERT_EQ(hashed.out.back(), '\n');
    const std::string stored = hashed.out.substr(5, hashed.out.size() - 6);
    EXPECT_TRUE(muhe::PasswordMatches("open sesame", stored));
    EXPECT_FALSE(muhe::PasswordMatches("Open sesame", stored));

    // The quiz compares GB2312 bytes: 口令 typed in UTF-8 is hashed as BF DA C1 EE.
    const ToolRun chinese = run({"hash-password"}, "\xE5\x8F\xA3\xE4\xBB\xA4\r\n\xE5\x8F\xA3\xE4\xBB\xA4\r\n");
    ASSERT_EQ(chinese.status, kExitOk) << chinese.err;
    EXPECT_TRUE(muhe::PasswordMatches("\xBF\xDA\xC1\xEE", chinese.out.substr(5, chinese.out.size() - 6)));
}

TEST_F(BankTool, HashPasswordRefusals)
{
    const struct
    {
        const char* input;
        const char* complaint;
    } cases[] = {{"one\ntwo\n", "differ"}, {"\n\n", "empty"}, {"once\n", "ended"}};
    for (const auto& c : cases) {
        const ToolRun refused = run({"hash-password"}, c.input);
        EXPECT_EQ(refused.status, kExitFailure) << c.input;
        EXPECT_EQ(refused.out, "");
        EXPECT_NE(refused.err.find(c.complaint), std::string::npos) << refused.err;
    }
}

TEST_F(BankTool, HashPasswordAsksThroughTheSecretReader)
{
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    std::vector<std::string> prompts;
    muhe::tool::ToolIo io{in, out, err, [&prompts](const std::string& prompt) {
                              prompts.push_back(prompt);
                              return std::optional<std::string>("typed");
                          }};
    ASSERT_EQ(muhe::tool::RunBankTool({"hash-password"}, io), kExitOk) << err.str();
    EXPECT_EQ(prompts, (std::vector<std::string>{"Password: ", "Password again: "}));
}

TEST_F(BankTool, BadCommandLines)
{
    const std::string bank = write("bank.txt", "a\n");
    const struct
    {
        std::vector<std::string> args;
        const char* complaint;
    } cases[] = {
        {{}, "Usage: muhe-bank COMMAND"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"pack"}, "one or more input files"},
        {{"pack", bank}, "needs --out DIR"},
        {{"pack", bank, "--out"}, "--out needs a value"},
        {{"pack", bank, "--out", "x", "--out", "y"}, "given twice"},
        {{"pack", bank, "--out", path("o"), "--key", "123456789"}, "at least 10 bytes"},
        {{"pack", bank, "--out", path("o"), "--encoding", "klingon"}, "unknown encoding 'klingon'"},
        {{"pack", bank, "--out", path("o"), "--from", "docx"}, "unknown format 'docx'"},
        {{"convert", bank}, "needs --out FILE"},
        {{"convert", bank, "--out", path("o"), "--to", "pdf"}, "unknown output format 'pdf'"},
        {{"unpack", path("o"), "--to", "csv", "--encoding", "gb2312"}, "the CSV is always UTF-8"},
        {{"convert", bank, "--out", path("o"), "--to", "csv", "--output-encoding", "gbk"}, "the CSV is always UTF-8"},
        {{"unpack", path("o"), "--output-encoding", "utf-16"}, "bank text is written as utf-8 or gb2312"},
        {{"unpack", path("o"), "--encoding", "gbk", "--output-encoding", "gbk"}, "old name of --output-encoding"},
        {{"convert", bank, "--out", path("o"), "--input-encoding", "gbk", "--encoding", "gbk", "--output-encoding",
          "utf-8"},
         "old name of --encoding"},
        {{"pack", bank, "--out", path("o"), "--bogus"}, "unknown option --bogus"},
        {{"unpack"}, "one folder"},
        {{"unpack", path("o"), "--key", "k"}, "unknown option --key"},
        {{"decrypt", bank}, "needs --key TEXT"},
        {{"hash-password", "extra"}, "takes no arguments"},
    };
    for (const auto& c : cases) {
        const ToolRun refused = run(c.args);
        EXPECT_EQ(refused.status, kExitUsage) << refused.err;
        EXPECT_NE(refused.err.find(c.complaint), std::string::npos) << refused.err;
    }
    EXPECT_FALSE(fs::exists(path("o")));
}

TEST_F(BankTool, HelpForTheToolAndEachCommand)
{
    for (const char* command : {"pack", "convert", "unpack", "decrypt", "check", "hash-password"}) {
        const ToolRun help = run({command, "--help"});
        EXPECT_EQ(help.status, kExitOk);
        EXPECT_EQ(help.out.rfind(std::string("Usage: muhe-bank ") + command, 0), 0u) << help.out;
    }
    const ToolRun help = run({"--help"});
    EXPECT_EQ(help.status, kExitOk);
    EXPECT_EQ(help.out.rfind("Usage: muhe-bank COMMAND", 0), 0u);
}

TEST_F(BankTool, PackRefusesAnEmptyTextAndAMissingFile)
{
    const ToolRun empty = run({"pack", write("empty.txt", ""), "--out", path("out"), "--key", kKey});
    EXPECT_EQ(empty.status, statusOf(ToolOutcome::NoQuestions));
    EXPECT_NE(empty.err.find("hold no question"), std::string::npos) << empty.err;
    const ToolRun missing = run({"pack", path("nowhere.txt"), "--out", path("out"), "--key", kKey});
    EXPECT_EQ(missing.status, statusOf(ToolOutcome::Unreadable));
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(path("out")));
}

// --- Import: every format, every problem, fixes and the round trip -------------

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(BankTool, ConvertPackUnpackAndBackGiveTheSameRecords)
{
    const std::string examples = MUHE_EXAMPLES_DIR;
    const ToolRun converted =
        run({"convert", examples + "/questions-excel.csv", examples + "/questions.xlsx", examples + "/questions.gift",
             examples + "/questions.aiken", "--out", path("bank.txt")});
    ASSERT_EQ(converted.status, kExitOk) << converted.err;
    const std::vector<std::string> bank = linesOf(read(path("bank.txt")));
    ASSERT_EQ(bank.size(), 16u) << read(path("bank.txt"));

    ASSERT_EQ(run({"pack", path("bank.txt"), "--out", path("data"), "--key", kKey}).status, kExitOk);
    const ToolRun unpacked = run({"unpack", path("data"), "--to", "csv", "--out", path("bank.csv")});
    ASSERT_EQ(unpacked.status, kExitOk) << unpacked.err;
    const std::string csv = read(path("bank.csv"));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "\xEF\xBB\xBF题目,选项A,选项B,选项C,选项D,答案,解析");
    EXPECT_NE(csv.find("\r\n一天有多少小时？,12,24,36,,B,\r\n"), std::string::npos) << csv;

    // convert --to csv writes the same spreadsheet, and the spreadsheet reads back to the same lines.
    ASSERT_EQ(run({"convert", path("bank.txt"), "--to", "csv", "--out", path("converted.csv")}).status, kExitOk);
    EXPECT_EQ(read(path("converted.csv")), csv);
    const ToolRun back = run({"convert", path("bank.csv"), "--out", path("again.txt")});
    ASSERT_EQ(back.status, kExitOk) << back.err;
    EXPECT_EQ(linesOf(read(path("again.txt"))), bank);

    // GB2312 output is the bank's own bytes, named as before --output-encoding too
    // (--encoding beside --input-encoding).
    for (const std::vector<std::string>& named :
         std::vector<std::vector<std::string>>{{"--output-encoding", "gb2312"},
                                               {"--output-encoding", "GBK"},
                                               {"--input-encoding", "utf-8", "--encoding", "gb2312"}}) {
        std::vector<std::string> args = {"convert", path("bank.csv"), "--out", path("gb.txt")};
        args.insert(args.end(), named.begin(), named.end());
        const ToolRun converted = run(args);
        ASSERT_EQ(converted.status, kExitOk) << converted.err;
        EXPECT_EQ(muhe::Gb2312ToUtf8(read(path("gb.txt"))), read(path("again.txt"))) << named.back();
    }
    // --encoding alone names the input's now; a caller that meant the output is told.
    const ToolRun alone = run({"convert", path("again.txt"), "--out", path("utf8.txt"), "--encoding", "gb2312"});
    EXPECT_NE(alone.err.find("note: --encoding gb2312 names the input's encoding"), std::string::npos) << alone.err;
}

// Every name of an encoding that operators meet, in any case, reads its file;
// another name is refused with the names that are known.
TEST_F(BankTool, EncodingNamesOfTheInput)
{
    std::string question;
    for (int i = 0; i < 8; ++i)
        question += "朱镕基和旻宁的名字里各有一个不在 GB2312 里的字，";
    const std::string text = question + "下面哪个名字里有“旻”字？■Ａ.朱镕基||Ｂ.旻宁■旻宁\n";
    ASSERT_GT(text.size(), 600u);
    const auto encoded = [&text](const char* encoding) {
        iconv_t converter = iconv_open(encoding, "UTF-8");
        std::string in = text;
        std::string out(in.size() * 4, '\0');
        char* from = in.data();
        char* to = out.data();
        std::size_t fromLeft = in.size();
        std::size_t toLeft = out.size();
        const std::size_t result = iconv(converter, &from, &fromLeft, &to, &toLeft);
        iconv_close(converter);
        EXPECT_NE(result, static_cast<std::size_t>(-1)) << encoding;
        out.resize(out.size() - toLeft);
        return out;
    };
    const std::string gbk = encoded("GBK");
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"utf-8", text},
        {"UTF8", text},
        {"GBK", gbk},
        {"cp936", gbk},
        {"Gb18030", gbk},
        {"gb2312", gbk},
        {"utf-16", "\xFF\xFE" + encoded("UTF-16LE")},
        {"UTF16", "\xFE\xFF" + encoded("UTF-16BE")},
        {"utf-16le", encoded("UTF-16LE")},
        {"UTF-16BE", encoded("UTF-16BE")},
    };
    for (const auto& c : cases) {
        write("in.txt", c.bytes);
        const ToolRun converted = run({"convert", path("in.txt"), "--encoding", c.name, "--out", path("out.txt")});
        EXPECT_EQ(converted.status, kExitOk) << c.name << "\n" << converted.err;
        EXPECT_EQ(read(path("out.txt")), text) << c.name;
    }
    for (const char* name : {"latin1", "big5", "utf-32", "gb"}) {
        const ToolRun refused = run({"check", path("in.txt"), "--encoding", name});
        EXPECT_EQ(refused.status, kExitUsage) << name;
        EXPECT_NE(refused.err.find(std::string("unknown encoding '") + name +
                                   "': use one of utf-8, utf8, utf-16, utf16, utf-16le, utf-16be, gb18030, gbk, "
                                   "cp936, gb2312"),
                  std::string::npos)
            << refused.err;
    }
}

TEST_F(BankTool, ExplanationsGoThroughTheSpreadsheetAndBack)
{
    // Lines with and without an explanation; one long, one with the CSV's own
    // delimiter and quotes, one with "||", which separates nothing in the last field.
    std::string material;
    for (int i = 0; i < 20; ++i)
        material += "宋代的交子是世界上最早的纸币，";
    const std::vector<std::string> bank = {
        "我国的首都是哪座城市？■Ａ.北京||Ｂ.上海||Ｃ.广州||Ｄ.深圳■北京",
        "火警电话是多少？■Ａ.110||Ｂ.119||Ｃ.120||Ｄ.122■119■119 是火警，\"110\" 是报警。",
        "最早的纸币是？■Ａ.交子||Ｂ.会子■交子■" + material + "出现于北宋。",
        "哪个是质数？■Ａ.4||Ｂ.7■7■7 只能被 1||7 整除",
    };
    std::string text;
    for (const std::string& line : bank)
        text += line + "\n";
    write("bank.txt", text);
    ASSERT_EQ(run({"pack", path("bank.txt"), "--out", path("data"), "--key", kKey}).status, kExitOk);
    const ToolRun unpacked = run({"unpack", path("data"), "--to", "csv", "--out", path("bank.csv")});
    ASSERT_EQ(unpacked.status, kExitOk) << unpacked.err;
    const std::string csv = read(path("bank.csv"));
    EXPECT_NE(csv.find("\r\n我国的首都是哪座城市？,北京,上海,广州,深圳,A,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",B,\"119 是火警，\"\"110\"\" 是报警。\"\r\n"), std::string::npos) << csv;

    ASSERT_EQ(run({"convert", path("bank.txt"), "--to", "csv", "--out", path("converted.csv")}).status, kExitOk);
    EXPECT_EQ(read(path("converted.csv")), csv);
    const ToolRun back = run({"convert", path("bank.csv"), "--out", path("again.txt")});
    ASSERT_EQ(back.status, kExitOk) << back.err;
    EXPECT_EQ(linesOf(read(path("again.txt"))), bank);
}

TEST_F(BankTool, ChecksTheExplanationLikeEveryOtherField)
{
    // A fifth field is text the quiz never shows; a character outside the bank's
    // character set is an error in the explanation as anywhere else.
    const std::string bank = write("bank.txt", "问■Ａ.甲||Ｂ.乙■甲■因为甲■其余\n"
                                               "问二■Ａ.甲||Ｂ.乙■乙■⻛\n");
    const ToolRun checked = run({"check", bank});
    EXPECT_EQ(checked.status, kExitFailure);
    EXPECT_NE(checked.out.find(": line 1, column 1: warning: has 5 fields; the explanation is the fourth"),
              std::string::npos)
        << checked.out;
    EXPECT_NE(checked.out.find(": line 2, column 15: error: \"⻛\" (U+2EDB)"), std::string::npos) << checked.out;
}

TEST_F(BankTool, MessagesNameSpreadsheetRowsAndCells)
{
    // The quoted question of row 2 spans lines 2 to 4: row 3 starts on line 5.
    const std::string csv = write("rows.csv", "题目,A,B,答案\n"
                                              "\"Which one\nof these\nis right?\",a,b,A\n"
                                              "Which one?,a,b,D\n"
                                              "Which one?,a,b,A\n");
    const ToolRun checked = run({"check", csv});
    EXPECT_NE(checked.out.find("rows.csv: row 3, 答案 (D3): error: the right answer D names no option"),
              std::string::npos)
        << checked.out;
    EXPECT_NE(checked.out.find("rows.csv: row 4, 题目 (A4): warning: asks the same question with the same "
                               "options as row 3"),
              std::string::npos)
        << checked.out;
    // The report names the row too, and convert names the question it leaves out by its row.
    run({"check", csv, "--report", path("report.csv")});
    EXPECT_NE(read(path("report.csv")).find("\r\n" + csv + ",3 (line 5),D,error,no-such-answer,the right answer D"),
              std::string::npos)
        << read(path("report.csv"));
    const ToolRun converted = run({"convert", csv, "--out", path("bank.txt")});
    EXPECT_NE(converted.err.find("left out 1 lines with errors: " + csv + ":3\n"), std::string::npos) << converted.err;
}

// One row with two faults, each found by another part (the character by the import,
// the right answer by the import or by the bank's checks): both are reported, with
// the row, and a right answer the import reported is not reported again.
struct TwoFaultsCase
{
    const char* name;
    std::string row;                   // UTF-8, under the header 题目,A,B,C,D,答案
    std::vector<std::string> messages; // how each line after "FILE:" starts, in the order of the report
};

void PrintTo(const TwoFaultsCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class TwoFaultsInARow : public BankTool, public testing::WithParamInterface<TwoFaultsCase>
{};

TEST_P(TwoFaultsInARow, ReportsEachFault)
{
    const TwoFaultsCase& c = GetParam();
    const std::string csv =
        write("rows.csv", "\xE9\xA2\x98\xE7\x9B\xAE,A,B,C,D,\xE7\xAD\x94\xE6\xA1\x88\n" + c.row + "\n");
    const ToolRun checked = run({"check", csv});
    EXPECT_EQ(checked.status, kExitFailure);
    std::vector<std::string> reported;
    std::istringstream lines(checked.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(csv + ": row ", 0) == 0)
            reported.push_back(line.substr(csv.size() + 2));
    ASSERT_EQ(reported.size(), c.messages.size()) << checked.out;
    for (std::size_t i = 0; i < reported.size(); ++i)
        EXPECT_EQ(reported[i].rfind(c.messages[i], 0), 0u) << reported[i];
}

// A question of 200 characters, as exams write them.
const std::string kLongStem = [] {
    std::string stem;
    for (int i = 0; i < 40; ++i)
        stem += "\xE8\xBF\x99\xE6\x98\xAF\xE4\xB8\x80\xE9\x81\x93\xE9\xA2\x98"; // 这是一道题
    return stem;
}();
const std::string kAnswers = ",\xE7\x94\xB2,\xE4\xB9\x99,\xE4\xB8\x99,\xE4\xB8\x81,"; // ,甲,乙,丙,丁,
const std::string kEmoji = "\xF0\x9F\x98\x80";                                        // U+1F600
const std::string kEmojiNotInGbk = "error: \"\xF0\x9F\x98\x80\" (U+1F600) is not in GBK";
const std::string kRadical = "\xE2\xBB\x9B"; // ⻛ U+2EDB, a radical GBK lacks

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoFaultsInARow,
    testing::Values(
        // The right answer is text that no answer is: only the bank's checks see it.
        TwoFaultsCase{"emojiAndRightAnswerOfNoAnswer",
                      kLongStem + kEmoji + kAnswers + "\xE5\x8C\x97\xE4\xBA\xAC", // 北京
                      {"row 2, 题目 (A2): error: can never be judged right: no option equals the right answer "
                       "\"\xE5\x8C\x97\xE4\xBA\xAC\"",
                       "row 2, 题目 (A2): " + kEmojiNotInGbk}},
        TwoFaultsCase{
            "radicalAndRightAnswerOfNoAnswer",
            kLongStem + kRadical + kAnswers + "\xE6\x88\x8A", // 戊
            {"row 2, 题目 (A2): error: can never be judged right: no option equals the right answer \"\xE6\x88\x8A\"",
             "row 2, 题目 (A2): error: \"" + kRadical +
                 "\" (U+2EDB) is not in GBK; --fix writes \xE9\xA3\x8E (U+98CE)"}},
        TwoFaultsCase{
            "emojiInTheRightAnswer",
            kLongStem + kAnswers + kEmoji,
            {"row 2, 题目 (A2): error: can never be judged right: no option equals the right answer \"" + kEmoji + "\"",
             "row 2, 答案 (F2): " + kEmojiNotInGbk}},
        // A letter that names no option is the import's to report, once.
        TwoFaultsCase{"emojiAndLetterOfNoAnswer",
                      kLongStem + kEmoji + kAnswers + "E",
                      {"row 2, 题目 (A2): " + kEmojiNotInGbk,
                       "row 2, 答案 (F2): error: the right answer E names no option: the question has 4 options"}},
        TwoFaultsCase{"letterOfNoAnswerAlone",
                      kLongStem + kAnswers + "E",
                      {"row 2, 答案 (F2): error: the right answer E names no option: the question has 4 options"}}),
    [](const testing::TestParamInfo<TwoFaultsCase>& info) { return info.param.name; });

TEST_F(BankTool, EveryBadCharacterIsReportedInOneRun)
{
    // 300 lines, each with its own character outside GBK (CJK extension A), in 200 characters of text.
    std::string text;
    const std::string filler(0, ' ');
    std::string stem;
    for (int i = 0; i < 50; ++i)
        stem += "这是一道题";
    for (char32_t c = 0x3400; c < 0x3400 + 300; ++c) {
        std::string character;
        character += static_cast<char>(0xE0 | (c >> 12));
        character += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        character += static_cast<char>(0x80 | (c & 0x3F));
        text += record(stem + character + std::to_string(c)) + "\n";
    }
    const std::string bank = write("bank.txt", text);
    const ToolRun checked = run({"check", bank});
    EXPECT_EQ(checked.status, kExitFailure);
    EXPECT_NE(checked.out.find(bank + ": line 1, column 251: error: \"\xE3\x90\x80\" (U+3400) is not in GBK"),
              std::string::npos)
        << checked.out.substr(0, 2000);
    EXPECT_NE(checked.out.find(bank + ": line 300, column 251: error:"), std::string::npos);
    EXPECT_NE(checked.out.find("\n  300 × character not in GBK (not-in-gbk)\n"), std::string::npos);
    // 250 characters fit the smallest screen's question box at a smaller size: nothing else to tell.
    EXPECT_TRUE(
        Summarises(checked.out, bank + ": 300 questions read: 0 can be used, 300 left out by errors\n", 300, 0));
}

// Answers that differ only in characters the bank cannot hold (radicals, as PDF
// extraction leaves them) are different answers: they are compared as read, never
// after those characters became one mark.
TEST_F(BankTool, ComparisonsAreMadeOnTheTextAsRead)
{
    const std::string big = "我国⼈⼝基数⼤";   // ⼈ ⼝ ⼤: U+2F08, U+2F1D, U+2F24
    const std::string small = "我国⼈⼝基数⼩"; // ⼩: U+2F29
    const std::string stem = "关于我国人口问题，下列说法中与材料所述相符的是";
    const struct
    {
        const char* file;
        std::string text;
        std::string radicals; // how many are reported
    } inputs[] = {
        {"bank.txt",
         stem + "■Ａ." + big + "||Ｂ." + small + "■" + big + "\n" + stem + "⼤■Ａ.甲||Ｂ.乙■甲\n" + stem +
             "⼩■Ａ.甲||Ｂ.乙■甲\n",
         "11"},
        {"bank.csv",
         "题目,A,B,答案\n" + stem + "," + big + "," + small + ",A\n" + stem + "⼤,甲,乙,A\n" + stem + "⼩,甲,乙,A\n",
         "8"},
    };
    for (const auto& input : inputs) {
        const std::string file = write(input.file, input.text);
        const ToolRun checked = run({"check", file});
        EXPECT_EQ(checked.status, kExitFailure);
        EXPECT_NE(checked.out.find("  " + input.radicals + " × character not in GBK (not-in-gbk)\n"), std::string::npos)
            << checked.out;
        EXPECT_EQ(checked.out.find("equal"), std::string::npos) << checked.out;
        EXPECT_EQ(checked.out.find("same question"), std::string::npos) << checked.out;
        EXPECT_EQ(checked.out.find("never be judged right"), std::string::npos) << checked.out;

        // Fixed, they are the ideographs, and still different.
        const ToolRun fixed = run({"check", file, "--fix"});
        EXPECT_EQ(fixed.status, kExitOk) << fixed.out;
        EXPECT_NE(fixed.out.find("  " + input.radicals + " × radical or compatibility form (radical-form)\n"),
                  std::string::npos)
            << fixed.out;
    }
}

TEST_F(BankTool, FixesOnAMessyExport)
{
    // 60 questions as a PDF extraction and a classical text leave them.
    const std::string messy = MUHE_TEST_DATA_DIR "/import/messy-export.csv";
    const struct
    {
        std::vector<std::string> options;
        std::string summary;
        std::size_t written;
    } cases[] = {
        // GBK holds its traditional characters and most of its punctuation as they are.
        {{}, ": 60 rows read: 29 can be used, 31 left out by errors\nerrors: 53\n", 29},
        {{"--fix"}, ": 60 rows read: 57 can be used, 3 left out by errors\nerrors: 3\n", 57},
        {{"--fix", "--simplify"}, ": 60 rows read: 57 can be used, 3 left out by errors\nerrors: 3\n", 57},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"convert", messy, "--out", path("bank.txt")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun converted = run(args);
        EXPECT_EQ(converted.status, kExitFailure);
        EXPECT_NE(converted.err.find(messy + c.summary), std::string::npos) << converted.err;
        EXPECT_EQ(linesOf(read(path("bank.txt"))).size(), c.written);
    }
    // What is left is the character that no fix reaches.
    const ToolRun fixed = run({"check", messy, "--fix", "--simplify"});
    EXPECT_NE(fixed.out.find("(U+20BB7) is not in GBK; no fix reaches it"), std::string::npos) << fixed.out;
    EXPECT_NE(
        fixed.out.find("\nfixed: 90\n  6 × blank trimmed (blank-trimmed)\n"
                       "  38 × radical or compatibility form (radical-form)\n"
                       "  40 × traditional character (traditional)\n  6 × width or punctuation form (width-form)\n"),
        std::string::npos)
        << fixed.out;
}

// A CSV saved in code page 936 by LibreOffice (and so by Windows' "ANSI" on Chinese
// systems): the euro sign is the byte 80, which every name of the encoding reads, and
// --fix writes it as the word; labels before the explanations are reported and mended.
TEST_F(BankTool, CodePage936EuroSignsAndExplanationLabels)
{
    const std::string csv = MUHE_TEST_DATA_DIR "/import/euro-cp936.csv";
    for (const std::vector<std::string>& encoding : std::vector<std::vector<std::string>>{
             {}, {"--encoding", "gbk"}, {"--encoding", "cp936"}, {"--encoding", "GB2312"}}) {
        std::vector<std::string> args = {"check", csv};
        args.insert(args.end(), encoding.begin(), encoding.end());
        const ToolRun checked = run(args);
        EXPECT_EQ(checked.status, kExitFailure);
        EXPECT_EQ(checked.out.find("byte 80"), std::string::npos) << checked.out;
        EXPECT_NE(checked.out.find(csv +
                                   ": row 3, 题目 (A3): error: \"€\" (U+20AC) is not in GBK; --fix writes 欧 (U+6B27) "
                                   "元 (U+5143)\n"),
                  std::string::npos)
            << checked.out;
        EXPECT_NE(checked.out.find(
                      csv + ": row 2, 解析 (G2): warning: the explanation starts with \"解析：\", and the quiz shows "
                            "its own \"解析：\" before it; --fix removes \"解析：\"\n"),
                  std::string::npos)
            << checked.out;
        EXPECT_TRUE(Summarises(checked.out, csv + ": 2 rows read: ", 8, 2)) << checked.out;
    }
    ASSERT_EQ(run({"convert", csv, "--fix", "--out", path("bank.txt")}).status, kExitOk);
    EXPECT_EQ(linesOf(read(path("bank.txt"))),
              (std::vector<std::string>{
                  "2002年起在德国、法国等欧元区国家流通的纸币和硬币以什么符号表示，下列哪一个是欧元的符号？"
                  "■Ａ.欧元||Ｂ.＄||Ｃ.￡||Ｄ.￥■欧元■欧元的符号是欧元，2002年1月1日起在欧元区流通。",
                  "一张从巴黎到柏林的火车票标价欧元120，另加订座费欧元5，一共要付多少？"
                  "■Ａ.欧元125||Ｂ.欧元115||Ｃ.欧元120||Ｄ.欧元130■欧元125■120加5等于125。"}));
}

// A bank text's fourth field is the explanation too: a label before it, with an ASCII
// colon or after blanks, is named at its column and removed by --fix.
TEST_F(BankTool, ExplanationLabelsInBankText)
{
    const std::string stem = "下列关于我国古代科技成就的说法中，哪一项是正确的？";
    write("bank.txt", stem + "■Ａ.甲||Ｂ.乙■甲■解释: 甲是对的\n" + stem + "二■Ａ.甲||Ｂ.乙■甲■  答案解析：乙不对\n" +
                          stem + "三■Ａ.甲||Ｂ.乙■甲■解析不在开头：甲\n");
    const ToolRun checked = run({"check", path("bank.txt")});
    EXPECT_EQ(checked.status, kExitOk);
    EXPECT_NE(checked.out.find("bank.txt: line 1, column 38: warning: the explanation starts with \"解释:\""),
              std::string::npos)
        << checked.out;
    EXPECT_NE(checked.out.find("bank.txt: line 2, column 41: warning: the explanation starts with \"答案解析：\""),
              std::string::npos)
        << checked.out;
    EXPECT_TRUE(Summarises(checked.out, ": 3 questions read: 3 can be used", 0, 2)) << checked.out;
    ASSERT_EQ(run({"convert", path("bank.txt"), "--fix", "--out", path("fixed.txt")}).status, kExitOk);
    EXPECT_EQ(linesOf(read(path("fixed.txt"))),
              (std::vector<std::string>{stem + "■Ａ.甲||Ｂ.乙■甲■甲是对的", stem + "二■Ａ.甲||Ｂ.乙■甲■乙不对",
                                        stem + "三■Ａ.甲||Ｂ.乙■甲■解析不在开头：甲"}));
}

TEST_F(BankTool, ReportAsCsvForASpreadsheet)
{
    const std::string csv = write("in.csv", "题目,A,B,答案\n⻛向？,东,东 ,A\n好题,是,否,A\n");
    const ToolRun checked = run({"check", csv, "--report", path("report.csv")});
    EXPECT_EQ(checked.status, kExitFailure);
    const std::vector<std::string> rows = linesOf(read(path("report.csv")));
    ASSERT_EQ(rows.size(), 3u) << read(path("report.csv"));
    EXPECT_EQ(rows[0], "\xEF\xBB\xBF"
                       "file,line,column,level,code,message,suggestion\r");
    EXPECT_EQ(rows[1], csv + ",2,A,error,not-in-gbk,\"\"\"⻛\"\" (U+2EDB) is not in GBK\",--fix writes 风 (U+98CE)\r");
    EXPECT_EQ(rows[2], csv + ",2,C,error,equal-answers,\"options A and B are equal (\"\"东\"\"): both would count as "
                             "right, or neither\",\r");
}

TEST_F(BankTool, PackSkipsBadLinesOnlyWhenAsked)
{
    const std::string csv = write("in.csv", "题目,A,B,答案\r\n好题,是,否,A\r\n坏题,甲,乙,C\r\n又一题,对,错,错\r\n");
    const ToolRun refused = run({"pack", csv, "--out", path("out"), "--key", kKey});
    EXPECT_EQ(refused.status, statusOf(ToolOutcome::FaultyLines));
    EXPECT_NE(refused.err.find(csv + ": row 3, 答案 (D3): error: the right answer C names no option"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("nothing was written"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("out")));

    const ToolRun skipped = run({"pack", csv, "--out", path("out"), "--key", kKey, "--skip-bad"});
    EXPECT_EQ(skipped.status, kExitFailure);
    EXPECT_NE(skipped.out.find("packed 2 lines"), std::string::npos) << skipped.out;
    EXPECT_NE(skipped.err.find("left out 1 lines with errors: " + csv + ":3\n"), std::string::npos) << skipped.err;
    EXPECT_EQ(run({"unpack", path("out")}).out, "好题■Ａ.是||Ｂ.否■是\n又一题■Ａ.对||Ｂ.错■错\n");
}

// A caller that opened the file itself (the kiosk's update step) hands over the
// descriptor: the tool reads it from its start, names it as told and opens no path.
TEST_F(BankTool, ReadsTheDescriptorItIsGiven)
{
    const std::string stem =
        "下列关于我国古代科学技术成就的说法中，哪一项是正确的？请结合课本内容仔细阅读每个选项后作答";
    std::string csv = "题目,选项A,选项B,答案\r\n";
    for (int n = 1; n <= 3; ++n)
        csv += "第" + std::to_string(n) + "题：" + stem + stem + "（镕）,活字印刷,造纸术,A\r\n";
    csv += "答案不对的题,是,否,E\r\n";
    const std::string file = write("opened.csv", csv);
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    // The path no longer leads to the file, and the offset is past its start.
    ASSERT_EQ(::unlink(file.c_str()), 0);
    ASSERT_EQ(::lseek(descriptor, 7, SEEK_SET), 7);
    const std::string fd = std::to_string(descriptor);

    const ToolRun check = run({"check", "--input-fd", fd, "--input-name", "U盘/新题库.csv", "--summary"});
    EXPECT_EQ(check.out.substr(0, 20), "usable=3\nleft-out=1\n") << check.out << check.err;
    EXPECT_NE(check.err.find("U盘/新题库.csv: row 5, 答案 (D5): error: "), std::string::npos) << check.err;
    const ToolRun packed = run({"pack", "--input-fd", fd, "--input-name", "U盘/新题库.csv", "--out", path("out"),
                                "--key", kKey, "--skip-bad", "--summary"});
    EXPECT_EQ(packed.out, "packed=3\nleft-out=1\npictures=0\npicture-files=0\n") << packed.err;
    EXPECT_EQ(linesOf(run({"unpack", path("out")}).out).size(), 3U);

    // A pipe is no file to read whole; a name without a descriptor is a usage error.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const ToolRun piped = run({"pack", "--input-fd", std::to_string(pipeEnds[0]), "--out", path("pipe-out")});
    EXPECT_EQ(piped.status, statusOf(ToolOutcome::Unreadable));
    EXPECT_NE(piped.err.find("is not a regular file"), std::string::npos) << piped.err;
    EXPECT_FALSE(fs::exists(path("pipe-out")));
    EXPECT_EQ(run({"check", "--input-name", "a.csv"}).status, kExitUsage);
    EXPECT_EQ(run({"check", "--input-fd", "x3"}).status, kExitUsage);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    ::close(descriptor);
}

// Pictures named by a CSV are looked for in the CSV's own folder, whatever the
// working folder; one that is missing makes its row faulty. Read from a descriptor,
// the CSV has no folder, and each picture it names is an error of its row.
TEST_F(BankTool, PicturesAreFoundBesideTheInput)
{
    fs::create_directory(path("题库"));
    write("题库/stop.png", BankToolTestRead(std::string(MUHE_TEST_DATA_DIR) + "/pictures/alpha.png"));
    const std::string csv =
        write("题库/标志.csv", "题目,A,B,答案,图片\r\n这个标志是什么意思？,停车让行,减速让行,A,stop.png\r\n"
                               "这个呢？,注意行人,前方学校,B,school.png\r\n");
    const ToolRun check = run({"check", csv, "--summary"});
    EXPECT_EQ(check.out.substr(0, 20), "usable=1\nleft-out=1\n") << check.out << check.err;
    EXPECT_NE(check.err.find(
                  csv + ": row 3, 图片 (E3): error: the picture \"school.png\" is missing from the input's folder"),
              std::string::npos)
        << check.err;
    EXPECT_EQ(check.err.find(": row 2,"), std::string::npos) << check.err;

    const int descriptor = ::open(csv.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    const ToolRun opened =
        run({"check", "--input-fd", std::to_string(descriptor), "--input-name", "U盘/标志.csv", "--summary"});
    ::close(descriptor);
    EXPECT_EQ(opened.out.substr(0, 20), "usable=0\nleft-out=2\n") << opened.out << opened.err;
    EXPECT_NE(opened.err.find(
                  "U盘/标志.csv: row 2, 图片 (E2): error: the input was read from an open file whose folder is not "
                  "known, so the picture \"stop.png\" beside it cannot be found"),
              std::string::npos)
        << opened.err;
}

TEST_F(BankTool, TheSameQuestionInTwoFilesIsNamedByFileAndLine)
{
    const std::string first = write("a.csv", "题目,A,B,答案\nq,x,y,A\n");
    const std::string second = write("b.gift", "// 同一题\nq{=x ~y}\n");
    const ToolRun checked = run({"check", first, second});
    EXPECT_EQ(checked.status, kExitOk) << checked.out;
    EXPECT_NE(checked.out.find(second +
                               ": line 2, column 1: warning: asks the same question with the same options as " + first +
                               ":2\n"),
              std::string::npos)
        << checked.out;
}

TEST_F(BankTool, ChecksTheLayoutOnTheScreenItIsGiven)
{
    // 1,000 characters: 55 a line at 16 px on 1024 x 720, 71 on 1280 logical pixels; twelve lines in
    // view when the answer lines close up under the question, fourteen on a screen 768 high; on one 800
    // high the question fits at 17 px.
    const std::string bank =
        write("bank.txt", bankLine(Repeat("\xE9\x97\xAE", 1000), kA + "x||" + kB + "y||c||d", "x") + "\n");
    const struct
    {
        std::vector<std::string> screen;
        std::string told; // empty: nothing to tell
    } cases[] = {
        {{},
         ": line 1, column 1: warning: the question scrolls on a 1024 x 720 screen: 19 lines at 16 px, 12 in view\n"},
        {{"--screen", "1024x768"},
         ": line 1, column 1: warning: the question scrolls on a 1024 x 768 screen: 19 lines at 16 px, 14 in view\n"},
        // zoom=auto scales this one by 3, to 1280 x 720 logical pixels.
        {{"--screen", "3840x2160"},
         ": line 1, column 1: warning: the question scrolls on a 3840 x 2160 (zoom 300 %) screen: 15 lines at 48 px, "
         "12 in view\n"},
        {{"--screen", "1280x800"}, ""},
        // The zoom in force, as the quiz's panel passes it, in place of auto's.
        {{"--screen", "1920x1080", "--zoom", "150"},
         ": line 1, column 1: warning: the question scrolls on a 1920 x 1080 (zoom 150 %) screen: 15 lines at 24 px, "
         "12 in view\n"},
        {{"--screen", "3840x2160", "--zoom", "100"}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"check", bank};
        args.insert(args.end(), c.screen.begin(), c.screen.end());
        const ToolRun checked = run(args);
        EXPECT_EQ(checked.status, kExitOk) << checked.err;
        if (c.told.empty())
            EXPECT_TRUE(Summarises(checked.out, bank + ": 1 questions read: 1 can be used", 0, 0)) << checked.out;
        else
            EXPECT_NE(checked.out.find(bank + c.told), std::string::npos) << checked.out;
    }
    for (const char* refused : {"800x600", "1920", "1920x1080x2", "wide"}) {
        const ToolRun checked = run({"check", bank, "--screen", refused});
        EXPECT_EQ(checked.status, kExitUsage) << refused;
        EXPECT_NE(checked.err.find(refused), std::string::npos) << checked.err;
    }
    const std::vector<std::vector<std::string>> refusedZooms = {{"--zoom", "150"},
                                                                {"--screen", "1920x1080", "--zoom", "50"},
                                                                {"--screen", "1920x1080", "--zoom", "150%"},
                                                                {"--screen", "1280x800", "--zoom", "125"}};
    for (const std::vector<std::string>& zoom : refusedZooms) {
        std::vector<std::string> args = {"check", bank};
        args.insert(args.end(), zoom.begin(), zoom.end());
        EXPECT_EQ(run(args).status, kExitUsage) << zoom.back();
    }
}

TEST_F(BankTool, FiftyThousandQuestionsFromACsv)
{
    // Excel's way: GB18030, CR LF, questions of about 700 characters.
    std::string stem;
    for (int i = 0; i < 115; ++i)
        stem += "根据材料回答";
    std::string text = "序号,题目,选项A,选项B,选项C,选项D,答案\r\n";
    for (int i = 1; i <= 50000; ++i) {
        const std::string n = std::to_string(i);
        text += n + ",\"第" + n + "题：" + stem + "，正确的是？\"," + n + "甲," + n + "乙," + n + "丙," + n + "丁," +
                "ABCD"[i % 4] + "\r\n";
    }
    const std::string csv = write("big.csv", muhe::Utf8ToGb2312(text));
    const ToolRun converted = run({"convert", csv, "--out", path("bank.txt")});
    ASSERT_EQ(converted.status, kExitOk) << converted.err.substr(0, 2000);
    // Every question scrolls on the smallest screen: a warning each, and all are written.
    EXPECT_NE(converted.err.find(csv + ": 50000 rows read: 50000 can be used, 0 left out by errors\nwarnings: 50000\n"
                                       "  50000 × question scrolls (question-scrolls)\n"),
              std::string::npos)
        << converted.err.substr(0, 500);
    const std::vector<std::string> bank = linesOf(read(path("bank.txt")));
    ASSERT_EQ(bank.size(), 50000u);
    EXPECT_EQ(bank[49999].substr(bank[49999].rfind("■")), "■50000甲");
}

// A workbook of one sheet with inline texts and a cell that cites a shared string
// the workbook lacks: damage, not a faulty row.
std::string damagedWorkbook(const std::string& path)
{
    const std::string head = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    auto text = [](const std::string& reference, const std::string& value) {
        return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
    };
    const std::pair<std::string, std::string> parts[] = {
        {"xl/workbook.xml",
         head + R"(<workbook xmlns:r="r"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         head + R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml", head + "<worksheet><sheetData><row r=\"1\">" + text("A1", "题目") +
                                         text("B1", "A") + text("C1", "B") + text("D1", "答案") +
                                         "</row><row r=\"2\">" + text("A2", "表格里的好题") + text("B2", "是") +
                                         text("C2", "否") + text("D2", "A") + "</row><row r=\"3\">" +
                                         text("A3", "坏题") + R"(<c r="B3" t="s"><v>99999</v></c>)" + text("C3", "否") +
                                         text("D3", "A") + "</row></sheetData></worksheet>"},
    };
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, content] : parts)
        zip_file_add(archive, name.c_str(), zip_source_buffer(archive, content.data(), content.size(), 0), 0);
    zip_close(archive);
    return path;
}

TEST_F(BankTool, NothingOfADamagedWorkbookIsPackedEvenWithSkipBad)
{
    const std::string csv = write("good.csv", "题目,A,B,答案\r\n好题,是,否,A\r\n");
    const std::string book = damagedWorkbook(path("book.xlsx"));
    const ToolRun packed = run({"pack", csv, book, "--out", path("out"), "--key", kKey, "--skip-bad"});
    EXPECT_EQ(packed.status, kExitFailure);
    EXPECT_NE(packed.err.find(book + ": error: cell B3 cites shared string \"99999\", but the workbook has 0 shared "
                                     "strings: the file is damaged\n"),
              std::string::npos)
        << packed.err;
    EXPECT_EQ(run({"unpack", path("out")}).out, "好题■Ａ.是||Ｂ.否■是\n");
}

// A UTF-8 row in a GBK export: named, and left out by --skip-bad like any faulty row.
TEST_F(BankTool, ARowOfTheOtherEncodingIsFaulty)
{
    const std::string csv =
        write("mixed.csv",
              muhe::Utf8ToGb2312("题目,A,B,答案\r\n好题,是,否,A\r\n又一题,对,错,B\r\n") + "粘贴来的题,甲,乙,A\r\n");
    const ToolRun packed = run({"pack", csv, "--out", path("out"), "--key", kKey, "--skip-bad"});
    EXPECT_EQ(packed.status, kExitFailure);
    EXPECT_NE(
        packed.err.find(
            csv + ": line 4, column 1: error: this line is UTF-8, but 3 other lines of the file are GB18030 (GBK)"),
        std::string::npos)
        << packed.err;
    EXPECT_NE(packed.err.find("left out 1 lines with errors: " + csv + ":4\n"), std::string::npos) << packed.err;
    EXPECT_EQ(run({"unpack", path("out")}).out, "好题■Ａ.是||Ｂ.否■是\n又一题■Ａ.对||Ｂ.错■错\n");
}

// Files no reader takes: one error line each, whatever their name.
TEST_F(BankTool, ForeignFilesAreRefusedInOneLine)
{
    const struct
    {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"old.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(4000, '\0') + "\x01\x02 text",
         "error: the file is an old Excel .xls workbook (an OLE2 compound file), which is not read; save it as "
         ".xlsx from Excel or WPS"},
        // Saved by LibreOffice with a password: an OLE2 file around the encrypted package.
        {"questions.xlsx", muhe::ReadWholeFile(MUHE_TEST_DATA_DIR "/import/password-libreoffice.xlsx").value_or(""),
         "error: the file is a workbook protected by a password (its content is encrypted), which is not read; open "
         "it with its password and save it as .xlsx without one: in Excel, File > Info > Protect Workbook > Encrypt "
         "with Password, empty the password; in WPS, File > Document Encryption (文档加密), empty the password; in "
         "LibreOffice, File > Save As, \"Save with password\" unticked"},
        {"bank.txt", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 29),
         "error: the file is a binary file, not text; give a CSV, xlsx, GIFT, Aiken or bank text file; for UTF-16 "
         "text without a byte order mark, name its --encoding"},
    };
    for (const auto& c : cases) {
        const std::string file = write(c.name, c.bytes);
        const ToolRun checked = run({"check", file});
        EXPECT_EQ(checked.status, kExitFailure) << c.name;
        EXPECT_NE(checked.out.find(file + ": " + c.message + "\n"), std::string::npos) << checked.out;
        // The summary, the count of its kind, and the error under its heading.
        EXPECT_EQ(std::count(checked.out.begin(), checked.out.end(), '\n'), 6) << checked.out;
    }
}

TEST_F(BankTool, AFileAboveTheSizeLimitIsRefusedUnread)
{
    // Sparse: 6 GiB by its size, next to nothing on the disk. Read, it would take
    // 6 GiB of memory and then be refused as a binary file.
    const std::string huge = write("huge.csv", "题目,选项A,选项B,答案\r\n");
    fs::resize_file(huge, std::uint64_t{6} << 30);
    const std::string good =
        write("good.csv", "题目,选项A,选项B,答案\r\n" + Repeat("\xE9\x97\xAE", 200) + ",甲,乙,A\r\n");

    const std::string refusal = "the file holds 6144 MiB, more than the 256 MiB an input may hold";
    const ToolRun checked = run({"check", huge, "--summary"});
    EXPECT_EQ(checked.status, kExitFailure);
    EXPECT_EQ(checked.out, "usable=0\nleft-out=0\nscrolls=0\npictures=0\nreason=\t" + refusal + "\n");
    EXPECT_NE(checked.err.find(huge + ": error: " + refusal +
                               "; split the questions into files of at most 256 MiB and give them together\n"),
              std::string::npos)
        << checked.err;

    // The other inputs are read as ever, and nothing of the large one is packed.
    const ToolRun packed = run({"pack", good, huge, "--skip-bad", "--out", path("bank"), "--key", kKey});
    EXPECT_EQ(packed.status, kExitFailure) << packed.err;
    EXPECT_NE(packed.out.find("packed 1 lines"), std::string::npos) << packed.out;
}

// --- Outputs that nothing can lose or redirect ---------------------------------

TEST_F(BankTool, PackKeepsTheFolderKeyAndRefusesAnother)
{
    const ToolRun first = run({"pack", write("one.txt", record("one") + "\n"), "--out", path("data")});
    ASSERT_EQ(first.status, kExitOk) << first.err;
    const std::string dict2 = read(path("data/dict2.dat"));
    const std::string key = first.out.substr(first.out.find("key (kept in dict2.dat): ") + 25, 16);

    const ToolRun second = run({"pack", write("two.txt", record("two") + "\n"), "--out", path("data")});
    ASSERT_EQ(second.status, kExitOk) << second.err;
    EXPECT_NE(second.out.find("key (the folder's own, kept in dict2.dat): " + key + "\n"), std::string::npos)
        << second.out;
    EXPECT_EQ(read(path("data/dict2.dat")), dict2);
    EXPECT_EQ(run({"unpack", path("data")}).out, record("two") + "\n");
    // Giving the folder's own key is the same.
    EXPECT_EQ(run({"pack", path("one.txt"), "--out", path("data"), "--key", key}).status, kExitOk);

    const std::string dict = read(path("data/dict.dat"));
    const ToolRun other = run({"pack", path("two.txt"), "--out", path("data"), "--key", kKey});
    EXPECT_EQ(other.status, statusOf(ToolOutcome::WrongKey));
    EXPECT_NE(other.err.find(path("data") + " holds a bank under another key"), std::string::npos) << other.err;
    EXPECT_NE(other.err.find("Pack without --key to keep the folder's key"), std::string::npos) << other.err;
    EXPECT_EQ(read(path("data/dict.dat")), dict);
    EXPECT_EQ(read(path("data/dict2.dat")), dict2);
}

TEST_F(BankTool, PairsFromTwoPacksAreNamedAsSuch)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i)
        lines.push_back(record("question " + std::to_string(i)));
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    const std::string bank = write("bank.txt", text);
    ASSERT_EQ(run({"pack", bank, "--out", path("mine"), "--key", kKey}).status, kExitOk);
    ASSERT_EQ(run({"pack", bank, "--out", path("theirs"), "--key", "Another-Key-0002"}).status, kExitOk);
    fs::copy_file(path("theirs/dict.dat"), path("mine/dict.dat"), fs::copy_options::overwrite_existing);

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", path("mine")}, std::vector<std::string>{"unpack", path("mine")}}) {
        const ToolRun refused = run(args);
        EXPECT_EQ(refused.status, kExitFailure) << args[0];
        EXPECT_NE(refused.err.find(path("mine") + ": dict.dat and dict2.dat do not belong together"), std::string::npos)
            << refused.err << refused.out;
        EXPECT_EQ(refused.out, "") << args[0];
    }
}

// Links planted at the names of files in progress, those of earlier versions and
// guesses of ours, point at a file that must stay as it is.
TEST_F(BankTool, PlantedLinksNeverRedirectAnOutput)
{
    muhe::WriteBankFiles(path("bank"), muhe::BuildBankFiles(muhe::JoinBankLines({kRecordGb}), kKey));
    const std::string bank = write("bank.txt", record("new") + "\n");
    fs::create_directories(path("data"));
    const struct
    {
        const char* name;
        std::vector<std::string> args;
        std::string output;
        std::vector<std::string> planted; // beside the output
    } cases[] = {
        {"pack",
         {"pack", bank, "--out", path("data")},
         "data/dict.dat",
         {"dict.dat.new", "dict2.dat.new", "dict.dat.old", ".dict.dat.part-Guess1", ".dict2.dat.part-Guess1"}},
        {"convert", {"convert", bank, "--out", path("out.txt")}, "out.txt", {"out.txt.part", ".out.txt.part-Guess1"}},
        {"report",
         {"check", bank, "--report", path("report.csv")},
         "report.csv",
         {"report.csv.part", ".report.csv.part-Guess1"}},
        {"unpack", {"unpack", path("bank"), "--out", path("out.txt")}, "out.txt", {"out.txt.part"}},
        {"decrypt",
         {"decrypt", "--key", kKey, path("bank/dict.dat"), "--out", path("out.txt")},
         "out.txt",
         {".out.txt.part-Guess1"}},
    };
    for (const auto& c : cases) {
        fs::remove(path("out.txt"));
        write("victim", "precious\n");
        const fs::path folder = fs::path(path(c.output)).parent_path();
        for (const std::string& name : c.planted)
            fs::create_symlink(path("victim"), folder / name);
        const ToolRun ran = run(c.args);
        EXPECT_EQ(ran.status, kExitOk) << c.name << ": " << ran.err;
        EXPECT_EQ(read(path("victim")), "precious\n") << c.name;
        EXPECT_FALSE(read(path(c.output)).empty()) << c.name;
        for (const std::string& name : c.planted) {
            // A guess of ours is cleared as a leftover; an old name is left, unused.
            const bool ours = name[0] == '.';
            EXPECT_EQ(fs::is_symlink(fs::symlink_status(folder / name)), !ours) << c.name << ": " << name;
            fs::remove(folder / name);
        }
    }
    EXPECT_EQ(run({"unpack", path("data")}).out, record("new") + "\n");
}

TEST_F(BankTool, ConvertWithNoQuestionKeepsTheOldOutput)
{
    write("out.txt", "older\n");
    const ToolRun converted = run({"convert", write("bad.xlsx", "PK but no workbook"), "--out", path("out.txt")});
    EXPECT_EQ(converted.status, statusOf(ToolOutcome::NoQuestions));
    EXPECT_NE(converted.err.find("the inputs give no question to write; " + path("out.txt") + " is left as it was"),
              std::string::npos)
        << converted.err;
    EXPECT_EQ(read(path("out.txt")), "older\n");
}

// A stream that takes nothing, as standard output on a full disk.
// A spreadsheet as Excel writes it: byte order mark, CR LF, a cell holding a line
// break, a question that scrolls, and more faulty rows than the summary names.
TEST_F(BankTool, CheckSummaryForAPanel)
{
    const std::string csv =
        write("ops.csv", "\xEF\xBB\xBF题目,选项A,选项B,选项C,选项D,答案\r\n" + Repeat("\xE9\x97\xAE", 1000) +
                             ",甲,乙,丙,丁,A\r\n" +
                             "\"第一行\r\n第二行\",对,错,,,B\r\n"
                             "带表情😀的题,是,否,,,A\r\n"
                             "答案不对的题,是,否,,,E\r\n"
                             "第六,是,否,,,Z\r\n第七,是,否,,,Z\r\n第八,是,否,,,Z\r\n第九,是,否,,,Z\r\n");
    const std::string reasons =
        "reason=row 4, 题目 (A4)\t\"😀\" (U+1F600) is not in GBK\n"
        "reason=row 5, 答案 (F5)\tthe right answer E names no option: the question has 2 options\n"
        "reason=row 6, 答案 (F6)\tthe right answer Z names no option: the question has 2 options\n"
        "reason=row 7, 答案 (F7)\tthe right answer Z names no option: the question has 2 options\n"
        "reason=row 8, 答案 (F8)\tthe right answer Z names no option: the question has 2 options\n";
    const ToolRun onScreen = run({"check", csv, "--fix", "--simplify", "--screen", "1024x720", "--summary"});
    EXPECT_EQ(onScreen.status, kExitFailure);
    EXPECT_EQ(onScreen.out, "usable=2\nleft-out=6\nscrolls=1\npictures=0\n" + reasons);
    // The messages still reach the operator, on standard error.
    EXPECT_NE(onScreen.err.find(csv + ": row 9, 答案 (F9): error: the right answer Z"), std::string::npos)
        << onScreen.err;
    EXPECT_EQ(run({"check", csv, "--summary"}).out, "usable=2\nleft-out=6\nscrolls=0\npictures=0\n" + reasons);

    const ToolRun clean = run({"check", write("clean.txt", record("one") + "\n"), "--summary"});
    EXPECT_EQ(clean.status, kExitOk);
    EXPECT_EQ(clean.out, "usable=1\nleft-out=0\nscrolls=0\npictures=0\n");

    // A damaged workbook is refused whole, and says so as a reason without a place.
    const ToolRun damaged = run({"check", damagedWorkbook(path("book.xlsx")), "--summary"});
    EXPECT_EQ(damaged.status, kExitFailure);
    EXPECT_EQ(damaged.out,
              "usable=0\nleft-out=0\nscrolls=0\npictures=0\nreason=\tcell B3 cites shared string \"99999\", but the "
              "workbook has 0 shared strings: the file is damaged\n");
}

TEST_F(BankTool, KeepPreviousThenRestoreSwapsTheBanks)
{
    const std::string data = path("data");
    ASSERT_EQ(run({"pack", write("old.txt", record("old") + "\n"), "--out", data}).status, kExitOk);
    const std::string dict2 = read(path("data/dict2.dat"));
    const std::string oldDict = read(path("data/dict.dat"));

    const ToolRun packed = run({"pack", write("new.txt", record("new") + "\nno separators\n"), "--out", data,
                                "--skip-bad", "--keep-previous", "--summary"});
    EXPECT_EQ(packed.status, kExitFailure); // a line was left out
    EXPECT_EQ(packed.out, "packed=1\nleft-out=1\npictures=0\npicture-files=0\n");
    EXPECT_NE(packed.err.find("packed 1 lines into"), std::string::npos) << packed.err;
    EXPECT_EQ(read(path("data/dict.dat.previous")), oldDict);
    EXPECT_EQ(read(path("data/dict2.dat")), dict2);

    for (const char* expected : {"old", "new", "old"}) {
        const ToolRun restored = run({"restore", data});
        ASSERT_EQ(restored.status, kExitOk) << restored.err;
        EXPECT_EQ(restored.out, "restored\n");
        EXPECT_EQ(run({"unpack", data}).out, record(expected) + "\n");
    }
    EXPECT_EQ(read(path("data/dict2.dat")), dict2);

    // Without --keep-previous the previous bank stays as it was.
    const std::string previous = read(path("data/dict.dat.previous"));
    ASSERT_EQ(run({"pack", path("old.txt"), "--out", data}).status, kExitOk);
    EXPECT_EQ(read(path("data/dict.dat.previous")), previous);

    // A run killed between its link and its rename leaves both names on one file; the
    // next run must not leave its own link's part name behind.
    fs::remove(path("data/dict.dat.previous"));
    fs::create_hard_link(path("data/dict.dat"), path("data/dict.dat.previous"));
    ASSERT_EQ(run({"pack", path("new.txt"), "--out", data, "--skip-bad", "--keep-previous"}).status, kExitFailure);
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(path("data")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dict.dat", "dict.dat.previous", "dict2.dat"}));
    EXPECT_EQ(run({"unpack", data}).out, record("new") + "\n");
    ASSERT_EQ(run({"restore", data}).status, kExitOk);
    EXPECT_EQ(run({"unpack", data}).out, record("old") + "\n");
    ASSERT_EQ(run({"pack", path("old.txt"), "--out", data}).status, kExitOk);

    // When nothing was packed, standard output says why, and nothing else.
    const std::string kept = read(path("data/dict.dat.previous"));
    const ToolRun refused =
        run({"pack", write("bad.txt", "no separators\n"), "--out", data, "--skip-bad", "--keep-previous", "--summary"});
    EXPECT_EQ(refused.status, statusOf(ToolOutcome::NoQuestions));
    EXPECT_EQ(refused.out, "error=no-questions\n");
    EXPECT_EQ(read(path("data/dict.dat.previous")), kept);
}

// Updates in a row keep the three banks each replaced, newest first; restores step
// back through them to the operator's own bank, and past the oldest come round to
// the newest, so that no restore lets a bank go.
TEST_F(BankTool, RestoresStepBackThroughTheLastThreeBanks)
{
    // A stem of the length operators write, with characters outside GB2312.
    const std::string stem = "下列关于镕、旻、珣三字读音的说法中，哪一项是正确的？请结合课本内容仔细阅读每个选项后作答";
    const auto bankText = [&](const std::string& name) { return record(name + stem + stem + stem) + "\n"; };
    const struct
    {
        int updates;
        std::vector<std::string> stepsBack; // the banks the restores bring back, in turn
        std::vector<std::string> told;      // what each restore says of the kept banks
    } cases[] = {
        {2,
         {"update 1", "operator", "update 2"},
         {"1 earlier bank kept, and 1 newer", "0 earlier banks kept, and 2 newer", "2 earlier banks kept"}},
        {3,
         {"update 2", "update 1", "operator"},
         {"2 earlier banks kept, and 1 newer", "1 earlier bank kept, and 2 newer",
          "0 earlier banks kept, and 3 newer"}},
        {4,
         {"update 3", "update 2", "update 1", "update 4", "update 3"},
         {"2 earlier banks kept, and 1 newer", "1 earlier bank kept, and 2 newer", "0 earlier banks kept, and 3 newer",
          "3 earlier banks kept", "2 earlier banks kept, and 1 newer"}},
    };
    for (const auto& c : cases) {
        const std::string data = path("data-" + std::to_string(c.updates));
        ASSERT_EQ(run({"pack", write("operator.txt", bankText("operator")), "--out", data}).status, kExitOk);
        for (int update = 1; update <= c.updates; ++update) {
            const std::string name = "update " + std::to_string(update);
            ASSERT_EQ(run({"pack", write("update.txt", bankText(name)), "--out", data, "--keep-previous"}).status,
                      kExitOk);
        }
        for (std::size_t step = 0; step < c.stepsBack.size(); ++step) {
            const ToolRun restored = run({"restore", data});
            ASSERT_EQ(restored.status, kExitOk) << restored.err;
            EXPECT_EQ(restored.out, "restored\n");
            EXPECT_EQ(restored.err, "muhe-bank restore: " + c.told[step] + "\n") << c.updates << " updates";
            EXPECT_EQ(run({"unpack", data}).out, bankText(c.stepsBack[step])) << c.updates << " updates, step " << step;
        }
        // Never more than three kept, and nothing else beside them: with four updates the
        // operator's own bank is the one let go.
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(data))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected{"dict.dat", "dict.dat.previous", "dict.dat.previous.2"};
        if (c.updates > 2)
            expected.push_back("dict.dat.previous.3");
        expected.push_back("dict2.dat");
        EXPECT_EQ(names, expected);
    }
}

// How each command ends, as a program sees it: the exit status, and with --summary
// standard output, whose last line names a failure by its key. The keys are an
// interface (muhe-bank(1)): they are spelled out here, not taken from the table.
TEST_F(BankTool, TellsProgramsEachOutcomeByStatusAndKey)
{
    const std::string data = path("data");
    const std::string fresh = path("fresh");
    ASSERT_EQ(run({"pack", write("one.txt", record("one") + "\n"), "--out", data}).status, kExitOk);
    ASSERT_EQ(run({"pack", path("one.txt"), "--out", fresh}).status, kExitOk);
    const std::string mixed = write("mixed.txt", record("two") + "\nno separators\n");
    const std::string header = write("header.csv", "题目,选项A,选项B,答案\r\n");
    // Past the input limit by its size alone: a sparse file costs no disk.
    const std::string huge = write("huge.csv", "");
    fs::resize_file(huge, std::uintmax_t{300} << 20);
    const struct
    {
        const char* name;
        std::vector<std::string> args;
        ToolOutcome outcome;
        int status;
        std::string out; // the whole output, or its start for a summary with reasons
    } cases[] = {
        {"packed",
         {"pack", path("one.txt"), "--out", data, "--keep-previous", "--summary"},
         ToolOutcome::Done,
         0,
         "packed=1\nleft-out=0\n"},
        {"packed, a line left out",
         {"pack", mixed, "--out", data, "--skip-bad", "--keep-previous", "--summary"},
         ToolOutcome::Findings,
         1,
         "packed=1\nleft-out=1\n"},
        {"checked, a line left out",
         {"check", mixed, "--summary"},
         ToolOutcome::Findings,
         1,
         "usable=1\nleft-out=1\nscrolls=0\npictures=0\nreason=line 2"},
        {"checked, a file too large",
         {"check", huge, "--summary"},
         ToolOutcome::Findings,
         1,
         "usable=0\nleft-out=0\nscrolls=0\npictures=0\nreason=\t"},
        {"restored", {"restore", "--summary", data}, ToolOutcome::Done, 0, "restored\n"},
        {"usage", {"pack", mixed, "--summary"}, ToolOutcome::Usage, 2, "error=usage\n"},
        {"check of a missing file",
         {"check", path("nowhere.csv"), "--summary"},
         ToolOutcome::Unreadable,
         3,
         "error=unreadable\n"},
        {"pack of a missing file",
         {"pack", path("nowhere.csv"), "--out", data, "--skip-bad", "--summary"},
         ToolOutcome::Unreadable,
         3,
         "error=unreadable\n"},
        {"pack of a file too large",
         {"pack", huge, "--out", data, "--skip-bad", "--summary"},
         ToolOutcome::TooLarge,
         4,
         "error=too-large\n"},
        {"pack of a header alone",
         {"pack", header, "--out", data, "--skip-bad", "--summary"},
         ToolOutcome::NoQuestions,
         5,
         "error=no-questions\n"},
        {"pack of faulty lines",
         {"pack", mixed, "--out", data, "--summary"},
         ToolOutcome::FaultyLines,
         6,
         "error=faulty-lines\n"},
        {"pack under another key",
         {"pack", path("one.txt"), "--out", data, "--key", kKey, "--summary"},
         ToolOutcome::WrongKey,
         8,
         "error=wrong-key\n"},
        {"restore without a kept bank",
         {"restore", "--summary", fresh},
         ToolOutcome::NoPrevious,
         9,
         "error=no-previous\n"},
        {"restore of no folder", {"restore", "--summary", path("missing")}, ToolOutcome::Failed, 1, "error=failed\n"},
    };
    for (const auto& c : cases) {
        const ToolRun result = run(c.args);
        EXPECT_EQ(result.status, c.status) << c.name << ": " << result.err;
        EXPECT_EQ(statusOf(c.outcome), c.status) << c.name;
        EXPECT_EQ(result.out.substr(0, c.out.size()), c.out) << c.name << ": " << result.out;
        if (const char* key = muhe::ToolOutcomeKey(c.outcome)) {
            EXPECT_EQ(result.out, c.out) << c.name;
            EXPECT_EQ(muhe::ToolOutcomeOfKey(key), c.outcome) << c.name;
        }
    }

    // Another run holds the folder: pack and restore wait for nobody.
    const int folder = ::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    const std::string dict = read(data + "/dict.dat");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"pack", path("one.txt"), "--out", data, "--summary"},
          std::vector<std::string>{"restore", "--summary", data}}) {
        const ToolRun busy = run(args);
        EXPECT_EQ(busy.status, 10) << args[0];
        EXPECT_EQ(busy.out, "error=busy\n") << args[0];
    }
    ::close(folder);
    EXPECT_EQ(read(data + "/dict.dat"), dict);
    // Without --summary nothing is added to standard output.
    EXPECT_EQ(run({"restore", fresh}).out, "");
}

TEST_F(BankTool, RestoreRefusesWhatWouldNotDo)
{
    const std::string data = path("data");
    ASSERT_EQ(run({"pack", write("one.txt", record("one") + "\n"), "--out", data}).status, kExitOk);
    const ToolRun none = run({"restore", data});
    EXPECT_EQ(none.status, statusOf(ToolOutcome::NoPrevious));
    EXPECT_EQ(none.err, "muhe-bank restore: there is no previous bank in " + data + "\n");

    // A previous bank of another pack, or one without a question to ask. The other
    // pack's bank is long enough that read with the wrong key it is surely noise:
    // on a few dozen bytes, noise can pass for text.
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += record("question " + std::to_string(i)) + "\n";
    ASSERT_EQ(run({"pack", write("many.txt", many), "--out", path("other"), "--key", kKey}).status, kExitOk);
    // pack refuses such a bank; an old one may hold it.
    muhe::WriteBankFiles(path("same"),
                         muhe::BuildBankFiles(muhe::JoinBankLines({muhe::Utf8ToGb2312("question■Ａ.||Ｂ.y■y")}), kKey));
    ASSERT_EQ(run({"pack", path("one.txt"), "--out", path("same"), "--key", kKey, "--keep-previous"}).status, kExitOk);
    fs::copy_file(path("other/dict.dat"), path("data/dict.dat.previous"));
    const struct
    {
        std::string folder;
        std::string told;
    } cases[] = {
        {data, "dict.dat.previous does not belong with the key in"},
        {path("same"), "dict.dat.previous holds no question that can be answered"},
    };
    for (const auto& c : cases) {
        const std::string dict = read(c.folder + "/dict.dat");
        const ToolRun refused = run({"restore", c.folder});
        EXPECT_EQ(refused.status, kExitFailure) << c.folder;
        EXPECT_NE(refused.err.find(c.told), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(read(c.folder + "/dict.dat"), dict);
    }
    EXPECT_EQ(run({"restore", path("missing")}).status, kExitFailure);
    EXPECT_EQ(run({"restore"}).status, kExitUsage);
}

// A folder whose key is gone gets a new one, which would not read the previous bank.
TEST_F(BankTool, ANewKeyTakesAwayThePreviousBank)
{
    const std::string data = path("data");
    ASSERT_EQ(run({"pack", write("one.txt", record("one") + "\n"), "--out", data}).status, kExitOk);
    ASSERT_EQ(run({"pack", path("one.txt"), "--out", data, "--keep-previous"}).status, kExitOk);
    ASSERT_EQ(run({"pack", path("one.txt"), "--out", data, "--keep-previous"}).status, kExitOk);
    ASSERT_TRUE(fs::exists(path("data/dict.dat.previous.2")));
    fs::remove(path("data/dict2.dat"));
    ASSERT_EQ(run({"pack", path("one.txt"), "--out", data, "--keep-previous"}).status, kExitOk);
    EXPECT_FALSE(fs::exists(path("data/dict.dat.previous")));
    EXPECT_FALSE(fs::exists(path("data/dict.dat.previous.2")));
    EXPECT_EQ(run({"restore", data}).status, statusOf(ToolOutcome::NoPrevious));
}

class RefusingBuffer final : public std::streambuf
{
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_F(BankTool, HashPasswordThatCannotBeWrittenGivesNoAdvice)
{
    std::istringstream in("open sesame\nopen sesame\n");
    RefusingBuffer refusing;
    std::ostream out(&refusing);
    std::ostringstream err;
    muhe::tool::ToolIo io{in, out, err, {}};
    EXPECT_EQ(muhe::tool::RunBankTool({"hash-password"}, io), kExitFailure);
    EXPECT_NE(err.str().find("cannot write the pass= line"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("Put this line"), std::string::npos) << err.str();
}

// A small file system filled up: every command fails naming the full disk, and
// leaves what was there byte for byte, with nothing beside it.
class FullDisk : public BankTool
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small tmpfs for a full disk needs root";
        fs::create_directories(m_disk);
        if (::mount("tmpfs", m_disk.c_str(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        m_mounted = true;
    }
    void TearDown() override
    {
        if (m_mounted)
            ::umount2(m_disk.c_str(), MNT_DETACH);
    }

    // Writes filler until the disk takes no more.
    void fill() const
    {
        std::ofstream filler(m_disk / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
    }

    std::map<std::string, std::string> contents() const
    {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_disk))
            if (entry.is_regular_file() && entry.path().filename() != "filler")
                files[entry.path().lexically_relative(m_disk).string()] = read(entry.path().string());
        return files;
    }

    fs::path m_disk = m_folder / "disk";
    bool m_mounted = false;
};

TEST_F(FullDisk, FailedRunsChangeNothing)
{
    const std::vector<std::string> sample = muhe::test::SampleBankLines(400, 9);
    std::string text;
    for (const std::string& line : sample)
        text += muhe::Gb2312ToUtf8(line) + "\n";
    const std::string bank = write("bank.txt", text);
    // The old outputs, on the small disk.
    const std::string data = (m_disk / "data").string();
    muhe::WriteBankFiles(data, muhe::BuildBankFiles(muhe::JoinBankLines({record("old")}), kKey));
    for (const char* name : {"out.txt", "report.csv"})
        write((fs::path("disk") / name).string(), std::string("older ") + name + "\n");
    fill();
    const std::map<std::string, std::string> before = contents();

    const std::string out = (m_disk / "out.txt").string();
    const std::vector<std::vector<std::string>> commands = {
        {"pack", bank, "--out", data, "--skip-bad"},
        {"pack", bank, "--out", data, "--skip-bad", "--keep-previous", "--summary"},
        {"convert", bank, "--out", out},
        {"check", bank, "--report", (m_disk / "report.csv").string()},
        {"unpack", path("source"), "--out", out},
        {"decrypt", "--key", kKey, path("source/dict.dat"), "--out", out},
    };
    muhe::WriteBankFiles(path("source"), muhe::BuildBankFiles(muhe::JoinBankLines(sample), kKey));
    for (const std::vector<std::string>& args : commands) {
        const ToolRun failed = run(args);
        EXPECT_EQ(failed.status, statusOf(ToolOutcome::NoSpace)) << args[0];
        // A program learns it from the summary's key.
        if (std::find(args.begin(), args.end(), "--summary") != args.end()) {
            EXPECT_EQ(failed.out, "error=no-space\n") << args[0];
        }
        EXPECT_NE(failed.err.find("no space left on the device"), std::string::npos) << args[0] << ": " << failed.err;
        EXPECT_EQ(contents(), before) << args[0];
    }
}

// ---- Pictures ----

std::string pictureFixture(const std::string& name)
{
    return BankToolTestRead(std::string(MUHE_TEST_DATA_DIR) + "/pictures/" + name);
}

// The pictures/ folder of a bank folder: its file names, sorted.
std::set<std::string> picturesIn(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / "pictures", error))
        names.insert(entry.path().filename().string());
    return names;
}

// The fifth fields of the bank in folder, as unpack gives them.
std::set<std::string> picturesNamed(const std::string& unpacked)
{
    std::set<std::string> names;
    std::istringstream lines(unpacked);
    for (std::string line; std::getline(lines, line);) {
        const muhe::QuestionRecord record = muhe::ParseQuestionRecord(muhe::Utf8ToGb2312(line));
        if (!record.picture.empty())
            names.insert(record.picture);
    }
    return names;
}

class Pictures : public BankTool
{
protected:
    // A bank text of one question per picture file, the files beside it.
    std::string bankWith(const std::string& name, const std::vector<std::string>& pictures)
    {
        std::string text;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            write(pictures[i], pictureFixture(pictures[i]));
            text += "这幅图里第" + std::to_string(i + 1) + "个是什么？■Ａ.红||Ｂ.绿■红■■" + pictures[i] + "\n";
        }
        return write(name, text + "没有图的题■Ａ.是||Ｂ.否■是\n");
    }
};

// Pack puts each picture in pictures/ under its content's name; a pack without a
// picture the bank in use or a kept bank names removes it; restore brings the kept
// bank back with its pictures, and refuses one whose picture went missing.
TEST_F(Pictures, PackKeepsThePicturesOfEveryBankInTheFolderAndNoOthers)
{
    const std::string out = path("data");
    const std::string first = bankWith("first.txt", {"orientation-1.jpg", "alpha.png", "animated.gif"});
    const ToolRun packed = run({"pack", first, "--out", out, "--key", kKey});
    ASSERT_EQ(packed.status, kExitOk) << packed.err;
    EXPECT_NE(packed.out.find("with 3 pictures"), std::string::npos) << packed.out;
    const std::string firstBank = run({"unpack", out}).out;
    const std::set<std::string> firstPictures = picturesNamed(firstBank);
    ASSERT_EQ(firstPictures.size(), 3u);
    EXPECT_EQ(picturesIn(out), firstPictures);
    for (const std::string& name : firstPictures)
        EXPECT_EQ(muhe::import::PictureContentName(read((fs::path(out) / "pictures" / name).string()),
                                                   fs::path(name).extension().string().substr(1)),
                  name);

    // Kept: the first bank's pictures stay beside the second's.
    const std::string second = bankWith("second.txt", {"alpha.png", "picture.webp"});
    ASSERT_EQ(run({"pack", second, "--out", out, "--keep-previous"}).status, kExitOk);
    const std::set<std::string> secondPictures = picturesNamed(run({"unpack", out}).out);
    std::set<std::string> both = firstPictures;
    both.insert(secondPictures.begin(), secondPictures.end());
    EXPECT_EQ(picturesIn(out), both);
    EXPECT_EQ(both.size(), 4u); // alpha.png is stored once

    // Restore brings back the first bank, whose pictures are all there.
    ASSERT_EQ(run({"restore", out}).status, kExitOk);
    EXPECT_EQ(run({"unpack", out}).out, firstBank);
    EXPECT_EQ(picturesIn(out), both);

    // Not kept: only the new bank's pictures stay. The bank without pictures has none.
    ASSERT_EQ(run({"pack", write("plain.txt", "问■Ａ.是||Ｂ.否■是\n"), "--out", path("plain")}).status, kExitOk);
    EXPECT_FALSE(fs::exists(fs::path(path("plain")) / "pictures"));
    const fs::path fresh = path("fresh");
    ASSERT_EQ(run({"pack", first, "--out", fresh.string()}).status, kExitOk);
    ASSERT_EQ(run({"pack", second, "--out", fresh.string()}).status, kExitOk);
    EXPECT_EQ(picturesIn(fresh), secondPictures);

    // A kept bank whose picture went missing is not brought back.
    const fs::path kept = path("kept");
    ASSERT_EQ(run({"pack", first, "--out", kept.string()}).status, kExitOk);
    ASSERT_EQ(run({"pack", second, "--out", kept.string(), "--keep-previous"}).status, kExitOk);
    fs::remove(kept / "pictures" / *firstPictures.begin());
    const ToolRun refused = run({"restore", kept.string()});
    EXPECT_EQ(refused.status, kExitFailure);
    EXPECT_NE(refused.err.find("names the picture"), std::string::npos) << refused.err;
    EXPECT_EQ(picturesNamed(run({"unpack", kept.string()}).out), secondPictures);
}

// check names every picture's fault at its place, the pictures scaled down and
// those too small to see, and the bank's total; pack with an error writes nothing,
// not even the pictures it had stored.
TEST_F(Pictures, CheckReportsEachPictureAndPackWithAnErrorLeavesNoPicture)
{
    write("script.jpg", "#!/bin/sh\necho hello\n");
    write("vector.png", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    write("bomb.png", pictureFixture("bomb.png"));
    write("cut.gif", pictureFixture("animated.gif").substr(0, 40));
    const std::string bank = bankWith("bank.txt", {"orientation-6.jpg"});
    std::string text = read(bank);
    for (const char* name : {"script.jpg", "vector.png", "bomb.png", "cut.gif", "missing.jpg"})
        text += std::string("坏图■Ａ.是||Ｂ.否■是■■") + name + "\n";
    write("bank.txt", text);
    const ToolRun checked = run({"check", bank, "--screen", "3840x2160"});
    EXPECT_EQ(checked.status, kExitFailure);
    for (const char* expected : {
             "line 3, column 16: error: the picture script.jpg is refused: the file is a script",
             "line 4, column 16: error: the picture vector.png is refused: the file is an SVG",
             "line 5, column 16: error: the picture bomb.png is refused: the picture declares 100000 x 100000",
             "line 6, column 16: error: the picture cut.gif cannot be read",
             "line 7, column 16: error: the picture missing.jpg is not there",
             "line 1, column 25: warning: the picture orientation-6.jpg (64 x 48) is shown at",
             "pictures: 1 questions show one,",
         })
        EXPECT_NE(checked.out.find(expected), std::string::npos) << expected << "\n" << checked.out;

    EXPECT_EQ(checked.out.find("no picture name"), std::string::npos) << checked.out;
    const ToolRun packed = run({"pack", bank, "--out", path("data")});
    EXPECT_EQ(packed.status, statusOf(ToolOutcome::FaultyLines));
    EXPECT_TRUE(picturesIn(path("data")).empty());
    EXPECT_FALSE(fs::exists(path("data") + "/dict.dat"));
}

// A bank goes out to a spreadsheet or bank text with its pictures beside it, and
// comes back the same, picture for picture.
TEST_F(Pictures, UnpackAndConvertCarryThePicturesBeside)
{
    const std::string bank = bankWith("bank.txt", {"cmyk.jpg", "picture.bmp"});
    ASSERT_EQ(run({"pack", bank, "--out", path("data"), "--key", kKey}).status, kExitOk);
    const std::string lines = run({"unpack", path("data")}).out;

    fs::create_directories(path("text"));
    ASSERT_EQ(run({"unpack", path("data"), "--out", path("text/bank.txt")}).status, kExitOk);
    EXPECT_EQ(picturesIn(path("text")), picturesIn(path("data")));
    ASSERT_EQ(run({"pack", path("text/bank.txt"), "--out", path("again"), "--key", kKey}).status, kExitOk);
    EXPECT_EQ(run({"unpack", path("again")}).out, lines);

    fs::create_directories(path("sheet"));
    ASSERT_EQ(run({"unpack", path("data"), "--to", "csv", "--out", path("sheet/bank.csv")}).status, kExitOk);
    EXPECT_EQ(picturesIn(path("sheet")), picturesIn(path("data")));
    const std::string csv = read(path("sheet/bank.csv"));
    EXPECT_NE(csv.find(",图片\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",pictures/" + *picturesIn(path("data")).begin()), std::string::npos) << csv;
    const ToolRun fromSheet = run({"pack", path("sheet/bank.csv"), "--out", path("from-sheet"), "--key", kKey});
    ASSERT_EQ(fromSheet.status, kExitOk) << fromSheet.err;
    EXPECT_EQ(run({"unpack", path("from-sheet")}).out, lines);
    EXPECT_EQ(picturesIn(path("from-sheet")), picturesIn(path("data")));

    // convert writes its pictures beside its output too.
    fs::create_directories(path("converted"));
    ASSERT_EQ(run({"convert", bank, "--out", path("converted/bank.txt")}).status, kExitOk);
    EXPECT_EQ(picturesIn(path("converted")), picturesIn(path("data")));
}

// Questions that show the same picture, named twice or copied under another name,
// share its one file: the summary counts the questions and the pictures apart.
TEST_F(Pictures, PackCountsEachStoredPictureOnce)
{
    const std::string alpha = pictureFixture("alpha.png");
    write("alpha.png", alpha);
    write("copy-of-alpha.png", alpha);
    write("picture.webp", pictureFixture("picture.webp"));
    const std::string bank = write("shared.txt", "第一幅图里是什么？■Ａ.红||Ｂ.绿■红■■alpha.png\n"
                                                 "第二幅图里是什么？■Ａ.红||Ｂ.绿■红■■alpha.png\n"
                                                 "第三幅图里是什么？■Ａ.红||Ｂ.绿■红■■copy-of-alpha.png\n"
                                                 "第四幅图里是什么？■Ａ.红||Ｂ.绿■红■■picture.webp\n"
                                                 "没有图的题■Ａ.是||Ｂ.否■是\n");
    const ToolRun packed = run({"pack", bank, "--out", path("data"), "--key", kKey, "--summary"});
    ASSERT_EQ(packed.status, kExitOk) << packed.err;
    EXPECT_EQ(packed.out, "packed=5\nleft-out=0\npictures=4\npicture-files=2\n") << packed.err;
    EXPECT_EQ(picturesIn(path("data")).size(), 2U);
    EXPECT_NE(packed.err.find("with 2 pictures in "), std::string::npos) << packed.err;
}

// The example workbook: road signs drawn over its picture column, one row without.
// check finds the four, pack stores each in pictures/ and the bank names them.
TEST_F(Pictures, TheExampleWorkbookPacksItsSigns)
{
    const std::string workbook = std::string(MUHE_EXAMPLES_DIR) + "/questions-pictures.xlsx";
    const ToolRun checked = run({"check", workbook, "--summary"});
    EXPECT_EQ(checked.status, kExitOk) << checked.err;
    EXPECT_EQ(checked.out, "usable=5\nleft-out=0\nscrolls=0\npictures=4\n") << checked.err;
    const ToolRun packed = run({"pack", workbook, "--out", path("data"), "--key", kKey, "--summary"});
    EXPECT_EQ(packed.status, kExitOk) << packed.err;
    EXPECT_EQ(packed.out, "packed=5\nleft-out=0\npictures=4\npicture-files=4\n") << packed.err;
    const std::set<std::string> stored = picturesIn(path("data"));
    EXPECT_EQ(stored.size(), 4U);
    EXPECT_EQ(picturesNamed(run({"unpack", path("data")}).out), stored);
}

// An input read from a descriptor, with its folder given as a descriptor too (a
// reference, as the kiosk's step gets it): its pictures are looked for below that
// folder by the rules of a path's, and each one that leaves it is an error of its row.
TEST_F(Pictures, AnInputFromADescriptorFindsItsPicturesBelowItsFolder)
{
    fs::create_directories(path("stick/题库/图"));
    fs::create_directories(path("stick/elsewhere"));
    write("stick/题库/stop.png", pictureFixture("alpha.png"));
    write("stick/题库/图/路口.png", pictureFixture("palette-interlaced.png"));
    write("stick/outside.png", pictureFixture("alpha.png"));
    write("stick/elsewhere/sign.png", pictureFixture("alpha.png"));
    fs::create_symlink("stop.png", path("stick/题库/link.png"));
    fs::create_directory_symlink("../elsewhere", path("stick/题库/链接"));
    const struct
    {
        const char* name;
        const char* error;     // empty: the row packs
        const char* textError; // bank text's own words, where they differ
    } rows[] = {
        {"stop.png", "", ""},
        {"图/路口.png", "", ""},
        {"../outside.png", "lies outside the input's folder", "is not beside the input"},
        {"link.png", "is a symbolic link", nullptr},
        {"链接/sign.png", "is reached through \"链接\", which is a link or no folder", nullptr},
        {"/etc/sign.png", "is named by a full path", "is not beside the input"},
        {"missing.png", "is missing from the input's folder", nullptr},
    };
    const std::string stem =
        "驾驶机动车遇到如图所示的交通标志时，驾驶人应当怎样做才符合道路交通安全法律法规的规定（镕）？";
    std::string csv = "题目,选项A,选项B,答案,图片\r\n";
    std::string text;
    for (const auto& row : rows) {
        const std::string question = "第" + std::to_string(&row - rows + 1) + "题：" + stem;
        csv += question + ",停车让行,减速让行,A," + row.name + "\r\n";
        text += question + "■Ａ.停车让行||Ｂ.减速让行■停车让行■■" + row.name + "\n";
    }
    write("stick/题库/标志.csv", csv);
    write("stick/题库/标志.txt", text);
    const int folder = ::open(path("stick/题库").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    for (const char* input : {"标志.csv", "标志.txt"}) {
        const int file = ::open(path(std::string("stick/题库/") + input).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(file, 0);
        const std::vector<std::string> given = {"--input-fd",           std::to_string(file), "--input-folder-fd",
                                                std::to_string(folder), "--input-name",       input};
        std::vector<std::string> check = {"check", "--summary"};
        check.insert(check.end(), given.begin(), given.end());
        const ToolRun checked = run(check);
        EXPECT_EQ(checked.out.substr(0, 20), "usable=2\nleft-out=5\n") << input << "\n" << checked.out << checked.err;
        const bool isText = std::string(input) == "标志.txt";
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            // The CSV's rows start at 2, the text's lines at 1.
            const std::string place =
                std::string(input) + (isText ? ": line " : ": row ") + std::to_string(i + (isText ? 1 : 2)) + ",";
            const std::size_t at = checked.err.find(place);
            const char* error = isText && rows[i].textError ? rows[i].textError : rows[i].error;
            if (*error == '\0') {
                EXPECT_EQ(at, std::string::npos) << input << " " << rows[i].name << "\n" << checked.err;
                continue;
            }
            ASSERT_NE(at, std::string::npos) << input << " " << rows[i].name << "\n" << checked.err;
            const std::string message = checked.err.substr(at, checked.err.find('\n', at) - at);
            EXPECT_NE(message.find(error), std::string::npos) << input << ": " << message;
        }
        std::vector<std::string> pack = {"pack",       "--out",    path(std::string("data-") + input), "--key", kKey,
                                         "--skip-bad", "--summary"};
        pack.insert(pack.end(), given.begin(), given.end());
        const ToolRun packed = run(pack);
        EXPECT_EQ(packed.out, "packed=2\nleft-out=5\npictures=2\npicture-files=2\n") << input << "\n" << packed.err;
        EXPECT_EQ(picturesIn(path(std::string("data-") + input)).size(), 2U) << input;
        ::close(file);
    }

    // The folder must be one, and goes with --input-fd only.
    const int file = ::open(path("stick/题库/标志.csv").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    const ToolRun notAFolder = run({"check", "--input-fd", std::to_string(file), "--input-folder-fd",
                                    std::to_string(file), "--input-name", "标志.csv"});
    EXPECT_EQ(notAFolder.status, statusOf(ToolOutcome::Unreadable)) << notAFolder.err;
    EXPECT_NE(notAFolder.err.find("is not an open folder"), std::string::npos) << notAFolder.err;
    EXPECT_EQ(run({"check", path("stick/题库/标志.csv"), "--input-folder-fd", std::to_string(folder)}).status,
              kExitUsage);
    EXPECT_EQ(run({"check", "--input-fd", std::to_string(file), "--input-folder-fd", "x4"}).status, kExitUsage);
    ::close(file);
    ::close(folder);
}

// Pictures that find the disk full go again, and the bank stays as it was.
TEST_F(FullDisk, APackWhosePicturesFillTheDiskChangesNothing)
{
    const std::string data = (m_disk / "data").string();
    // The old bank with a picture of its own.
    write("sign.png", pictureFixture("alpha.png"));
    write("old.txt", "旧题■Ａ.是||Ｂ.否■是■■sign.png\n");
    ASSERT_EQ(run({"pack", path("old.txt"), "--out", data, "--key", kKey}).status, kExitOk);
    // Photos of noise, which no encoder makes small: the disk takes some, not all.
    std::string text;
    std::mt19937 random(7);
    for (int i = 0; i < 12; ++i) {
        muhe::import::PicturePixels noise;
        noise.width = 160;
        noise.height = 120;
        noise.data.resize(160 * 120 * 3);
        for (std::uint8_t& byte : noise.data)
            byte = static_cast<std::uint8_t>(random());
        const std::string name = "noise-" + std::to_string(i) + ".jpg";
        write(name, muhe::import::WritePicture(noise).bytes);
        text += "第" + std::to_string(i) + "题■Ａ.是||Ｂ.否■是■■" + name + "\n";
    }
    write("new.txt", text);
    {
        // Room for a few of them.
        std::ofstream filler(m_disk / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        struct statvfs space = {};
        ::statvfs(m_disk.c_str(), &space);
        const std::uint64_t keep = 60 * 1024;
        for (std::uint64_t free = space.f_bavail * space.f_frsize; free > keep + block.size(); free -= block.size())
            filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const std::map<std::string, std::string> before = contents();
    const ToolRun failed = run({"pack", path("new.txt"), "--out", data, "--keep-previous"});
    EXPECT_EQ(failed.status, statusOf(ToolOutcome::NoSpace));
    EXPECT_NE(failed.err.find("no space left on the device"), std::string::npos) << failed.err;
    EXPECT_EQ(contents(), before);
}

} // namespace
