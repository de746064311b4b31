// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "SampleBank.h"
#include "TestFolder.h"
#include "bank/AesEncrypt.h"
#include "bank/BankLoader.h"
#include "bank/BankStream.h"
#include "bank/BankWriter.h"
#include "bank/QuestionList.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;

namespace {

const std::string kKey = "Stream-Key-2026!";

// The bytes of a string, read as a file would be, noting the largest read asked.
class CountingSource final : public muhe::ByteSource
{
public:
    // A claimed size of zero means the real length; a nonzero one lets size() promise more bytes
    // than read() can hand out, as the shrinking-file case does with 16 extra.
    explicit CountingSource(std::string bytes, std::uint64_t claimedSize = 0)
        : m_bytes(std::move(bytes)), m_size(claimedSize != 0 ? claimedSize : m_bytes.size())
    {}

    std::uint64_t size() const override { return m_size; }
    // Copies at most count bytes from the current position and returns zero once the bytes run
    // out, so a short or empty return is how the end shows.
    std::size_t read(char* buffer, std::size_t count) override
    {
        // Every call is counted, empty ones too, so a count of zero proves nothing was asked of
        // the source; the largest read records the count asked for, not the bytes given, which is
        // what the bounded-buffer checks need.
        ++m_reads;
        m_largestRead = std::max(m_largestRead, count);
        const std::size_t taken = std::min(count, m_bytes.size() - m_position);
        std::copy_n(m_bytes.data() + m_position, taken, buffer);
        m_position += taken;
        return taken;
    }

    std::size_t reads() const { return m_reads; }
    std::size_t largestRead() const { return m_largestRead; }

private:
    std::string m_bytes;
    std::uint64_t m_size;
    std::size_t m_position = 0;
    std::size_t m_reads = 0;
    std::size_t m_largestRead = 0;
};

// Keeps an owned copy of each line in the order given, for comparing with an expected vector.
class CollectingSink final : public muhe::BankLineSink
{
public:
    void addLine(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// The reference cut: the whole text handed to QuestionList::assignText at once, then read back by
// index.
std::vector<std::string> assignedLines(const std::string& text)
{
    muhe::QuestionList list;
    list.assignText(text);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.size(); ++i)
        lines.emplace_back(list.at(i));
    return lines;
}

// The splitter must cut as QuestionList::assignText does, wherever the pieces end:
// a CR LF, a line or a NUL cut in two across pieces included.
TEST(BankLineSplitter, CutsAsTheWholeTextIsCutWhereverThePiecesEnd)
{
    // The texts mix CR LF pairs, lone CR or LF, CR CR LF, trailing and leading NULs, a NUL inside
    // a line, the empty text and high bytes; the ""s literals keep their embedded NULs, which a
    // plain char literal would end at.
    const std::vector<std::string> texts = {"a\r\n\r\nb",
                                            "\r\n",
                                            "a\n\rb",
                                            "a\rb\nc",
                                            "a\r\r\nb",
                                            "a\r\n",
                                            "a\r\n\r\n",
                                            "a\r\nb\r\n\0\0\0\0\0"s,
                                            "a\r\nb\0\0\0"s,
                                            "a\r\nb\x01\x01",
                                            "a\r\n\x05\x05",
                                            "a\r\nb\0c\r\nd"s,
                                            "\0a\r\nb"s,
                                            "",
                                            "\n\n\r\r\n\n",
                                            "  \xD6\xD0\xCE\xC4\t\r\n\xA1\xF6",
                                            "long line here\r\nand another long one\rx\0y"s};
    for (const std::string& text : texts) {
        const std::vector<std::string> expected = assignedLines(text);
        // Every piece size from one byte to the whole text, so each place a cut can fall is tried;
        // the max with 1 still runs the empty text once, with no feed and only finish.
        for (std::size_t pieceSize = 1; pieceSize <= std::max<std::size_t>(text.size(), 1); ++pieceSize) {
            CollectingSink sink;
            muhe::BankLineSplitter splitter(sink);
            // The last piece may be shorter: seven bytes in pieces of three are fed as 3, 3 and 1.
            for (std::size_t at = 0; at < text.size(); at += pieceSize)
                splitter.feed(std::string_view(text).substr(at, pieceSize));
            // Called after the last feed, so whatever the splitter still holds counts toward the
            // lines compared.
            splitter.finish();
            EXPECT_EQ(sink.lines, expected) << "text \"" << text << "\" in pieces of " << pieceSize;
            EXPECT_EQ(splitter.lineCount(), expected.size());
        }
    }
}

// A bank several pieces long whose size is no multiple of a piece, with lines that
// run across the pieces' ends.
TEST(BankPlaintextReader, DecryptsPieceByPieceWithABoundedBuffer)
{
    const std::vector<std::string> lines = muhe::test::SampleBankLines(3000, 7);
    const std::string plain = muhe::JoinBankLines(lines);
    const std::string file = muhe::EncryptBankText(plain, kKey, "TESTBANK");
    // More than four pieces long, and a ciphertext after the 8-byte prefix that no number of whole
    // pieces fills, so the last piece is short.
    ASSERT_GT(file.size(), 4 * muhe::BankPlaintextReader::kPieceBytes);
    ASSERT_NE((file.size() - 8) % muhe::BankPlaintextReader::kPieceBytes, 0u);

    CountingSource source(file);
    muhe::BankPlaintextReader reader(source, kKey);
    std::string decrypted;
    // An empty piece marks the end; no piece may be longer than kPieceBytes.
    for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next()) {
        EXPECT_LE(piece.size(), muhe::BankPlaintextReader::kPieceBytes);
        decrypted.append(piece);
    }
    // The text, and the NUL bytes that fill its last block.
    std::string padded = plain;
    // The ciphertext length, file size less the 8-byte prefix, is the length of the padded
    // plaintext.
    padded.resize(file.size() - 8, '\0');
    EXPECT_EQ(decrypted, padded);
    EXPECT_EQ(decrypted.substr(0, plain.size()), plain);
    EXPECT_LE(source.largestRead(), muhe::BankPlaintextReader::kPieceBytes);

