// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "bank/ContainerWriter.h"
#include "bank/ItemContainer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__unix__)
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace std::string_literals;
using muhe::BuildContainer;
using muhe::BuildItemHeader;
using muhe::ByteStream;
using muhe::ContainerItem;
using muhe::EInvalidOperation;
using muhe::ItemHeader;
using muhe::tdatafile;

namespace {

// Tests the container reader tdatafile against containers built by BuildContainer and
// BuildItemHeader with the same key kKey. A container is a run of scrambled 80-byte headers, each
// holding a tag, a 36-byte section name, a 36-byte item name and a payload length, and each
// followed by that many scrambled payload bytes. Each lookup case builds its bytes only when run,
// then runs once over a file in a per-test temporary folder and once over the same bytes in
// memory. Every run checks that FindItem, ReadItem and ReadString agree on found, not found or
// "Invalid file format!".
const std::string kKey = muhe::secrets::kContainerKey;

// A per-test folder under the system's temporary one.
class TempFolder
{
public:
    // The folder name joins the process id with the suite and test names, so parallel runs and
    // each parameterised case get their own folder; names of parameterised tests hold '/', which
    // would otherwise make nested folders. Anything left at that path by an earlier run is removed
    // before the folder is made.
    TempFolder()
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_path = fs::temp_directory_path() / ("muhe-container-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    // The error_code overload of remove_all reports failures there instead of throwing, so the
    // destructor never throws while a failed test unwinds.
    ~TempFolder()
    {
        std::error_code error;
        fs::remove_all(m_path, error);
    }

    // Opening with trunc replaces any earlier file of that name. The path comes back as a string
    // because the reader's constructor takes a path string.
    std::string write(const std::string& bytes, const std::string& name = "container.dat") const
    {
        const fs::path file = m_path / name;
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Every lookup runs against a reader over a file and one over the same bytes in memory.
enum class Source { File, Memory };

std::string sourceName(Source source)
{
    return source == Source::File ? "File" : "Memory";
}

// GoogleTest finds this overload by name and uses it to print a Source parameter as File or Memory
// in failure messages.
void PrintTo(Source source, std::ostream* out)
{
    *out << sourceName(source);
}

// Expected outcome: nullopt means not found; "throws" is set for "Invalid file format!".
struct Expectation
{
    // Holds the exact payload bytes, possibly empty or with NULs inside, when the item should be
    // found.
    std::optional<std::string> payload;
    bool throws = false;
};

Expectation found(std::string payload)
{
    return {std::move(payload), false};
}
const Expectation kNotFound{std::nullopt, false};
const Expectation kInvalidFormat{std::nullopt, true};

// One lookup scenario: container produces the stored bytes when called, section and item are what
// is asked for, and expected is the outcome all three reader calls must share.
struct LookupCase
{
    const char* name;
    std::function<std::string()> container;
    std::string section;
    std::string item;
    Expectation expected;
};

void PrintTo(const LookupCase& lookup, std::ostream* out)
{
    *out << lookup.name;
}

// Builds a whole container from (section, item, payload) entries in order with the test key, so
// lookups run against real writer output.
std::string items(const std::vector<ContainerItem>& list)
{
    return BuildContainer(list, kKey);
}

// Builds one scrambled header on its own, so cases can join it to a bad tag, a wrong length or a
// payload that is too short.
std::string header(int32_t tag, const std::string& section, const std::string& item, int32_t length)
{
    return BuildItemHeader(tag, section, item, length, kKey);
}

// 36 bytes fill a name field exactly, leaving no room for a terminating NUL.
const std::string k36 = "abcdefghijklmnopqrstuvwxyz0123456789";
const std::string kGbSection = "\xCF\xB5\xCD\xB3"; // two GB2312 characters

std::vector<LookupCase> lookupCases()
{
    // All 256 byte values in one payload show that the reader skips a payload by its length and
    // never scans it for headers.
    std::string allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.push_back(static_cast<char>(i));
    // A payload that holds, scrambled, what looks like the wanted item.
    const std::string decoy = header(ItemHeader::kTag, "system", "itemvalue", 5) + muhe::ScrambleUnit("decoy", kKey);

    // The cases fix these rules: names match regardless of ASCII letter case, bytes outside ASCII
    // compare exactly, an empty item name takes the first item of the section, and the first match
    // wins. A bad tag or length before the match makes every call throw, but the search stops at
    // the match, so damage behind it is never seen.
    return {
        {"CapitalLookupFindsLowerCaseNames",
         [] {
             return items({{"system", "itemvalue", "KEY"}});
         },
         "SYSTEM", "ITEMVALUE", found("KEY")},
        {"LowerCaseLookupFindsMixedCaseNames",
         [] {
             return items({{"System", "ItemValue", "KEY"}});
         },
         "system", "itemvalue", found("KEY")},
        {"GbBytesCompareExactly",
         [] {
             return items({{kGbSection, "x", "gb"}});
         },
         kGbSection, "X", found("gb")},
        // 0xCF and 0xEF differ only as Latin-1 capital and small letters.
        {"GbBytesAreNotCaseFolded",
         [] {
             return items({{kGbSection, "x", "gb"}});
         },
         "\xEF\xB5\xCD\xB3", "x", kNotFound},
        {"EmptyItemNameTakesFirstOfSection",
         [] {
             return items({{"other", "a", "1"}, {"system", "first", "2"}, {"system", "second", "3"}});
         },
         "system", "", found("2")},
        {"EmptySectionMatchesEmptyStoredSection",
         [] {
             return items({{"system", "x", "1"}, {"", "x", "2"}});
         },
         "", "x", found("2")},
        {"EmptySectionDoesNotMatchNamedSection",
         [] {
             return items({{"system", "x", "1"}});
         },
         "", "", kNotFound},
        {"NamedSectionDoesNotMatchEmptyStoredSection",
         [] {
             return items({{"", "x", "1"}});
         },
         "system", "x", kNotFound},
        {"SectionMustMatchWholly",
         [] {
             return items({{"systems", "x", "1"}, {"sys", "x", "2"}});
         },
         "system", "x", kNotFound},
        {"FirstOfTwoEqualItemsWins",
         [] {
             return items({{"s", "i", "first"}, {"S", "I", "second"}});
         },
         "s", "i", found("first")},
        {"PayloadsAreSkippedWhateverTheyHold",
         [=] {
             return items({{"a", "b", allBytes}, {"a", "c", decoy}, {"system", "itemvalue", "real"}});
         },
         "system", "itemvalue", found("real")},
        {"MissingItem",
         [] {
             return items({{"system", "other", "1"}});
         },
         "system", "itemvalue", kNotFound},
        {"EmptyFile", [] { return std::string(); }, "system", "itemvalue", kNotFound},
        {"ZeroLengthPayload",
         [] {
             return items({{"system", "itemvalue", ""}, {"n", "n", "next"}});
         },
         "system", "itemvalue", found("")},
        {"NulInsidePayload",
         [] {
             return items({{"s", "i", "ab\0cd"s}});
         },
         "s", "i", found("ab\0cd"s)},
        {"FullLengthNamesWithoutNul",
         [] {
             return items({{k36, k36, "full"}});
         },
         k36, k36, found("full")},
        {"FullLengthNameIsNotCutShort",
         [] {
             return items({{k36, k36, "full"}});
         },
         k36.substr(0, 35), k36, kNotFound},
        {"BadFirstTagHidesLaterItem",
         [] {
             // The reader rejects this tag at the very first header, so the good item that follows
             // is never reached.
             return header(275, "x", "y", 0) + items({{"system", "itemvalue", "KEY"}});
         },
         "system", "itemvalue", kInvalidFormat},
        {"BadTagBehindSkippedItem",
         [] {
             return items({{"a", "b", "1"}}) + header(0, "system", "itemvalue", 0);
         },
         "system", "itemvalue", kInvalidFormat},
        {"BadTagBehindFoundItemIsNotReached",
         [] {
             // The search stops at the match, so the header with tag 0 behind it is never decoded.
             return items({{"system", "itemvalue", "KEY"}}) + header(0, "x", "y", 0);
         },
         "system", "itemvalue", found("KEY")},
        {"ContainerOfAnotherKeyIsDamaged",
         [] {
             // Under kKey, the headers of a container scrambled with another key do not read as
             // valid, so the lookup reports a damaged file rather than a missing item.
             return BuildContainer({{"system", "itemvalue", "KEY"}}, "AnotherKey123");
         },
         "system", "itemvalue", kInvalidFormat},
        {"NegativeLengthWhenSkipping",
         [] {
             return header(ItemHeader::kTag, "a", "b", -1) + items({{"system", "itemvalue", "KEY"}});
         },
         "system", "itemvalue", kInvalidFormat},
        {"NegativeLengthOfWantedItem", [] { return header(ItemHeader::kTag, "system", "itemvalue", -80); }, "system",
         "itemvalue", kInvalidFormat},
        {"LengthPastEndWhenSkipping",
         [] {
             // The declared length is one byte more than all the data that follows, so skipping
             // that payload would run past the end.
             const std::string tail = items({{"system", "itemvalue", "KEY"}});
             return header(ItemHeader::kTag, "a", "b", static_cast<int32_t>(tail.size()) + 1) + tail;
         },
         "system", "itemvalue", kInvalidFormat},
        {"HugeLengthWhenSkipping", [] { return header(ItemHeader::kTag, "a", "b", 0x7fffffff); }, "system", "itemvalue",
         kInvalidFormat},
        {"LengthPastEndOfWantedItem",
         [] { return header(ItemHeader::kTag, "system", "itemvalue", 4) + muhe::ScrambleUnit("KEY", kKey); }, "system",
         "itemvalue", kInvalidFormat},
        {"HugeLengthOfWantedItem", [] { return header(ItemHeader::kTag, "system", "itemvalue", 0x7fffffff); }, "system",
         "itemvalue", kInvalidFormat},
        {"LengthUpToTheVeryEnd",
         [] { return header(ItemHeader::kTag, "system", "itemvalue", 3) + muhe::ScrambleUnit("KEY", kKey); }, "system",
         "itemvalue", found("KEY")},
    };
}

// Both sources use kKey. The File source first writes the bytes into the test's folder and then
// opens that path.
tdatafile openReader(Source source, const TempFolder& folder, const std::string& bytes)
{
    if (source == Source::File)
        return tdatafile(folder.write(bytes), kKey);
    return tdatafile::FromBytes(bytes, kKey);
}

// Passes only if lookup throws EInvalidOperation with exactly this message; any other exception
// type escapes the catch and fails the test.
void expectInvalidFormat(const std::function<void()>& lookup)
{
    try {
        lookup();
        ADD_FAILURE() << "no error";
    } catch (const EInvalidOperation& error) {
        EXPECT_STREQ(error.what(), "Invalid file format!");
    }
}

class ContainerLookup : public testing::TestWithParam<std::tuple<LookupCase, Source>>
{};

TEST_P(ContainerLookup, FindReadAndReadStringAgree)
{
    const auto& [lookup, source] = GetParam();
    TempFolder folder;
    tdatafile reader = openReader(source, folder, lookup.container());
    const Expectation& expected = lookup.expected;

    ItemHeader headerFound;
    // The destination starts non-empty with its position in mid-buffer. A failed lookup must leave
    // both as they were, and a found one must replace the bytes and rewind to 0.
    ByteStream destination("untouched"s);
    destination.seek(4);
    if (expected.throws) {
        expectInvalidFormat([&] { reader.FindItem(lookup.section, lookup.item, headerFound); });
        expectInvalidFormat([&] { reader.ReadItem(lookup.section, lookup.item, destination); });
        expectInvalidFormat([&] { reader.ReadString(lookup.section, lookup.item, "default"); });
        EXPECT_EQ(destination.bytes(), "untouched");
        return;
    }
    if (!expected.payload) {
        EXPECT_FALSE(reader.FindItem(lookup.section, lookup.item, headerFound));
        EXPECT_EQ(reader.ReadItem(lookup.section, lookup.item, destination), -1);
        EXPECT_EQ(destination.bytes(), "untouched");
        EXPECT_EQ(destination.position(), 4);
        EXPECT_EQ(reader.ReadString(lookup.section, lookup.item, "default"), "default");
        return;
    }
    const std::string& payload = *expected.payload;
    ASSERT_TRUE(reader.FindItem(lookup.section, lookup.item, headerFound));
    EXPECT_EQ(headerFound.tag, ItemHeader::kTag);
    EXPECT_EQ(headerFound.length, static_cast<int32_t>(payload.size()));
    EXPECT_EQ(reader.ReadItem(lookup.section, lookup.item, destination), static_cast<int32_t>(payload.size()));
    EXPECT_EQ(destination.bytes(), payload);
    EXPECT_EQ(destination.position(), 0);
    // ReadString keeps the payload only up to its first NUL, e.g. "ab\0cd" gives "ab". When there
    // is no NUL, find returns npos and substr keeps the whole payload.
    EXPECT_EQ(reader.ReadString(lookup.section, lookup.item, "default"), payload.substr(0, payload.find('\0')));
}

// Every case runs with both sources. The name generator joins the case name and the source, e.g.
// CapitalLookupFindsLowerCaseNames_File.
INSTANTIATE_TEST_SUITE_P(Cases, ContainerLookup,
                         testing::Combine(testing::ValuesIn(lookupCases()),
                                          testing::Values(Source::File, Source::Memory)),
                         [](const testing::TestParamInfo<ContainerLookup::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    sourceName(std::get<1>(info.param));
                         });

// Cutting the second header after 1 to kSize-1 bytes must read as the end of the data, giving not
// found rather than invalid format. The complete item before the cut must still be readable.
TEST(ContainerReader, HeaderCutShortAnywhereIsNotFound)
{
    const std::string whole = items({{"a", "b", "1"}});
    const std::string next = header(ItemHeader::kTag, "system", "itemvalue", 0);
    for (std::size_t cut = 1; cut < ItemHeader::kSize; ++cut) {
        SCOPED_TRACE("header cut after " + std::to_string(cut) + " bytes");
        tdatafile reader = tdatafile::FromBytes(whole + next.substr(0, cut), kKey);
        ByteStream destination;
        EXPECT_EQ(reader.ReadItem("system", "itemvalue", destination), -1);
        EXPECT_EQ(reader.ReadString("a", "b", "default"), "1");

        tdatafile alone = tdatafile::FromBytes(next.substr(0, cut), kKey);
        EXPECT_EQ(alone.ReadString("system", "itemvalue", "default"), "default");
    }
}

TEST(ContainerReader, LookupsDoNotDependOnEachOther)
{
    TempFolder folder;
    // The header with tag 0 sits behind both good items, so only a lookup that misses them both
    // reaches it and throws.
    tdatafile reader(folder.write(items({{"a", "b", "1"}, {"c", "d", "22"}}) + header(0, "x", "y", 0)), kKey);
    ByteStream destination;
    EXPECT_EQ(reader.ReadString("c", "d", ""), "22");
    // The reader must still find both items after this throw, whatever the order of the calls.
    EXPECT_THROW(reader.ReadString("missing", "", ""), EInvalidOperation);
    EXPECT_EQ(reader.ReadString("a", "b", ""), "1");
    EXPECT_EQ(reader.ReadItem("c", "d", destination), 2);
    EXPECT_EQ(reader.ReadString("c", "d", ""), "22");

    // A lookup that ran into the end of the data leaves the next one unharmed.
    tdatafile clean(folder.write(items({{"a", "b", "1"}}), "clean.dat"), kKey);
    // This lookup runs into the end of the data without a match, and the next lookup on the same
    // reader must still find a/b.
    EXPECT_EQ(clean.ReadString("z", "z", "none"), "none");
    EXPECT_EQ(clean.ReadString("a", "b", "none"), "1");
}

TEST(ContainerReader, ZeroLengthPayloadEmptiesTheDestination)
{
    tdatafile reader = tdatafile::FromBytes(items({{"system", "itemvalue", ""}}), kKey);
    ByteStream destination("stale bytes"s);
    destination.seek(5);
    // A found empty payload must clear the stale bytes and rewind the destination rather than
    // leave them in place.
    EXPECT_EQ(reader.ReadItem("system", "itemvalue", destination), 0);
    EXPECT_EQ(destination.size(), 0);
    EXPECT_EQ(destination.position(), 0);
    EXPECT_EQ(reader.ReadString("system", "itemvalue", "default"), "");
}

// With no NUL to end a 36-byte name, sectionName() must return all of its bytes, while the item
// name is matched in another case.
TEST(ContainerReader, FullLengthNamesAreReadAsAllTheirBytes)
{
    tdatafile reader = tdatafile::FromBytes(items({{k36, "short", "x"}}), kKey);
    ItemHeader found;
    ASSERT_TRUE(reader.FindItem(k36, "SHORT", found));
    EXPECT_EQ(found.sectionName(), k36);
    EXPECT_EQ(found.itemName(), "short");
    EXPECT_EQ(found.length, 1);
}

TEST(ContainerReader, UnopenableFileRaisesOpenErrorNamingIt)
{
    TempFolder folder;
    const std::string missing = (folder.path() / "missing.dat").string();
    // A missing file and a folder must each fail in the constructor with EFOpenError whose message
    // holds the path.
    for (const std::string& path : {missing, folder.path().string()}) {
        SCOPED_TRACE(path);
        try {
            tdatafile reader(path, kKey);
            ADD_FAILURE() << "no error";
        } catch (const muhe::EFOpenError& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
    }
}

TEST(ContainerReader, ReadOnlyFileLoadsAndStaysAsItWas)
{
    TempFolder folder;
    const std::string bytes = items({{"system", "itemvalue", "KEY"}});
    const std::string path = folder.write(bytes);
    // With only read bits set, loading succeeds only if the reader opens the file without asking
    // for write access.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto modified = fs::last_write_time(path);

    auto readKey = [&path] { return tdatafile(path, kKey).ReadString("system", "itemvalue", ""); };
    EXPECT_EQ(readKey(), "KEY");
#if defined(__unix__)
    // Permissions do not stop the superuser, so read once more as a user they do stop.
    if (::geteuid() == 0) {
        // In the child, setgid must come before setuid, since without superuser rights the group
        // can no longer be changed. The result goes back through the exit code, and _Exit skips
        // exit handlers and destructors inherited from the parent.
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            int code = 3;
            if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
                try {
                    code = readKey() == "KEY" ? 0 : 2;
                } catch (...) {
                    code = 1;
                }
            }
            std::_Exit(code);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: could not open, 2: wrong text, 3: could not drop rights";
    }
#endif
    // After every load the file's bytes and modification time must be unchanged.
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    EXPECT_EQ(fs::last_write_time(path), modified);
}

TEST(ContainerScrambling, KeyRestartsAtByteOneOfEveryUnit)
{
    // The expected key streams below assume a 29-byte key.
    ASSERT_EQ(kKey.size(), 29u);
    // Zero bytes show the key stream itself: byte 0 plain, then K[0..28], K[0..28], K[0].
    std::string unit(60, '\0');
    // XOR with zero bytes yields the key bytes themselves, so the result shows which key byte each
    // position gets.
    tdatafile::XorBuffer(unit.data(), static_cast<int32_t>(unit.size()), kKey);
    EXPECT_EQ(unit, "\0"s + kKey + kKey + kKey.substr(0, 1));

    // Each call numbers from 0 again, whatever the length of the one before.
    std::string twice(30, '\0');
    tdatafile::XorBuffer(twice.data(), 7, kKey);
    tdatafile::XorBuffer(twice.data() + 7, 23, kKey);
    // Each call leaves its own byte 0 plain, so position 7 stays zero and key numbering restarts
    // after it.
    EXPECT_EQ(twice, "\0"s + kKey.substr(0, 6) + "\0"s + kKey.substr(0, 22));

    // The reader's member uses the key it holds.
    std::string held(3, '\0');
    // With the two-byte key "XY", three zero bytes become 0, 'X', 'Y'.
    tdatafile::FromBytes("", "XY").XorBuffer(held.data(), 3);
    EXPECT_EQ(held, "\0XY"s);
}

TEST(ContainerScrambling, IsItsOwnInverseAndKeepsByteZero)
{
    std::string stored = items({{"system", "itemvalue", "0123456789ABCDEF"}});
    const std::string original = stored;
    for (const int32_t count : {int32_t{80}, int32_t{16}}) {
        // The header and the payload are scrambled as separate units, 80 and 16 bytes long. Each
        // is processed twice and must come back unchanged, with its byte 0 never altered.
        char* unit = count == 80 ? stored.data() : stored.data() + 80;
        const char byteZero = unit[0];
        tdatafile::XorBuffer(unit, count, kKey);
        EXPECT_EQ(unit[0], byteZero);
        tdatafile::XorBuffer(unit, count, kKey);
    }
    EXPECT_EQ(stored, original);

    std::string untouched = "abc";
    // Zero and negative counts change nothing, and a count of 1 touches only byte 0, which is
    // never scrambled.
    for (const int32_t count : {0, -5, 1}) {
        tdatafile::XorBuffer(untouched.data(), count, kKey);
        EXPECT_EQ(untouched, "abc") << "count " << count;
    }
}

TEST(ContainerScrambling, HeaderLayoutIsLittleEndianAt80Bytes)
{
    // Descrambling shows the tag 0x01020304 stored low byte first and -2 as the two's complement
    // bytes FE FF FF FF. The names are padded with NULs at offsets 4 and 40.
    std::string raw = BuildItemHeader(0x01020304, "sec", "item", -2, kKey);
    ASSERT_EQ(raw.size(), ItemHeader::kSize);
    tdatafile::XorBuffer(raw.data(), static_cast<int32_t>(raw.size()), kKey);
    EXPECT_EQ(raw.substr(0, 4), "\x04\x03\x02\x01");
    EXPECT_EQ(raw.substr(4, 36), "sec" + std::string(33, '\0'));
    EXPECT_EQ(raw.substr(40, 36), "item" + std::string(32, '\0'));
    EXPECT_EQ(raw.substr(76, 4), "\xFE\xFF\xFF\xFF");
}

TEST(ContainerWriter, RejectsNamesLongerThan36Bytes)
{
    // 36 bytes is the limit: a 37-byte section or item name throws invalid_argument from
    // BuildContainer, and so does a long section given to BuildItemHeader.
    EXPECT_THROW(BuildContainer({{k36 + "x", "i", ""}}, kKey), std::invalid_argument);
    EXPECT_THROW(BuildContainer({{"s", k36 + "x", ""}}, kKey), std::invalid_argument);
    EXPECT_THROW(BuildItemHeader(ItemHeader::kTag, k36 + "x", "i", 0, kKey), std::invalid_argument);
    EXPECT_NO_THROW(BuildContainer({{k36, k36, ""}}, kKey));
}

TEST(ContainerWriter, DefaultKeyIsTheReadersKey)
{
    // Neither the writer nor the reader is given a key here, so both must default to the same one.
    tdatafile reader = tdatafile::FromBytes(BuildContainer({{"system", "itemvalue", "KEY"}}));
    EXPECT_EQ(reader.ReadString("system", "itemvalue", ""), "KEY");
}

} // namespace
