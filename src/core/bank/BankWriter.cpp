// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "bank/BankWriter.h"

#include "bank/AesEncrypt.h"
#include "bank/BankKey.h"
#include "bank/ContainerWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <muhe/BankSecrets.h>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace muhe {

namespace {

fs::path withSuffix(fs::path path, const char* suffix)
{
    path += suffix;
    return path;
}

void removeQuietly(const fs::path& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot create " + path.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        removeQuietly(path);
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

std::string JoinBankLines(const std::vector<std::string>& lines)
{
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            throw std::invalid_argument("line " + std::to_string(i + 1) +
                                        " holds a CR, LF or NUL byte, which would break it apart in the bank");
        text += lines[i];
        text += "\r\n";
    }
    return text;
}

BankFiles BuildBankFiles(std::string_view bankText, std::string_view keyText)
{
    if (keyText.size() < kMinimumBankKeyLength)
        throw std::invalid_argument("the bank key must be at least " + std::to_string(kMinimumBankKeyLength) +
                                    " bytes long, not " + std::to_string(keyText.size()));
    if (keyText.find('\0') != std::string_view::npos)
        throw std::invalid_argument("the bank key cannot hold a NUL byte");
    if (bankText.empty())
        throw std::invalid_argument("the bank holds no text");

    BankFiles files;
    files.dict = EncryptBankText(bankText, keyText, std::string_view(kBankPrefix, 8));
    files.dict2 = BuildContainer({ContainerItem{"system", "itemvalue", EncodeString(keyText, secrets::kKeySeed)}});
    return files;
}

void WriteBankFiles(const std::string& folder, const BankFiles& files)
{
    const fs::path base(folder);
    std::error_code error;
    fs::create_directories(base, error);
    if (error)
        throw std::runtime_error("cannot create the folder " + folder + ": " + error.message());

    // The bank and its key are only of use as a pair: a new dict.dat beside the old
    // dict2.dat loads as unreadable lines. Both are written in full before either is
    // renamed into place, and the old dict.dat is kept aside until the new key is in
    // place too, so that a failure in between can put it back.
    const fs::path dict = base / "dict.dat";
    const fs::path dict2 = base / "dict2.dat";
    const fs::path newDict = withSuffix(dict, ".new");
    const fs::path newDict2 = withSuffix(dict2, ".new");
    const fs::path oldDict = withSuffix(dict, ".old");
    writeFile(newDict, files.dict);
    try {
        writeFile(newDict2, files.dict2);
    } catch (...) {
        removeQuietly(newDict);
        throw;
    }
    auto fail = [&](const fs::path& path, const std::error_code& cause, const std::string& outcome) {
        removeQuietly(newDict);
        removeQuietly(newDict2);
        throw std::runtime_error("cannot replace " + path.string() + ": " + cause.message() + "; " + outcome);
    };
    const std::string unchanged = "the bank is unchanged";
    const std::string keptAside = "the old bank file is kept as " + oldDict.string();

    std::error_code probe;
    const bool hadDict = fs::exists(dict, probe);
    if (hadDict) {
        fs::rename(dict, oldDict, error);
        if (error)
            fail(dict, error, unchanged);
    }
    fs::rename(newDict, dict, error);
    if (error) {
        std::error_code restore;
        if (hadDict)
            fs::rename(oldDict, dict, restore);
        fail(dict, error, restore ? keptAside : unchanged);
    }
    fs::rename(newDict2, dict2, error);
    if (error) {
        // Back to the old pair or, failing that, to no dict.dat at all, which the quiz
        // reports as missing: never the new bank beside the old key.
        std::error_code restore;
        if (hadDict)
            fs::rename(oldDict, dict, restore);
        if (hadDict && !restore)
            fail(dict2, error, unchanged);
        std::error_code removal;
        fs::remove(dict, removal);
        if (removal)
            fail(dict2, error, "remove " + dict.string() + ", it does not match " + dict2.string());
        fail(dict2, error, hadDict ? keptAside : unchanged);
    }
    if (hadDict)
        removeQuietly(oldDict);
}

} // namespace muhe
