// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "TestFolder.h"
#include "bank/AesEncrypt.h"
#include "bank/BankKey.h"
#include "bank/BankLoader.h"
#include "bank/BankWriter.h"
#include "bank/ContainerWriter.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <muhe/BankSecrets.h>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

// Allocations above this size fail while it is non-zero, so that the loader meets
// memory running out at a place of the test's choosing.
static std::atomic<std::size_t> g_failAllocationsAbove{0};

// GCC takes the free() in the replaced operator delete for a mismatch with new,
// although both replacements go through malloc and free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Replaces the global operator new for the whole test binary. While g_failAllocationsAbove is
// non-zero, any larger request throws std::bad_alloc before reaching malloc. A size of 0 is turned
// into 1, so a successful call returns a non-null pointer.
void* operator new(std::size_t size)
{
    const std::size_t limit = g_failAllocationsAbove.load();
    if (limit != 0 && size > limit)
        throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
// Both the unsized and sized forms free memory, matching the malloc in operator new.
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

// A 15-byte key text, so the cipher key gets one zero byte of fill.
const std::string kKey = "Sample-Key-0123";

// The failure cases point at these very objects, and LoadFailure compares addresses to tell which
// message it expects. A case must name one of M1 to M5, not an equal string.
const std::string M1 = muhe::bankmessages::kBankMissing;
const std::string M2 = muhe::bankmessages::kKeyFileMissing;
const std::string M3 = muhe::bankmessages::kKeyInvalid;
const std::string M4 = muhe::bankmessages::kBankUnreadable;
const std::string M5 = muhe::bankmessages::kBankEmpty;

// Builds a dict2.dat image with one item tagged system and itemvalue. Its value is the key text
// scrambled from the build's seed, the form that the loader and ReadBankKey read back.
std::string keyContainer(const std::string& keyText)
{
    return muhe::BuildContainer({{"system", "itemvalue", muhe::EncodeString(keyText, muhe::secrets::kKeySeed)}});
}

// Encrypts under the eight-byte prefix "TESTBANK", the same length the bank checks use.
std::string encrypted(const std::string& text, const std::string& keyText = kKey)
{
    return muhe::EncryptBankText(text, keyText, "TESTBANK");
}

// Reads the whole file in binary mode. A missing file gives an empty string.
std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lists the names of every entry, files and folders alike, sorted by the set.
std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::vector<std::string> linesOf(const muhe::QuestionList& list)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.size(); ++i)
        lines.emplace_back(list.at(i));
    return lines;
}

// A fresh folder per test for the two bank files.
class BankFolder : public testing::Test
{
protected:
    // Only the paths are set here and no files are created, so a test that writes nothing sees
    // both files missing.
    void SetUp() override
    {
        m_paths.dictFileName = (m_folder / "dict.dat").string();
        m_paths.dict2FileName = (m_folder / "dict2.dat").string();
    }

public:
    void writeDict(const std::string& bytes) { write(m_paths.dictFileName, bytes); }
    void writeDict2(const std::string& bytes) { write(m_paths.dict2FileName, bytes); }
    const muhe::BankPaths& paths() const { return m_paths; }

protected:
    // Truncates any earlier content. A failed ASSERT here only returns from this helper; the test
    // goes on.
    static void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << path;
    }

    // m_testFolder is declared before m_folder, so it is constructed first and m_folder can take
    // its path.
    muhe::test::TestFolder m_testFolder{"muhe-bank"};
    fs::path m_folder = m_testFolder.path();
    muhe::BankPaths m_paths;
};

struct FailureCase
{
    const char* name;
    // Prepares the folder for the case.
    std::function<void(BankFolder&)> make;
    const std::string* message;
};

class LoadFailure : public BankFolder, public testing::WithParamInterface<FailureCase>
{};

TEST_P(LoadFailure, GivesItsMessageAndKeepsOrEmptiesTheList)
{
    GetParam().make(*this);
    muhe::QuestionList list;
    list.append("held before");
    std::string message = "stale";
    // The list and message start non-empty, so the checks show whether the loader replaces both.
    EXPECT_FALSE(muhe::LoadQuestionBank(m_paths, list, message));
    EXPECT_EQ(message, *GetParam().message);
    // The list is emptied only once the key has been read.
    const bool stoppedBeforeTheKeyWasRead =
        GetParam().message == &M1 || GetParam().message == &M2 || GetParam().message == &M3;
    EXPECT_EQ(linesOf(list),
              stoppedBeforeTheKeyWasRead ? std::vector<std::string>{"held before"} : std::vector<std::string>{});
}

