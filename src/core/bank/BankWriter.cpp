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

void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::path temporary = path;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::runtime_error("cannot create " + temporary.string());
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw std::runtime_error("cannot write " + temporary.string());
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw std::runtime_error("cannot replace " + path.string() + ": " + error.message());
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
    writeFile(base / "dict.dat", files.dict);
    writeFile(base / "dict2.dat", files.dict2);
}

} // namespace muhe
