// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "bank/BankLoader.h"

#include "bank/Aes.h"
#include "bank/BankKey.h"
#include "bank/ByteStream.h"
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

bool LoadQuestionBank(const BankPaths& paths, QuestionList& list, std::string& message)
{
    message.clear();
    try {
        // A folder in the place of a bank file is no file: the bank is missing.
        if (!FileExists(paths.dictFileName))
            return fail(message, bankmessages::kBankMissing);
        if (!FileExists(paths.dict2FileName))
            return fail(message, bankmessages::kKeyFileMissing);
        const std::string key = ReadBankKey(paths.dict2FileName);
        if (key.size() < kMinimumKeyLength)
            return fail(message, bankmessages::kKeyInvalid);

        list.clear();
        std::optional<std::string> bytes = ReadWholeFile(paths.dictFileName);
        if (!bytes)
            return fail(message, bankmessages::kBankUnreadable);
        ByteStream stream(std::move(*bytes));
        stream.seek(8);
        if (!DecryptStream(stream, key, AesKeySize::Aes128))
            return fail(message, bankmessages::kBankUnreadable);

        // The plaintext moves from the stream into the list without a copy.
        list.assignText(stream.takeBytes());
        if (list.empty())
            return fail(message, bankmessages::kBankEmpty);
        return true;
    } catch (...) {
        // Decryption errors, and anything else such as memory running out while the
        // lines are recorded: the bank is not loaded. The list takes the text whole or
        // not at all, so it never holds part of a bank.
        return fail(message, bankmessages::kBankUnreadable);
    }
}

} // namespace muhe
