// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "stats/QuestionIdentity.h"

#include "common/Text.h"
#include "quiz/Judging.h"

#include <algorithm>
#include <numeric>
#include <sodium.h>

namespace muhe::stats {
namespace {

// The length goes in as 8 little-endian bytes before the bytes themselves, so the field boundaries
// enter the hash: text "ab" with answer "c" hashes apart from "a" with "bc".
void addLengthPrefixed(crypto_hash_sha256_state& state, std::string_view bytes)
{
    const std::uint64_t length = bytes.size();
    unsigned char le[8];
    for (int i = 0; i < 8; ++i)
        le[i] = static_cast<unsigned char>(length >> (8 * i));
    crypto_hash_sha256_update(&state, le, sizeof le);
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

} // namespace

IdentifiedQuestion IdentifyQuestion(const QuestionRecord& record)
{
    IdentifiedQuestion result;
    result.text = Trim(record.question);
    // Answers past kShownAnswers take no part in the identity or the canonical order.
    const std::size_t shown = std::min(record.answers.size(), static_cast<std::size_t>(kShownAnswers));
    std::vector<std::string> plain;
    for (std::size_t i = 0; i < shown; ++i)
        plain.push_back(Trim(RemoveAnswerPrefixes(Trim(record.answers[i]))));
    std::vector<std::size_t> order(plain.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A stable bytewise sort of the plain answers, so equal answers keep their shown order;
    // afterwards order[c] is the shown index of canonical answer c.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return plain[a] < plain[b]; });
    for (std::size_t canonical = 0; canonical < order.size(); ++canonical) {
        result.canonicalOfShown[order[canonical]] = static_cast<int>(canonical);
        result.answers.push_back(plain[order[canonical]]);
    }
    // When a shown line is right, its index is mapped to the canonical one; otherwise key stays
    // -1.
    if (const auto right = RightAnswerIndex(record))
        result.key = result.canonicalOfShown[*right];

    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    addLengthPrefixed(state, result.text);
    for (const std::string& answer : result.answers)
        addLengthPrefixed(state, answer);
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    std::uint64_t identity = 0;
    // The first 8 digest bytes, read big-endian.
    for (int i = 0; i < 8; ++i)
        identity = (identity << 8) | digest[i];
    // Positive, so that it is the same number in SQLite's signed integers and in a report.
    result.identity = identity & 0x7FFFFFFFFFFFFFFFULL;
    if (result.identity == 0)
        result.identity = 1; // 0 means "no question"
    return result;
}

std::uint64_t QuestionIdentityOfLine(std::string_view bankLine)
{
    const QuestionRecord record = ParseQuestionRecord(bankLine);
    // A line that cannot be shown gets 0, which IdentifyQuestion never returns.
    if (record.status != RecordStatus::Shown)
        return 0;
    return IdentifyQuestion(record).identity;
}

std::string BankIdentity(std::string_view bankBytes)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bankBytes.data()), bankBytes.size());
    static const char hex[] = "0123456789abcdef";
    std::string text;
    // The first 8 digest bytes, high nibble first, give 16 lowercase digits.
    for (int i = 0; i < 8; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

} // namespace muhe::stats