const std::string kGoodText = "a\r\nb\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadFailure,
    testing::Values(FailureCase{"bothMissing", [](BankFolder&) {}, &M1},
                    FailureCase{"dictMissing", [](BankFolder& t) { t.writeDict2(keyContainer(kKey)); }, &M1},
                    FailureCase{"dict2Missing", [](BankFolder& t) { t.writeDict(encrypted(kGoodText)); }, &M2},
                    FailureCase{"dict2Empty",
                                [](BankFolder& t) {
                                    t.writeDict(encrypted(kGoodText));
                                    // An empty key file counts as an invalid key, not a missing
                                    // one.
                                    t.writeDict2("");
                                },
                                &M3},
                    FailureCase{"dict2WithoutTheKeyItem",
                                [](BankFolder& t) {
                                    t.writeDict(encrypted(kGoodText));
                                    // The key value sits under other tags, so no system/itemvalue
                                    // item is found.
                                    t.writeDict2(muhe::BuildContainer(
                                        {{"system", "othervalue", muhe::EncodeString(kKey, muhe::secrets::kKeySeed)},
                                         {"bank", "itemvalue", muhe::EncodeString(kKey, muhe::secrets::kKeySeed)}}));
                                },
                                &M3},
                    FailureCase{"dict2FirstTagWrong",
                                [](BankFolder& t) {
                                    t.writeDict(encrypted(kGoodText));
                                    // The key item behind the bad header is never reached.
                                    t.writeDict2(muhe::BuildItemHeader(275, "system", "other", 0) + keyContainer(kKey));
                                },
                                &M3},
                    FailureCase{"keyItemEmpty",
                                [](BankFolder& t) {
                                    t.writeDict(encrypted(kGoodText));
                                    t.writeDict2(muhe::BuildContainer({{"system", "itemvalue", ""}}));
                                },
                                &M3},
                    FailureCase{"keyOfNineBytes",
                                [](BankFolder& t) {
                                    // A nine-byte key is refused even though the bank was made
                                    // with it. With keyOfTenBytes succeeding, ten bytes is the
                                    // smallest length accepted.
                                    t.writeDict(encrypted(kGoodText, "123456789"));
                                    t.writeDict2(keyContainer("123456789"));
                                },
                                &M3},
                    FailureCase{"nineBytesAndAnOddDigit",
                                [](BankFolder& t) {
                                    t.writeDict(encrypted(kGoodText, "123456789"));
                                    // The odd trailing digit is dropped in decoding, leaving nine
                                    // bytes again.
                                    t.writeDict2(muhe::BuildContainer(
                                        {{"system", "itemvalue",
                                          muhe::EncodeString("123456789", muhe::secrets::kKeySeed) + "F"}}));
                                },
                                &M3},
                    FailureCase{"dict2IsAFolder",
                                [](BankFolder& t) {
                                    t.writeDict(encrypted(kGoodText));
                                    // A folder in place of dict2.dat counts as a missing key file.
                                    fs::create_directory(t.paths().dict2FileName);
                                },
                                &M2},
                    // The key is checked before the bank.
                    FailureCase{"dictOfEightBytesAndDict2Empty",
                                [](BankFolder& t) {
                                    t.writeDict("TESTBANK");
                                    t.writeDict2("");
                                },
                                &M3},
                    FailureCase{"dictOfEightBytes",
                                [](BankFolder& t) {
                                    // A file holding only the prefix has no blocks and is
                                    // unreadable.
                                    t.writeDict("TESTBANK");
                                    t.writeDict2(keyContainer(kKey));
                                },
                                &M4},
                    FailureCase{"dictNotWholeBlocks",
                                [](BankFolder& t) {
                                    // Forty bytes take 3 blocks, 8 + 48 = 56 bytes. Five more
                                    // bytes leave a partial block.
                                    t.writeDict(encrypted(std::string(40, 'x')) + "12345");
                                    t.writeDict2(keyContainer(kKey));
                                },
                                &M4},
                    FailureCase{"dictShorterThanPrefix",
                                [](BankFolder& t) {
                                    t.writeDict("TEST");
                                    t.writeDict2(keyContainer(kKey));
                                },
                                &M4},
                    FailureCase{"dictEmpty",
                                [](BankFolder& t) {
                                    // An empty but present dict.dat is unreadable, not missing.
                                    t.writeDict("");
                                    t.writeDict2(keyContainer(kKey));
                                },
                                &M4},
                    FailureCase{"dictIsAFolder",
                                [](BankFolder& t) {
                                    // A folder in place of dict.dat counts as a missing bank.
                                    fs::create_directory(t.paths().dictFileName);
                                    t.writeDict2(keyContainer(kKey));
                                },
                                &M1},
                    FailureCase{"firstPlainByteNul",
                                [](BankFolder& t) {
                                    // The s literal keeps the leading NUL. A first plain byte of
                                    // NUL makes the bank count as empty.
                                    t.writeDict(encrypted("\0a\r\nb\r\n"s));
                                    t.writeDict2(keyContainer(kKey));
                                },
                                &M5}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

struct SuccessCase
{
    const char* name;
    std::string plainText;
    std::string encryptKey; // the AES key's text as the producer used it
    std::string storedKey;  // the key text filed in dict2.dat
    std::vector<std::string> lines;
};

class LoadSuccess : public BankFolder, public testing::WithParamInterface<SuccessCase>
{};

// The list and message start non-empty to show that a success clears the message and replaces the
// lines.
TEST_P(LoadSuccess, FillsTheListWithTheDecryptedLines)
{
    const SuccessCase& c = GetParam();
    writeDict(encrypted(c.plainText, c.encryptKey));
    writeDict2(keyContainer(c.storedKey));
    muhe::QuestionList list;
    list.append("held before");
    std::string message = "stale";
    ASSERT_TRUE(muhe::LoadQuestionBank(m_paths, list, message)) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(linesOf(list), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSuccess,
    testing::Values(SuccessCase{"crLfBreaks", "a\r\n\r\nb", kKey, kKey, {"a", "", "b"}},
                    SuccessCase{"singleCrLfIsABankOfOneLine", "\r\n", kKey, kKey, {""}},
                    SuccessCase{"lfCrIsTwoBreaks", "a\n\rb", kKey, kKey, {"a", "", "b"}},
                    // The writer fills the last block with zero bytes.
                    SuccessCase{"zeroFillerAfterFinalBreak", "a\r\nb\r\n", kKey, kKey, {"a", "b"}},
                    SuccessCase{"nonZeroFillerStays",
                                "a\r\nb\r\n\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01",
                                kKey,
                                kKey,
                                {"a", "b", std::string(10, '\x01')}},
                    // Ten bytes are enough; the cipher's key is them and six zero bytes.
                    SuccessCase{"keyOfTenBytes", "q", "0123456789\0\0\0\0\0\0"s, "0123456789", {"q"}},
                    // Only the first 16 bytes of a longer key text count.
                    SuccessCase{"keyLongerThanSixteen", "q", "0123456789ABCDEF-one", "0123456789ABCDEF-two", {"q"}}),
    [](const testing::TestParamInfo<SuccessCase>& info) { return info.param.name; });

// The loader cannot tell a wrong key. Only a NUL first byte stops it, so the wrong key yields
// lines that differ from the text.
TEST_F(BankFolder, WrongKeyIsNotDetected)
{
    const std::string text = "first question line\r\nsecond question line\r\n";
    writeDict(encrypted(text, "the key it was made with"));
    writeDict2(keyContainer("another key of the bank"));
    muhe::QuestionList list;
    std::string message;
    // The load succeeds with unreadable lines (these keys give no NUL first byte).
    ASSERT_TRUE(muhe::LoadQuestionBank(m_paths, list, message));
    EXPECT_FALSE(list.empty());
    EXPECT_NE(linesOf(list), (std::vector<std::string>{"first question line", "second question line"}));
}

TEST_F(BankFolder, RoundTripThroughTheWriter)
{
    const std::vector<std::vector<std::string>> banks = {
        {"\xD6\xD0\xB9\xFA\xB5\xC4\xCA\xD7\xB6\xBC\xA1\xF6\xA3\xC1.\xB1\xB1\xBE\xA9||\xA3\xC2."
         "x\xA1\xF6\xB1\xB1\xBE\xA9"},
        {"", "a", "", "  padded  ", ""}, // empty lines, a last empty line included
        {std::string(14, 'x'), std::string(15, 'y'), std::string(16, 'z'), std::string(30, 'w')}, // near block edges
        {"same", "same", "\xFF\xFE\x80"},
    };
    for (const auto& lines : banks) {
        // Each pass joins the lines, builds both files under kKey and writes them over the
        // previous pass's pair, then loads them back.
        muhe::WriteBankFiles(m_folder.string(), muhe::BuildBankFiles(muhe::JoinBankLines(lines), kKey));
        muhe::QuestionList list;
        std::string message;
        ASSERT_TRUE(muhe::LoadQuestionBank(m_paths, list, message)) << message;
        EXPECT_EQ(linesOf(list), lines);
        // Nothing is left beside the pair it replaced.
        EXPECT_EQ(namesIn(m_folder), (std::set<std::string>{"dict.dat", "dict2.dat"}));
    }
}

struct WriterFailureCase
{
    const char* name;
    // Whether a bank under the old key is written first.
    bool oldBank;         // a bank under "the-old-key" is in the folder before
    const char* inTheWay; // a folder in the place of this file, or nullptr
    const char* newKey;
};

class WriterFailure : public BankFolder, public testing::WithParamInterface<WriterFailureCase>
{
protected:
    // The lines the quiz loads, or its message.
    std::vector<std::string> load() const
    {
        muhe::QuestionList list;
        std::string message;
        if (!muhe::LoadQuestionBank(m_paths, list, message))
            return {message};
        return linesOf(list);
    }
};

// A write that fails leaves a folder that loads as it did before, with the same files.
TEST_P(WriterFailure, LeavesTheFolderLoadingAsBefore)
{
    const WriterFailureCase& c = GetParam();
    if (c.oldBank)
        muhe::WriteBankFiles(m_folder.string(), muhe::BuildBankFiles(muhe::JoinBankLines({"old"}), "the-old-key"));
    if (c.inTheWay) {
        // The file is removed and a folder holding an entry is made in its place, so the writer
        // meets a non-empty folder there.
        fs::remove(m_folder / c.inTheWay);
        fs::create_directories(m_folder / c.inTheWay / "in-the-way");
    }
    // Every regular file of the folder, by name, with its bytes.
    const auto files = [this] {
        std::map<std::string, std::string> contents;
        for (const std::string& name : namesIn(m_folder))
            if (fs::is_regular_file(m_folder / name))
                contents[name] = contentOf((m_folder / name).string());
        return contents;
    };
    std::map<std::string, std::string> filesBefore = files();
    const std::vector<std::string> before = load();

    // Every case must throw std::runtime_error. In anotherKey nothing is in the way, so the throw
    // comes from writing under a key other than the stored one.
    EXPECT_THROW(muhe::WriteBankFiles(m_folder.string(), muhe::BuildBankFiles(muhe::JoinBankLines({"new"}), c.newKey)),
                 std::runtime_error);

    std::map<std::string, std::string> filesAfter = files();
    if (c.inTheWay && std::string(c.inTheWay) == "dict2.dat") {
        // No key was there, so nothing loaded; the new dict.dat that went in first
        // waits for its key, and the folder still loads nothing.
        EXPECT_EQ(load(), std::vector<std::string>{M2});
        // dict.dat is taken out of both maps because in this case it may have changed.
        filesBefore.erase("dict.dat");
        filesAfter.erase("dict.dat");
    } else {
        EXPECT_EQ(load(), before);
    }
    EXPECT_EQ(filesAfter, filesBefore);
    // The obstacle, or dict.dat when there is none, must still exist; namesIn counts folders too.
    EXPECT_EQ(namesIn(m_folder).count(c.inTheWay ? c.inTheWay : "dict.dat"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterFailure,
    testing::Values(WriterFailureCase{"anotherKey", true, nullptr, "the-new-key"},
                    WriterFailureCase{"bankInTheWay", true, "dict.dat", "the-old-key"},
                    WriterFailureCase{"bankInTheWayOfAnEmptyFolder", false, "dict.dat", "k-0123456789"},
                    WriterFailureCase{"keyInTheWay", true, "dict2.dat", "the-new-key"},
                    WriterFailureCase{"keyInTheWayOfAnEmptyFolder", false, "dict2.dat", "k-0123456789"}),
    [](const testing::TestParamInfo<WriterFailureCase>& info) { return info.param.name; });

TEST_F(BankFolder, ReadBankKeyGivesTheDescrambledText)
{
    // The first item has other tags and is passed over. The key item's upper-case tags are still
    // found.
    writeDict2(muhe::BuildContainer(
        {{"other", "itemvalue", "00"}, {"SYSTEM", "ITEMVALUE", muhe::EncodeString(kKey, muhe::secrets::kKeySeed)}}));
    EXPECT_EQ(muhe::ReadBankKey(m_paths.dict2FileName), kKey);
    // A missing file and a folder both give an empty key rather than an error.
    EXPECT_EQ(muhe::ReadBankKey((m_folder / "missing.dat").string()), "");
    EXPECT_EQ(muhe::ReadBankKey(m_folder.string()), "");
}

TEST_F(BankFolder, MemoryRunningOutEndsTheLoadAsAFailure)
{
    // Many short lines: the file is small, the table of their bounds is not.
    std::string text;
    // 2000 lines of "q\r\n" make 6000 bytes of text, below the 16 KiB cap set next.
    for (int i = 0; i < 2000; ++i)
        text += "q\r\n";
    writeDict(encrypted(text));
    writeDict2(keyContainer(kKey));
    muhe::QuestionList list;
    list.append("held before");
    std::string message;
    // The cap is set only around the load and cleared right after, so gtest's own allocations in
    // the checks are not hit. The failure comes after the key was read, so the message is the
    // unreadable one and the list is emptied.
    g_failAllocationsAbove = 16 * 1024;
    const bool loaded = muhe::LoadQuestionBank(m_paths, list, message);
    g_failAllocationsAbove = 0;
    EXPECT_FALSE(loaded);
    EXPECT_EQ(message, M4);
    EXPECT_TRUE(list.empty());
}

} // namespace
