// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "GbkRepertoire.h"
#include "ImportHelpers.h"
#include "TextDecoding.h"
#include "TextFixer.h"
#include "Utf8.h"

#include <gtest/gtest.h>

namespace {

using muhe::import::FixOptions;
using muhe::import::TextFixer;

TEST(TextFixer, ReplacementsThatCannotChangeTheMeaning)
{
    TextFixer fixer(FixOptions{true, false});
    const struct
    {
        char32_t from;
        std::u32string to;
    } cases[] = {
        {0x2EDB, U"\u98CE"}, // ⻛ CJK radical -> 风 (the equivalent-ideograph table)
        {0x2F53, U"\u6C14"}, // ⽓ Kangxi radical -> 气
        {0x2F24, U"\u5927"}, // ⼤ -> 大
        {0xF9D0, U"\u985E"}, // 類 compatibility ideograph -> 類 (NFKC; traditional, so --simplify goes on)
        {0x2013, U"-"},      // en dash
        {0x22EF, U"\u2026"}, // ⋯ -> …
        {0x00A0, U" "},      // no-break space
        {0x200B, U""},       // zero-width space: dropped
        {0xFF61, U"\u3002"}, // halfwidth ｡ -> 。
        {0x301D, U"\u201C"}, // 〝 -> “
        {0x00A5, U"\uFFE5"}, // ¥ -> ￥, which GB2312 has
        {0x20AC, U"欧元"},   // € (code page 936 has it at byte 80; GBK lacks it) -> the word
    };
    for (const auto& c : cases) {
        const std::optional<std::u32string> replacement = fixer.SafeReplacement(c.from);
        ASSERT_TRUE(replacement) << muhe::import::CodePointName(c.from);
        EXPECT_EQ(*replacement, c.to) << muhe::import::CodePointName(c.from);
    }
    // Compatibility mappings that would change what is written are not fixes.
    for (const char32_t c :
         {char32_t{0x33A1} /* ㎡ */, char32_t{0x2460} /* ① */, char32_t{0x20BB7} /* 𠮷 */, char32_t{0x00BD} /* ½ */})
        EXPECT_FALSE(fixer.SafeReplacement(c)) << muhe::import::CodePointName(c);
}

TEST(TextFixer, RepertoireIsTheWritersOwn)
{
    const muhe::import::GbkRepertoire& repertoire = muhe::import::GbkRepertoire::Instance();
    // GB2312's characters, and GBK's own: 昇, 镕, 東 (whose second byte is "|") and ⅰ.
    for (const char32_t c : {U'a', U'\u4E2D', U'\u2014', U'\u00B7', U'\u2015', U'\u30FB', U'\uFF21', U'\u3000',
                             U'\u6607', U'\u9555', U'\u6771', U'\u2170'})
        EXPECT_TRUE(repertoire.Contains(c)) << muhe::import::CodePointName(c);
    // The euro sign, a radical, a compatibility ideograph and ideographs of the extensions.
    for (const char32_t c : {U'\u20AC', U'\u2EDB', U'\uF9D0', U'\u3400', U'\U00020BB7'})
        EXPECT_FALSE(repertoire.Contains(c)) << muhe::import::CodePointName(c);
    EXPECT_TRUE(repertoire.IsGb2312Ideograph(U'\u4E2D'));
    EXPECT_FALSE(repertoire.IsGb2312Ideograph(U'\u9555'));
    EXPECT_FALSE(repertoire.IsGb2312Ideograph(U'\u2014'));
}

struct FixCase
{
    const char* name;
    FixOptions options;
    std::string output;
    std::vector<std::string> messages;
};

// A line as PDF extraction and a classical text leave it: radicals, a compatibility
// form, traditional characters, a typographic dash and a trailing no-break space.
const std::string kMessyLine = "⻛⽓⼤開讀爲執–\uF9D0\u00A0"; // U+F9D0 is the compatibility form of 類

class FixLine : public testing::TestWithParam<FixCase>
{};

TEST_P(FixLine, ReportsEveryCharacterWithItsPlace)
{
    const FixCase& c = GetParam();
    muhe::import::MessageLog log;
    log.StartFile("in");
    TextFixer fixer(c.options);
    muhe::import::Field field;
    field.text = kMessyLine;
    field.start = {7, 3};
    bool clean = true;
    EXPECT_EQ(fixer.Apply(field, log, clean), c.output);
    std::vector<std::string> messages;
    for (const muhe::import::Message& message : log.Sorted())
        messages.push_back(muhe::import::FormatMessage(log, message));
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(clean, log.Count(muhe::import::Level::Error) == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixLine,
    testing::Values(
        // GBK holds the traditional characters and the en dash: they stay as they are
        // unless --simplify is asked; what GBK lacks stays too, reported.
        FixCase{"nothingAsked",
                {false, false},
                kMessyLine,
                {"in: line 7, column 3: error: \"⻛\" (U+2EDB) is not in GBK; --fix writes 风 (U+98CE)",
                 "in: line 7, column 4: error: \"⽓\" (U+2F53) is not in GBK; --fix writes 气 (U+6C14)",
                 "in: line 7, column 5: error: \"⼤\" (U+2F24) is not in GBK; --fix writes 大 (U+5927)",
                 "in: line 7, column 11: error: \"\uF9D0\" (U+F9D0) is not in GBK; --fix writes 類 (U+985E)",
                 "in: line 7, column 12: error: \"\u00A0\" (U+00A0) is not in GBK; --fix writes a blank (U+0020)"}},
        FixCase{"fix",
                {true, false},
                "风气大開讀爲執–類 ",
                {"in: line 7, column 3: fixed: \"⻛\" (U+2EDB) is not in GBK; written as 风 (U+98CE)",
                 "in: line 7, column 4: fixed: \"⽓\" (U+2F53) is not in GBK; written as 气 (U+6C14)",
                 "in: line 7, column 5: fixed: \"⼤\" (U+2F24) is not in GBK; written as 大 (U+5927)",
                 "in: line 7, column 11: fixed: \"\uF9D0\" (U+F9D0) is not in GBK; written as 類 (U+985E)",
                 "in: line 7, column 12: fixed: \"\u00A0\" (U+00A0) is not in GBK; written as a blank (U+0020)"}},
        FixCase{"fixAndSimplify",
                {true, true},
                "风气大开读为执–类 ",
                {"in: line 7, column 3: fixed: \"⻛\" (U+2EDB) is not in GBK; written as 风 (U+98CE)",
                 "in: line 7, column 4: fixed: \"⽓\" (U+2F53) is not in GBK; written as 气 (U+6C14)",
                 "in: line 7, column 5: fixed: \"⼤\" (U+2F24) is not in GBK; written as 大 (U+5927)",
                 "in: line 7, column 6: fixed: \"開\" (U+958B) is traditional; written as 开 (U+5F00)",
                 "in: line 7, column 7: fixed: \"讀\" (U+8B80) is traditional; written as 读 (U+8BFB)",
                 "in: line 7, column 8: fixed: \"爲\" (U+7232) is traditional; written as 为 (U+4E3A)",
                 "in: line 7, column 9: fixed: \"執\" (U+57F7) is traditional; written as 执 (U+6267)",
                 "in: line 7, column 11: fixed: \"\uF9D0\" (U+F9D0) is not in GBK; written as 类 (U+7C7B)",
                 "in: line 7, column 12: fixed: \"\u00A0\" (U+00A0) is not in GBK; written as a blank (U+0020)"}},
        // Without --fix the compatibility form cannot reach the simplified character.
        FixCase{"simplifyAlone",
                {false, true},
                "⻛⽓⼤开读为执–\uF9D0\u00A0",
                {"in: line 7, column 3: error: \"⻛\" (U+2EDB) is not in GBK; --fix writes 风 (U+98CE)",
                 "in: line 7, column 4: error: \"⽓\" (U+2F53) is not in GBK; --fix writes 气 (U+6C14)",
                 "in: line 7, column 5: error: \"⼤\" (U+2F24) is not in GBK; --fix writes 大 (U+5927)",
                 "in: line 7, column 6: fixed: \"開\" (U+958B) is traditional; written as 开 (U+5F00)",
                 "in: line 7, column 7: fixed: \"讀\" (U+8B80) is traditional; written as 读 (U+8BFB)",
                 "in: line 7, column 8: fixed: \"爲\" (U+7232) is traditional; written as 为 (U+4E3A)",
                 "in: line 7, column 9: fixed: \"執\" (U+57F7) is traditional; written as 执 (U+6267)",
                 "in: line 7, column 11: error: \"\uF9D0\" (U+F9D0) is not in GBK; --fix --simplify writes 类 (U+7C7B)",
                 "in: line 7, column 12: error: \"\u00A0\" (U+00A0) is not in GBK; --fix writes a blank (U+0020)"}}),
    [](const testing::TestParamInfo<FixCase>& info) { return info.param.name; });

TEST(TextFixer, SimplifyLeavesGb2312TextAlone)
{
    // 乾 is in GB2312; OpenCC would write 干 in 乾燥, which a fix must not.
    muhe::import::MessageLog log;
    TextFixer fixer(FixOptions{true, true});
    muhe::import::Field field;
    field.text = "乾燥的乾隆年間";
    bool clean = true;
    EXPECT_EQ(fixer.Apply(field, log, clean), "乾燥的乾隆年间");
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST(TextDecoding, DetectsAndReportsEveryBadByte)
{
    muhe::import::MessageLog log;
    log.StartFile("in");
    EXPECT_EQ(muhe::import::DecodeText("\xEF\xBB\xBFok", std::nullopt, log).utf8, "ok");
    EXPECT_EQ(muhe::import::DecodeText("\xD6\xD0\xCE\xC4", std::nullopt, log).encoding, "GB18030");
    EXPECT_EQ(muhe::import::DecodeText("\xD6\xD0\xCE\xC4", std::string("gbk"), log).utf8, "中文");
    EXPECT_TRUE(log.Messages().empty());
    // Two bad bytes on two lines: both are reported, and the text goes on.
    const auto decoded = muhe::import::DecodeText("a\xFF\nb\xFF"
                                                  "c",
                                                  std::string("utf-8"), log);
    EXPECT_EQ(decoded.utf8, "a\uFFFD\nb\uFFFDc");
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(muhe::import::FormatMessage(log, log.Messages()[1]),
              "in: line 2, column 2: error: byte FF is not UTF-8 text; save the file as UTF-8 or name its --encoding");
}

} // namespace