    CountingSource again(file);
    CollectingSink sink;
    // The same file read as lines: the NUL filler must yield no extra line, and the count returned
    // equals the lines given to the sink.
    EXPECT_EQ(muhe::ReadBankLines(again, kKey, sink), lines.size());
    EXPECT_EQ(sink.lines, lines);
    EXPECT_LE(again.largestRead(), muhe::BankPlaintextReader::kPieceBytes);
}

TEST(BankPlaintextReader, RefusesABadSizeBeforeReadingAndAShortSource)
{
    // Lengths of 0, 7, 8, 13, 25, 39 and 48 bytes: too short for the prefix, a prefix with no
    // blocks, or a ciphertext that is no multiple of 16.
    for (const std::string& file :
         {""s, "TESTBAN"s, "TESTBANK"s, "TESTBANK"s + std::string(5, 'x'), "TESTBANK"s + std::string(17, 'x'),
          "TESTBANK"s + std::string(31, 'x'), "TESTBANK"s + std::string(40, 'x')}) {
        CountingSource source(file);
        EXPECT_THROW(muhe::BankPlaintextReader(source, kKey), muhe::EAESError) << file.size() << " bytes";
        // No read at all shows the refusal rests on size() alone.
        EXPECT_EQ(source.reads(), 0u);
    }
    // A file that shrinks while it is read delivers fewer bytes than it said it had.
    const std::string file = muhe::EncryptBankText(std::string(100, 'q'), kKey, "TESTBANK");
    // Claims 16 bytes it does not have; the claimed size still passes the constructor, and the
    // first next is expected to throw when the source runs short.
    CountingSource shrunk(file, file.size() + 16);
    muhe::BankPlaintextReader reader(shrunk, kKey);
    EXPECT_THROW(reader.next(), muhe::EStreamError);
}

std::string readAll(muhe::BankPlaintextReader& reader)
{
    std::string plain;
    for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next())
        plain.append(piece);
    return plain;
}

// keyText is what the reader is given; key is what EncryptBankText was given.
struct KeyTextCase
{
    const char* name;
    std::string keyText;
    std::string key; // the key bytes the text stands for
    std::string prefix;
};

// Lets gtest print a case by its name instead of its raw field bytes.
void PrintTo(const KeyTextCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// A shorter key text is filled with NULs to 16 bytes, a longer one cut to 16, and an empty one
// becomes 16 zero bytes; ten characters thus key as those ten plus six NULs.
const KeyTextCase kKeyTextCases[] = {
    {"TenCharacters", "0123456789", "0123456789\0\0\0\0\0\0"s, "TESTBANK"},
    {"SixteenCharacters", "0123456789ABCDEF", "0123456789ABCDEF", "TESTBANK"},
    {"TwentyCharacters", "0123456789ABCDEFGHIJ", "0123456789ABCDEF", "TESTBANK"},
    {"Empty", "", std::string(16, '\0'), "TESTBANK"},
    // The prefix is never looked at.
    {"PrefixOfNul", kKey, kKey, std::string(8, '\0')},
    {"PrefixOfFF", kKey, kKey, std::string(8, '\xff')},
};

class BankPlaintextReaderKeyText : public testing::TestWithParam<KeyTextCase>
{};

TEST_P(BankPlaintextReaderKeyText, UsesTheLeadingSixteenBytesZeroFilled)
{
    const KeyTextCase& keyCase = GetParam();
    const std::string plain = "\xB5\xDA\xD2\xBB\xCC\xE2|\xA3\xC1.\xB6\xD4|\xA3\xC1.\r\nsecond line";
    CountingSource source(muhe::EncryptBankText(plain, keyCase.key, keyCase.prefix));
    muhe::BankPlaintextReader reader(source, keyCase.keyText);
    std::string padded = plain;
    // Rounds up to a whole block: a 29-byte text gives (29 + 15) / 16 * 16 = 32.
    padded.resize((plain.size() + 15) / 16 * 16, '\0');
    EXPECT_EQ(readAll(reader), padded);
}

// The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Keys, BankPlaintextReaderKeyText, testing::ValuesIn(kKeyTextCases),
                         [](const testing::TestParamInfo<KeyTextCase>& info) { return info.param.name; });

