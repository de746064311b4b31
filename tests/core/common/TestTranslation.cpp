// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "common/Translation.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Fill, PutsEachValueWhereItsNumberStands)
{
    struct Case
    {
        const char* pattern;
        std::string expected;
    };
    const Case cases[] = {
        {"row %1, column %2", "row 13, column D"},
        // Another language's order.
        {"%2列，第%1行", "D列，第13行"},
        {"%1 and %1 again", "13 and 13 again"},
        {"100%% of %1", "100% of 13"},
        // A number without a value, a lone % and one at the end stay as written.
        {"%3 left, 50% off, end %", "%3 left, 50% off, end %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(muhe::Fill(c.pattern, {"13", "D"}), c.expected) << c.pattern;
}

// Debian generates only the locales its administrator chose; an operator whose LANG
// names a Chinese locale that is not generated still reads Chinese.
TEST(MessageLanguage, ChineseEvenWhereTheLocaleIsNotGenerated)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "muhe-translation-test";
    const std::filesystem::path messages = folder / "zh_CN" / "LC_MESSAGES";
    std::filesystem::create_directories(messages);
    {
        std::ofstream po(folder / "test.po");
        po << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
              "msgid \"row %1 has no answer\"\nmsgstr \"第 %1 行没有答案\"\n";
    }
    const std::string compile =
        "msgfmt -o '" + (messages / "muhe-test.mo").string() + "' '" + (folder / "test.po").string() + "'";
    ASSERT_EQ(std::system(compile.c_str()), 0) << compile;

    setenv("MUHE_LOCALEDIR", folder.c_str(), 1);
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    // A name no system generates, to take the same path on every machine.
    setenv("LANG", "zh_CN.UTF-8@muhe-not-generated", 1);
    muhe::UseMessageLanguage();

    EXPECT_EQ(muhe::Fill(muhe::Translate("muhe-test", "row %1 has no answer"), {"13"}), "第 13 行没有答案");
    EXPECT_STREQ(muhe::Translate("muhe-test", "not in the catalogue"), "not in the catalogue");
    // Numbers and the character type are not the message language's.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

} // namespace
