// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "bank/BankLoader.h"

#include "bank/BankKey.h"
#include "bank/ItemContainer.h"
#include "common/Files.h"

#include <muhe/BankSecrets.h>
#include <optional>

namespace muhe {

namespace bankmessages {
// 无法加载题库文件dict.dat，系统无法工作！
const char* const kBankMissing = "\xCE\xDE\xB7\xA8\xBC\xD3\xD4\xD8\xCC\xE2\xBF\xE2\xCE\xC4\xBC\xFE"
                                 "dict.dat"
                                 "\xA3\xAC\xCF\xB5\xCD\xB3\xCE\xDE\xB7\xA8\xB9\xA4\xD7\xF7\xA3\xA1";
// 无法加载题库文件dict2.dat，系统无法工作！
const char* const kKeyFileMissing = "\xCE\xDE\xB7\xA8\xBC\xD3\xD4\xD8\xCC\xE2\xBF\xE2\xCE\xC4\xBC\xFE"
                                    "dict2.dat"
                                    "\xA3\xAC\xCF\xB5\xCD\xB3\xCE\xDE\xB7\xA8\xB9\xA4\xD7\xF7\xA3\xA1";
// 题库文件无效或已经损坏，系统无法工作！
const char* const kKeyInvalid = "\xCC\xE2\xBF\xE2\xCE\xC4\xBC\xFE\xCE\xDE\xD0\xA7\xBB\xF2\xD2\xD1\xBE\xAD\xCB\xF0\xBB"
                                "\xB5\xA3\xAC\xCF\xB5\xCD\xB3\xCE\xDE\xB7\xA8\xB9\xA4\xD7\xF7\xA3\xA1";
// 题库文件无效或已经损坏,无法加载题库文件！ (with an ASCII comma)
const char* const kBankUnreadable = "\xCC\xE2\xBF\xE2\xCE\xC4\xBC\xFE\xCE\xDE\xD0\xA7\xBB\xF2\xD2\xD1\xBE\xAD\xCB\xF0"
                                    "\xBB\xB5,\xCE\xDE\xB7\xA8\xBC\xD3\xD4\xD8\xCC\xE2\xBF\xE2\xCE\xC4\xBC\xFE\xA3\xA1";
// 题库文件中没有任何题目可供作答，系统无法工作！
const char* const kBankEmpty = "\xCC\xE2\xBF\xE2\xCE\xC4\xBC\xFE\xD6\xD0\xC3\xBB\xD3\xD0\xC8\xCE\xBA\xCE\xCC\xE2\xC4"
                               "\xBF\xBF\xC9\xB9\xA9\xD7\xF7\xB4\xF0\xA3\xAC\xCF\xB5\xCD\xB3\xCE\xDE\xB7\xA8\xB9\xA4"
                               "\xD7\xF7\xA3\xA1";
} // namespace bankmessages

namespace {

constexpr std::size_t kMinimumKeyLength = 10;

bool fail(std::string& message, const char* text)
{
    message = text;
    return false;
}

} // namespace

std::string ReadBankKey(const std::string& dict2FileName)
{
    try {
        tdatafile reader(dict2FileName);
        return DecodeString(reader.ReadString("system", "itemvalue", ""), secrets::kKeySeed);
    } catch (const std::exception&) {
        // A container that cannot be opened is as useless as a damaged one: both
        // leave the key empty, which the load reports as an invalid bank.
        return std::string();
    }
}

namespace {

// The checks up to the key, with their messages M1 to M3.
std::optional<std::string> readKeyOf(const BankPaths& paths, std::string& message)
{
    // A folder in the place of a bank file is no file: the bank is missing.
    if (!FileExists(paths.dictFileName)) {
        fail(message, bankmessages::kBankMissing);
        return std::nullopt;
    }
    if (!FileExists(paths.dict2FileName)) {
        fail(message, bankmessages::kKeyFileMissing);
        return std::nullopt;
    }
    std::string key = ReadBankKey(paths.dict2FileName);
    if (key.size() < kMinimumKeyLength) {
        fail(message, bankmessages::kKeyInvalid);
        return std::nullopt;
    }
    return key;
}

// dict.dat's lines to sink, with the messages M4 and M5.
bool readLines(const std::string& dictFileName, const std::string& key, BankLineSink& sink, std::string& message)
{
    std::size_t lines = 0;
    try {
        FileSource source(dictFileName);
        lines = ReadBankLines(source, key, sink);
    } catch (const StorageError&) {
        return fail(message, bankmessages::kBankUnreadable);
    }
    if (lines == 0)
        return fail(message, bankmessages::kBankEmpty);
    return true;
}

// Builds a list of its own, which the load hands over only when it is whole.
class QuestionListSink final : public BankLineSink
{
public:
    explicit QuestionListSink(QuestionList& list) : m_list(list) {}

