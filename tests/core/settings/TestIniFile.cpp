// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "settings/IniFile.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

using muhe::IniFile;
using namespace std::string_literals;

namespace {

// One read scenario: the raw bytes, parsed from memory, the section and key asked for, and the
// value expected.
struct ReadCase
{
    // This also becomes the test's name through the generator passed to INSTANTIATE_TEST_SUITE_P,
    // so each one must be unique and a valid identifier.
    const char* name;
    // The bytes go to FromBytes unchanged; cases that hold a NUL are built with the s literal,
    // because a plain C string would end at the NUL.
    std::string content;
    std::string section;
    std::string key;
    std::string expected; // "<fallback>" when the key is not found
};

// Empty fixture: it only lets TEST_P take ReadCase parameters.
class IniReadTest : public testing::TestWithParam<ReadCase>
{};

TEST_P(IniReadTest, ReadsTheValue)
{
    const ReadCase& c = GetParam();
    // '<fallback>' comes back whenever the section or key is not found, which is how the cases
    // tell a missing key apart from an empty value.
    EXPECT_EQ(IniFile::FromBytes(c.content).ReadString(c.section, c.key, "<fallback>"), c.expected);
}

// This must stay longer than IniFile::kMaxValueBytes, or the capped cases never reach the cap;
// valueAtTheCap checks that a value exactly that long is kept whole.
const std::string kLong(3000, 'v');
// The quoted case also expects this string, so the cap applies to the bytes left after the quote
// pair is removed.
const std::string kCapped(IniFile::kMaxValueBytes, 'v');

// Section and key names match regardless of ASCII case, but the trail byte of a double-byte
// character is not folded. Blanks, tabs and 0x1A are trimmed around names and values but kept
// inside them, and one matching quote pair is removed. Only a line starting with ';' is a comment,
// while '#' becomes part of the key. The first matching section and the first matching key win,
// and a later header of the same section is skipped. Keys before any header can't be reached, a
// UTF-8 BOM is skipped, and a NUL ends only its own value.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    testing::Values(
        ReadCase{"plain", "[system]\ntestcount=5\n", "system", "testcount", "5"},
        ReadCase{"sectionCase", "[SYSTEM]\ntestcount=5\n", "System", "testcount", "5"},
        ReadCase{"keyCase", "[system]\nTestCount=5\n", "system", "TESTCOUNT", "5"},
        ReadCase{"blanksAroundEverything", "  [ system ]  \n \t testcount \t=  5 \t\n", "system", "testcount", "5"},
        ReadCase{"blanksInsideValueKept", "[s]\nk=  a  b  \n", "s", "k", "a  b"},
        ReadCase{"blanksAroundQueryNames", "[s]\nk=1\n", " s ", " k\t", "1"},
        ReadCase{"doubleQuotes", "[s]\nk=\" a b \"\n", "s", "k", " a b "},
        ReadCase{"singleQuotes", "[s]\nk='x'\n", "s", "k", "x"},
        ReadCase{"onlyOnePairRemoved", "[s]\nk=\"\"x\"\"\n", "s", "k", "\"x\""},
        ReadCase{"mixedQuotesKept", "[s]\nk=\"x'\n", "s", "k", "\"x'"},
        ReadCase{"loneQuoteKept", "[s]\nk=\"\n", "s", "k", "\""},
        ReadCase{"emptyQuotes", "[s]\nk=\"\"\n", "s", "k", ""},
        ReadCase{"innerQuoteOnlyKept", "[s]\nk=a\"b\"\n", "s", "k", "a\"b\""},
        ReadCase{"emptyValue", "[s]\nk=\n", "s", "k", ""}, ReadCase{"equalsInValue", "[s]\nk=a=b\n", "s", "k", "a=b"},
        ReadCase{"trailingCommentIsValue", "[s]\nk=5 ; five\n", "s", "k", "5 ; five"},
        ReadCase{"cappedValue", "[s]\nk=" + kLong + "\n", "s", "k", kCapped},
        ReadCase{"cappedQuotedValue", "[s]\nk=\"" + kLong + "\"\n", "s", "k", kCapped},
        ReadCase{"valueAtTheCap", "[s]\nk=" + kCapped + "\n", "s", "k", kCapped},
        ReadCase{"gb2312Value", "[system]\npass=\xC3\xDC \xC2\xEB\n", "system", "pass", "\xC3\xDC \xC2\xEB"},
        ReadCase{"gb2312Names", "[\xC3\xE8\xCA\xF6]\n\xB7\xD6=9\n", "\xC3\xE8\xCA\xF6", "\xB7\xD6", "9"},
        // 0x81 0x61 is one GBK character; its second byte is not the letter a.
        ReadCase{"trailByteNotCaseFolded",
                 "[s]\n\x81"
                 "a=1\n",
                 "s",
                 "\x81"
                 "A",
                 "<fallback>"},
        ReadCase{"crLfEnds", "[s]\r\nk=1\r\nj=2\r\n", "s", "j", "2"},
        ReadCase{"crEnds", "[s]\rk=1\rj=2\r", "s", "j", "2"},
        ReadCase{"mixedEnds", "[s]\r\nk=1\rj=2\nl=3", "s", "l", "3"},
        ReadCase{"crLfNotInValue", "[s]\r\nk=1\r\n", "s", "k", "1"},
        ReadCase{"noFinalLineEnd", "[s]\nk=1", "s", "k", "1"},
        ReadCase{"semicolonComment", "[s]\n;k=1\n", "s", "k", "<fallback>"},
        ReadCase{"indentedComment", "[s]\n  ;k=1\n", "s", "k", "<fallback>"},
        ReadCase{"hashLineIsNoRealKey", "[s]\n#k=1\n", "s", "k", "<fallback>"},
        ReadCase{"hashLineKeyName", "[s]\n#k=1\n", "s", "#k", "1"},
        ReadCase{"lineWithoutEquals", "[s]\njunk\nk=2\n", "s", "junk", "<fallback>"},
        ReadCase{"afterLineWithoutEquals", "[s]\njunk\nk=2\n", "s", "k", "2"},
        ReadCase{"missingKey", "[s]\nk=1\n", "s", "j", "<fallback>"},
        ReadCase{"missingSection", "[s]\nk=1\n", "t", "k", "<fallback>"},
        ReadCase{"keyInOtherSection", "[t]\nk=1\n[s]\nj=2\n", "s", "k", "<fallback>"},
        ReadCase{"keyBeforeAnySection", "k=1\n[s]\n", "s", "k", "<fallback>"},
        ReadCase{"keyBeforeAnySectionUnnamed", "k=1\n[s]\n", "", "k", "<fallback>"},
        ReadCase{"firstDuplicateKeyWins", "[s]\nk=1\nK=2\n", "s", "k", "1"},
        ReadCase{"firstOfTwoSectionsWins", "[s]\nk=1\n[t]\n[S]\nk=2\n", "s", "k", "1"},
        ReadCase{"repeatedSectionIgnored", "[s]\nk=1\n[t]\n[s]\nj=2\n", "s", "j", "<fallback>"},
        ReadCase{"textAfterSectionBracket", "[s] old\nk=1\n", "s", "k", "1"},
        ReadCase{"unclosedBracketIsNoSection", "[s]\nk=1\n[t\nj=2\n", "s", "j", "2"},
        ReadCase{"utf8BomSkipped", "\xEF\xBB\xBF[s]\nk=1\n", "s", "k", "1"},
        ReadCase{"emptyFile", "", "s", "k", "<fallback>"},
        // A NUL byte ends a value; the next line is read as usual.
        ReadCase{"nulEndsValue", "[s]\nk=ab\0cd\nj=2\n"s, "s", "k", "ab"},
        ReadCase{"nulEndsOnlyItsLine", "[s]\nk=ab\0cd\nj=2\n"s, "s", "j", "2"},
        ReadCase{"blanksBeforeNulDropped", "[s]\nk=ab \t\0 cd\n"s, "s", "k", "ab"},
        ReadCase{"nulFirst", "[s]\nk=\0x\n"s, "s", "k", ""},
        ReadCase{"nulInsideQuotes", "[s]\nk=\"ab\0\"\n"s, "s", "k", "\"ab"},
        ReadCase{"nulInGb2312Value", "[s]\nk=\xC3\xDC\0\xC2\xEB\n"s, "s", "k", "\xC3\xDC"},
        // 0x1A counts as a blank around names and values, and only there.
        ReadCase{"ctrlZAroundValue", "[s]\nk=\x1A 5\x1A\n", "s", "k", "5"},
        ReadCase{"ctrlZAroundNames", "\x1A[\x1As\x1A]\n\x1Ak \x1A=1\n", "s", "k", "1"},
        ReadCase{"ctrlZAtFileEnd", "[s]\nk=1\x1A", "s", "k", "1"},
        ReadCase{"ctrlZLineAtFileEnd", "[s]\nk=1\r\n\x1A", "s", "k", "1"},
        ReadCase{"ctrlZInsideValueKept",
                 "[s]\nk=a\x1A"
                 "b\n",
                 "s", "k",
                 "a\x1A"
                 "b"},
        ReadCase{"ctrlZAroundQuotedValue", "[s]\nk=\x1A\" x \"\x1A\n", "s", "k", " x "},
        ReadCase{"ctrlZBeforeComment", "[s]\n\x1A;k=1\n", "s", "k", "<fallback>"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// Load reads the same format from disk, CRLF endings included, and returns no value when the file
// is missing.
TEST(IniFile, LoadReadsAFileAndMissesNothing)
{
    // TempDir already ends in a path separator, so the name is appended directly.
    const std::string path = testing::TempDir() + "muhe_test_ini_file.ini";
    {
        // Binary mode keeps the \r\n bytes as written, and the inner scope closes the stream so
        // the bytes are flushed before Load opens the file.
        std::ofstream out(path, std::ios::binary);
        out << "[description]\r\n90=\xBA\xC3\r\n";
    }
    const std::optional<IniFile> file = IniFile::Load(path);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->ReadString("description", "90", ""), "\xBA\xC3");
    // Deleting the file makes the next Load hit a missing path.
    std::remove(path.c_str());

    EXPECT_FALSE(IniFile::Load(path).has_value()) << "missing file";
}

} // namespace