// Each block on its own (ECB), checked with the FIPS-197 C.1 vector, which does not
// come from our forward cipher.
TEST(BankPlaintextReader, EqualCipherBlocksGiveEqualPlainBlocks)
{
    const std::string cipher = "\x69\xc4\xe0\xd8\x6a\x7b\x04\x30\xd8\xcd\xb7\x80\x70\xb4\xc5\x5a"s;
    const std::string key = "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"s;
    const std::string plain = "\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff"s;
    // Three equal cipher blocks after an arbitrary 8-byte prefix must each decrypt alike, as each
    // block stands on its own.
    CountingSource source("12345678" + cipher + cipher + cipher);
    muhe::BankPlaintextReader reader(source, key);
    EXPECT_EQ(readAll(reader), plain + plain + plain);
}

class StreamedLoad : public testing::Test
{
protected:
    // The dict.dat and dict2.dat pair under a named subfolder, which need not exist.
    muhe::BankPaths pathsIn(const std::string& name) const
    {
        return {(m_folder.path() / name / "dict.dat").string(), (m_folder.path() / name / "dict2.dat").string()};
    }

    muhe::test::TestFolder m_folder{"muhe-bank-stream"};
};

// The quiz's list and a sink of lines are filled by the same load.
TEST_F(StreamedLoad, SinkGetsTheLinesTheQuizLoads)
{
    const std::vector<std::string> lines = muhe::test::SampleBankLines(2000, 11);
    muhe::WriteBankFiles((m_folder.path() / "bank").string(), muhe::BuildBankFiles(muhe::JoinBankLines(lines), kKey));
    CollectingSink sink;
    // Starts out non-empty so the next check shows a successful load clears it.
    std::string message = "stale";
    ASSERT_TRUE(muhe::LoadQuestionBank(pathsIn("bank"), sink, message)) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(sink.lines, lines);

    muhe::QuestionList list;
    ASSERT_TRUE(muhe::LoadQuestionBank(pathsIn("bank"), list, message));
    ASSERT_EQ(list.size(), lines.size());
    EXPECT_EQ(list.at(0), lines.front());
    EXPECT_EQ(list.at(lines.size() - 1), lines.back());

    // Nothing at all, and a truncated file: the quiz's messages.
    CollectingSink none;
    EXPECT_FALSE(muhe::LoadQuestionBank(pathsIn("missing"), none, message));
    EXPECT_EQ(message, muhe::bankmessages::kBankMissing);
    // Cutting 3 bytes leaves a ciphertext that is no multiple of 16, so the load is refused and,
    // as the empty sink shows, before any line reaches it.
    std::filesystem::resize_file(pathsIn("bank").dictFileName,
                                 std::filesystem::file_size(pathsIn("bank").dictFileName) - 3);
    EXPECT_FALSE(muhe::LoadQuestionBank(pathsIn("bank"), none, message));
    EXPECT_EQ(message, muhe::bankmessages::kBankUnreadable);
    EXPECT_TRUE(none.lines.empty());
}

TEST_F(StreamedLoad, WhatTheSinkThrowsReachesTheCaller)
{
    muhe::WriteBankFiles((m_folder.path() / "bank").string(), muhe::BuildBankFiles("a\r\nb\r\n", kKey));
    class Refusing final : public muhe::BankLineSink
    {
    public:
        void addLine(std::string_view line) override
        {
            if (line == "b")
                throw std::domain_error("refused b");
        }
    } refusing;
    std::string message;
    // What addLine throws for the second line leaves LoadQuestionBank as the same exception, not
    // as a false return with a message.
    EXPECT_THROW(muhe::LoadQuestionBank(pathsIn("bank"), refusing, message), std::domain_error);
}

} // namespace
