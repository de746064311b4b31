// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include "bank/BankStream.h"
#include "bank/QuestionList.h"

#include <string>
#include <string_view>

namespace muhe {

// The two bank files beside the program.
struct BankPaths
{
    std::string dictFileName;  // data/dict.dat: 8-byte prefix, then AES-128-ECB text
    std::string dict2FileName; // data/dict2.dat: item container holding the key
};

// The load failures, byte for byte in GB2312.
namespace bankmessages {
extern const char* const kBankMissing;    // M1
extern const char* const kKeyFileMissing; // M2
extern const char* const kKeyInvalid;     // M3
extern const char* const kBankUnreadable; // M4
extern const char* const kBankEmpty;      // M5
} // namespace bankmessages

// The bank key text from the container's item system/itemvalue, descrambled;
// empty when the container is damaged, unreadable or lacks the item.
std::string ReadBankKey(const std::string& dict2FileName);

// Reads the bank as the quiz does and hands each line to sink as it is decrypted,
// so that the bank is never held whole. On failure returns false with one of the
// messages above; a failure to read or decrypt dict.dat (M4) can come after some
// lines have gone to the sink. What the sink throws, and memory running out, reach
// the caller unchanged.
bool LoadQuestionBank(const BankPaths& paths, BankLineSink& sink, std::string& message);

// Fills list with the bank's lines, through the form above. On failure returns false
// with one of the messages above; the list is emptied only once the key has been read.
// Never throws: anything that escapes the load itself ends as the M4 failure.
bool LoadQuestionBank(const BankPaths& paths, QuestionList& list, std::string& message);

// Whether the start of a bank's plaintext reads as text. Bytes decrypted with another
// key than the bank's own are noise: control bytes and broken GBK pairs in a share no
// bank text has. Zero bytes at the end are filler and do not count. Too short a start
// (under 16 bytes) or a few odd bytes in text give true: only noise gives false.
bool LooksLikeBankText(std::string_view plaintext);

// False when dict.dat decrypts under the key in dict2.dat to noise (see above): the two
// files do not belong together, as when they come from different packs. True as well
// when either cannot be read or has no key: LoadQuestionBank names those faults.
// Reads only the start of dict.dat.
bool BankFilesBelongTogether(const BankPaths& paths);

} // namespace muhe
