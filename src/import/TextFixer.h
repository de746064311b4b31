// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// Finds every character of a field that a bank cannot hold and, where it is asked
// to, puts in the one that means the same: a CJK radical or compatibility form
// becomes its unified ideograph (ICU's compatibility normalisation and Unicode's
// equivalent-ideograph table), a width or punctuation form GBK lacks becomes the
// one it has, and with simplify a traditional character (one GB2312 lacks: GBK holds
// both forms) becomes the simplified one (OpenCC, t2s). Each change and each
// character left is reported with its place.

#include "Messages.h"
#include "SourceRecord.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace muhe::import {

struct FixOptions
{
    bool fix = false;      // --fix
    bool simplify = false; // --simplify
};

// Turns traditional characters into simplified ones in context.
class Simplifier
{
public:
    virtual ~Simplifier() = default;
    virtual std::string Simplify(const std::string& utf8) = 0;
};

// OpenCC with its t2s configuration; throws std::runtime_error when OpenCC cannot
// load it.
std::unique_ptr<Simplifier> MakeOpenCcSimplifier();

class TextFixer final
{
public:
    explicit TextFixer(FixOptions options);
    ~TextFixer();
    TextFixer(const TextFixer&) = delete;
    TextFixer& operator=(const TextFixer&) = delete;

    // The field's text with the fixes that are asked for applied. A character that
    // stays outside GBK is reported as an error and kept as it is, and clean is
    // set to false.
    std::string Apply(const Field& field, MessageLog& log, bool& clean);

    // The replacement that cannot change the meaning, if there is one (it may be
    // empty: an invisible character is dropped). Exposed for the tests.
    std::optional<std::u32string> SafeReplacement(char32_t c);

private:
    struct Candidate
    {
        std::u32string text;
        const char* kind;
    };
    std::optional<Candidate> safeFix(char32_t c);
    std::string simplified(const std::string& text);

    FixOptions m_options;
    std::unordered_map<char32_t, std::optional<Candidate>> m_cache;
};

} // namespace muhe::import