    // The lines without their breaks take no more than the plaintext.
    void expect(std::uint64_t plaintextBytes) override { m_list.reserveText(plaintextBytes); }
    void addLine(std::string_view line) override { m_list.append(line); }

private:
    QuestionList& m_list;
};

} // namespace

bool LoadQuestionBank(const BankPaths& paths, BankLineSink& sink, std::string& message)
{
    message.clear();
    const std::optional<std::string> key = readKeyOf(paths, message);
    return key && readLines(paths.dictFileName, *key, sink, message);
}

bool LoadQuestionBank(const BankPaths& paths, QuestionList& list, std::string& message)
{
    message.clear();
    try {
        const std::optional<std::string> key = readKeyOf(paths, message);
        if (!key)
            return false;
        list.clear();
        QuestionList loaded;
        QuestionListSink sink(loaded);
        if (!readLines(paths.dictFileName, *key, sink, message))
            return false;
        list = std::move(loaded);
        return true;
    } catch (...) {
        // Anything else, such as memory running out while the lines are recorded: the
        // bank is not loaded. The list takes the lines whole or not at all, so it never
        // holds part of a bank.
        return fail(message, bankmessages::kBankUnreadable);
    }
}

namespace {

// How much of the plaintext is looked at: enough for a sure verdict on noise.
constexpr std::size_t kProbeBytes = 4096;
constexpr std::size_t kProbeMinimum = 16;

bool isGbkTrailByte(unsigned char c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE);
}

// The verdict on a start of plaintext whose zero bytes all count.
bool readsAsText(std::string_view plaintext)
{
    if (plaintext.size() < kProbeMinimum)
        return true;
    std::size_t odd = 0;
    for (std::size_t i = 0; i < plaintext.size(); ++i) {
        const auto c = static_cast<unsigned char>(plaintext[i]);
        if (c >= 0x81 && c <= 0xFE) {
            if (i + 1 < plaintext.size() && isGbkTrailByte(static_cast<unsigned char>(plaintext[i + 1])))
                ++i;
            else if (i + 1 < plaintext.size())
                ++odd;
        } else if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F || c == 0xFF) {
            ++odd;
        }
    }
    // Noise has about one odd byte in five; text has none, or a few where a file was
    // damaged by hand. One in twenty, and at least four, tells them apart.
    return odd < 4 || odd * 20 < plaintext.size();
}

} // namespace

bool LooksLikeBankText(std::string_view plaintext)
{
    while (!plaintext.empty() && plaintext.back() == '\0')
        plaintext.remove_suffix(1);
    return readsAsText(plaintext);
}

bool BankFilesBelongTogether(const BankPaths& paths)
{
    if (!FileExists(paths.dictFileName) || !FileExists(paths.dict2FileName))
        return true;
    const std::string key = ReadBankKey(paths.dict2FileName);
    if (key.size() < kMinimumKeyLength)
        return true;
    try {
        FileSource source(paths.dictFileName);
        BankPlaintextReader reader(source, key);
        const std::string_view piece = reader.next();
        // A piece shorter than the probe is the whole plaintext, filler and all; in a
        // longer one, zero bytes are no filler.
        if (piece.size() > kProbeBytes)
            return readsAsText(piece.substr(0, kProbeBytes));
        return LooksLikeBankText(piece);
    } catch (const StorageError&) {
        return true;
    }
}

} // namespace muhe
