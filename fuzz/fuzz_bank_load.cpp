// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
// The whole bank load from two files made of the fuzzer's bytes. The input is
//   2 bytes  little-endian length n of the key container (taken modulo what is left)
//   n bytes  data/dict2.dat
//   rest     data/dict.dat
// The load must never throw, and its result and message must agree with each other.
// A bank that loads must give the lines of the whole file decrypted at once and cut
// by QuestionList::assignText, since the load reads it a piece at a time.

#include "WholeBankDecryption.h"
#include "bank/BankLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// One folder per process, so that parallel fuzzing jobs do not share files. It is
// made afresh for every input and removed after it, since the fuzzer may end the
// process without running exit handlers.
const fs::path& workFolder()
{
    static const fs::path folder = fs::temp_directory_path() / ("muhe-fuzz-bank-load-" + std::to_string(::getpid()));
    return folder;
}

void writeFile(const fs::path& path, const uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t rest = size - 2;
    const std::size_t keySize = (data[0] | std::size_t{data[1]} << 8) % (rest + 1);
    fs::create_directories(workFolder());
    const muhe::BankPaths paths{(workFolder() / "dict.dat").string(), (workFolder() / "dict2.dat").string()};
    writeFile(paths.dict2FileName, data + 2, keySize);
    writeFile(paths.dictFileName, data + 2 + keySize, rest - keySize);

    muhe::QuestionList list;
    list.append("held before");
    std::string message = "stale";
    const bool loaded = muhe::LoadQuestionBank(paths, list, message);
    const std::string key = loaded ? muhe::ReadBankKey(paths.dict2FileName) : std::string();
    std::error_code ignored;
    fs::remove_all(workFolder(), ignored);

    namespace m = muhe::bankmessages;
    if (loaded) {
        if (!message.empty() || list.empty())
            std::abort();
        // Every line is within the text and holds no line break or NUL.
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string_view line = list.at(i);
            if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
                std::abort();
        }
        std::string whole(reinterpret_cast<const char*>(data) + 2 + keySize, rest - keySize);
        if (!muhe::test::DecryptWholeBankInPlace(whole, key))
            std::abort();
        muhe::QuestionList reference;
        reference.assignText(std::move(whole));
        if (reference.size() != list.size())
            std::abort();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (reference.at(i) != list.at(i))
                std::abort();
        }
    } else if (message == m::kKeyInvalid) {
        if (list.size() != 1 || list.at(0) != "held before")
            std::abort();
    } else if (message == m::kBankUnreadable || message == m::kBankEmpty) {
        if (!list.empty())
            std::abort();
    } else {
        // Both files exist, so neither of the missing-file messages may come.
        std::abort();
    }
    return 0;
}
