// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "TextFixer.h"

#include "GbkRepertoire.h"
#include "ImportText.h"
#include "Utf8.h"
#include "import/EquivalentIdeographs.h"

#include <algorithm>
#include <opencc/opencc.h>
#include <stdexcept>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

namespace muhe::import {

namespace {

// The kinds' stable codes (Messages.h names them).
constexpr const char* kRadicalKind = "radical-form";
constexpr const char* kWidthKind = "width-form";
constexpr const char* kInvisibleKind = "invisible-character";
constexpr const char* kTraditionalKind = "traditional";
constexpr const char* kSignAsWordKind = "sign-as-word";
constexpr const char* kNotInGbk = "not-in-gbk";
constexpr std::size_t kReportedPerField = 20;

struct Replacement
{
    char32_t from;
    char32_t to; // 0: the character is dropped
};

// Punctuation and signs that GBK lacks, to the ones
// it has that readers take for the same. Sorted by from.
constexpr Replacement kPunctuation[] = {
    {0x00A2, 0xFFE0}, // ¢ -> ￠
    {0x00A3, 0xFFE1}, // £ -> ￡
    {0x00A5, 0xFFE5}, // ¥ -> ￥
    {0x00A6, 0xFFE4}, // ¦ -> ￤
    {0x00AC, 0xFFE2}, // ¬ -> ￢
    {0x00AD, 0},      // soft hyphen
    {0x00AF, 0xFFE3}, // ¯ -> ￣
    {0x200B, 0},      // zero-width space
    {0x200C, 0},      // zero-width non-joiner
    {0x200D, 0},      // zero-width joiner
    {0x2010, '-'},    // hyphen
    {0x2011, '-'},    // non-breaking hyphen
    {0x2012, '-'},    // figure dash
    {0x2013, '-'},    // en dash
    {0x201A, 0x2018}, // ‚ -> ‘
    {0x201B, 0x2018}, // ‛ -> ‘
    {0x201E, 0x201C}, // „ -> “
    {0x201F, 0x201C}, // ‟ -> “
    {0x2022, 0x00B7}, // • -> ·
    {0x2027, 0x00B7}, // ‧ -> ·
    {0x2060, 0},      // word joiner
    {0x2219, 0x00B7}, // ∙ -> ·
    {0x22C5, 0x00B7}, // ⋅ -> ·
    {0x22EF, 0x2026}, // ⋯ -> …
    {0x301C, 0xFF5E}, // 〜 -> ～
    {0x301D, 0x201C}, // 〝 -> “
    {0x301E, 0x201D}, // 〞 -> ”
    {0x301F, 0x201D}, // 〟 -> ”
    {0xFEFF, 0},      // a byte order mark inside the text
};

// Signs that GBK lacks and no other sign stands for, written as the word a reader
// says for them. Code page 936 as Windows writes it has the euro sign at byte 80, so
// operators' files hold it, but GBK and the bank do not.
struct SignWord
{
    char32_t sign;
    const char32_t* word;
};
constexpr SignWord kSignWords[] = {
    {0x20AC, U"欧元"}, // €
};

bool isIdeograph(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

bool isRadicalOrCompatibilityIdeograph(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F);
}

// Blocks whose compatibility mappings only change a form, never a meaning: radicals
// and compatibility ideographs, CJK symbols, width and small or vertical forms, and
// the spaces. Elsewhere NFKC also turns ① into 1 or ㎡ into m2, which a fix must not.
bool isSafeToNormalise(char32_t c)
{
    return isRadicalOrCompatibilityIdeograph(c) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFE30 && c <= 0xFE6F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x2000 && c <= 0x200A) || c == 0x00A0 || c == 0x202F || c == 0x205F;
}

std::optional<char32_t> equivalentIdeograph(char32_t c)
{
    const auto* table = std::begin(generated::kEquivalentIdeographs);
    const auto* end = std::end(generated::kEquivalentIdeographs);
    const auto* found = std::upper_bound(
        table, end, c, [](char32_t value, const generated::EquivalentIdeograph& row) { return value < row.first; });
    if (found == table)
        return std::nullopt;
    --found;
    if (c >= found->first && c <= found->last)
        return found->ideograph;
    return std::nullopt;
}

std::optional<char32_t> punctuation(char32_t c)
{
    const auto* found = std::lower_bound(std::begin(kPunctuation), std::end(kPunctuation), c,
                                         [](const Replacement& row, char32_t value) { return row.from < value; });
    if (found == std::end(kPunctuation) || found->from != c)
        return std::nullopt;
    return found->to;
}

// ICU's compatibility normalisation of one character, when it gives one character.
std::optional<char32_t> compatibilityForm(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfkc = unorm2_getNFKCInstance(&status);
    if (U_FAILURE(status))
        return std::nullopt;
    UChar source[2];
    int32_t sourceLength = 0;
    U16_APPEND_UNSAFE(source, sourceLength, static_cast<UChar32>(c));
    UChar result[8];
    const int32_t length = unorm2_normalize(nfkc, source, sourceLength, result, 8, &status);
    if (U_FAILURE(status) || length <= 0)
        return std::nullopt;
    int32_t index = 0;
    UChar32 first = 0;
    U16_NEXT(result, index, length, first);
    if (index != length || static_cast<char32_t>(first) == c)
        return std::nullopt;
    return static_cast<char32_t>(first);
}

std::u32string decodeAll(const std::string& utf8)
{
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 0;
        out += DecodeUtf8At(utf8, i, length);
        i += length;
    }
    return out;
}

std::string encodeAll(const std::u32string& text)
{
    std::string out;
    for (const char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

bool allInRepertoire(const std::u32string& text)
{
    const GbkRepertoire& repertoire = GbkRepertoire::Instance();
    return std::all_of(text.begin(), text.end(), [&](char32_t c) { return repertoire.Contains(c); });
}

// "风 (U+98CE)", or several of them; "nothing" for a dropped character.
std::string describe(const std::u32string& text)
{
    if (text.empty())
        return Tr("nothing");
    std::string out;
    for (const char32_t c : text) {
        if (!out.empty())
            out += ' ';
        out += (c == ' ' ? std::string(Tr("a blank")) : ToUtf8(c)) + " (" + CodePointName(c) + ")";
    }
    return out;
}

class OpenCcSimplifier final : public Simplifier
{
public:
    OpenCcSimplifier() : m_handle(opencc_open(MUHE_OPENCC_T2S))
    {
        if (m_handle == reinterpret_cast<opencc_t>(-1))
            throw std::runtime_error(std::string("OpenCC cannot load its t2s configuration: ") + opencc_error());
    }
    ~OpenCcSimplifier() override { opencc_close(m_handle); }
    OpenCcSimplifier(const OpenCcSimplifier&) = delete;
    OpenCcSimplifier& operator=(const OpenCcSimplifier&) = delete;

    std::string Simplify(const std::string& utf8) override
    {
        char* converted = opencc_convert_utf8(m_handle, utf8.data(), utf8.size());
        if (converted == nullptr)
            return utf8;
        std::string result(converted);
        opencc_convert_utf8_free(converted);
        return result;
    }

private:
    opencc_t m_handle;
};

} // namespace

std::unique_ptr<Simplifier> MakeOpenCcSimplifier()
{
    return std::make_unique<OpenCcSimplifier>();
}

TextFixer::TextFixer(FixOptions options) : m_options(options) {}

TextFixer::~TextFixer() = default;

std::optional<TextFixer::Candidate> TextFixer::safeFix(char32_t c)
{
    const auto cached = m_cache.find(c);
    if (cached != m_cache.end())
        return cached->second;
    std::optional<Candidate> candidate;
    const char* kind = isRadicalOrCompatibilityIdeograph(c) ? kRadicalKind : kWidthKind;
    const auto* word =
        std::find_if(std::begin(kSignWords), std::end(kSignWords), [c](const SignWord& row) { return row.sign == c; });
    if (word != std::end(kSignWords)) {
        candidate = Candidate{std::u32string(word->word), kSignAsWordKind};
    } else if (const std::optional<char32_t> to = punctuation(c)) {
        candidate = Candidate{*to == 0 ? std::u32string() : std::u32string(1, *to), *to == 0 ? kInvisibleKind : kind};
    } else if (const std::optional<char32_t> ideograph = equivalentIdeograph(c)) {
        candidate = Candidate{std::u32string(1, *ideograph), kind};
    } else if (isSafeToNormalise(c)) {
        if (const std::optional<char32_t> form = compatibilityForm(c)) {
            candidate = Candidate{std::u32string(1, *form), kind};
        }
    }
    m_cache.emplace(c, candidate);
    return candidate;
}

std::optional<std::u32string> TextFixer::SafeReplacement(char32_t c)
{
    const std::optional<Candidate> candidate = safeFix(c);
    if (!candidate)
        return std::nullopt;
    return candidate->text;
}

std::string TextFixer::simplified(const std::string& text)
{
    // Loading OpenCC's dictionaries costs more than a whole small file, so one stays
    // loaded for the process.
    static const std::unique_ptr<Simplifier> shared = MakeOpenCcSimplifier();
    return shared->Simplify(text);
}

std::string TextFixer::Apply(const Field& field, MessageLog& log, bool& clean)
{
    const GbkRepertoire& repertoire = GbkRepertoire::Instance();
    const std::string& text = field.text;
    std::string out;
    out.reserve(text.size());
    std::optional<std::u32string> simplifiedField; // the whole field through OpenCC, for phrases
    std::size_t index = 0;                         // of the character
    // OpenCC's choice for the character at index, in the context of its field.
    auto simplifiedInField = [&](const std::u32string& base) {
        if (!simplifiedField) {
            std::u32string whole = decodeAll(simplified(text));
            simplifiedField = whole.size() == CountCharacters(text) ? std::move(whole) : std::u32string();
        }
        if (!simplifiedField->empty())
            return std::u32string(1, (*simplifiedField)[index]);
        return decodeAll(simplified(encodeAll(base)));
    };
    FieldPlaces places(field);
    // A field of thousands of such characters is named by its first few and a count,
    // so that the report stays readable and its size bounded.
    std::size_t reported = 0;
    std::size_t unreportedErrors = 0;
    std::size_t unreportedFixes = 0;
    auto report = [&](SourcePlace place, Level level, std::string kind, std::string message, std::string suggestion) {
        if (reported < kReportedPerField) {
            ++reported;
            log.Add(place, level, std::move(kind), std::move(message), std::move(suggestion));
        } else {
            ++(level == Level::Error ? unreportedErrors : unreportedFixes);
        }
    };
    for (std::size_t i = 0; i < text.size(); ++index) {
        std::size_t length = 0;
        const char32_t c = DecodeUtf8At(text, i, length);
        const std::size_t offset = i;
        i += length;
        if (repertoire.Contains(c)) {
            // GBK holds the traditional characters too; --simplify still writes those
            // GB2312 lacks as simplified ones, as the operator asked.
            if (m_options.simplify && isIdeograph(c) && !repertoire.IsGb2312Ideograph(c)) {
                const std::u32string simple = simplifiedInField(std::u32string(1, c));
                if (simple != std::u32string(1, c) && allInRepertoire(simple)) {
                    report(places.At(offset), Level::Fix, kTraditionalKind,
                           Fill(Tr("\"%1\" (%2) is traditional; written as %3"),
                                {ToUtf8(c), CodePointName(c), describe(simple)}),
                           "");
                    out += encodeAll(simple);
                    continue;
                }
            }
            out.append(text, offset, length);
            continue;
        }
        if (c == kReplacementCharacter) { // reported by the decoder already
            out += '?';
            clean = false;
            continue;
        }

        std::optional<Candidate> candidate = safeFix(c);
        std::u32string replacement;
        const char* kind = nullptr;
        bool needsFix = false;
        bool needsSimplify = false;
        if (candidate && allInRepertoire(candidate->text)) {
            replacement = candidate->text, kind = candidate->kind, needsFix = true;
            // A compatibility form of a traditional character: its ideograph is in GBK,
            // and --simplify goes on to the simplified one.
            if (m_options.simplify && isIdeograph(replacement.front()) &&
                !repertoire.IsGb2312Ideograph(replacement.front())) {
                const std::u32string simple = decodeAll(simplified(encodeAll(replacement)));
                if (simple != replacement && allInRepertoire(simple))
                    replacement = simple, kind = kTraditionalKind, needsSimplify = true;
            }
        } else {
            const std::u32string base = candidate ? candidate->text : std::u32string(1, c);
            const std::u32string simple = candidate ? decodeAll(simplified(encodeAll(base))) : simplifiedInField(base);
            if (simple != base && allInRepertoire(simple)) {
                replacement = simple, kind = kTraditionalKind, needsSimplify = true, needsFix = candidate.has_value();
            }
        }

        // Kept as it is: the bank's writer refuses it, and the checks still tell it
        // from any other character.
        const SourcePlace place = places.At(offset);
        const std::string named = Fill(Tr("\"%1\" (%2) is not in GBK"), {ToUtf8(c), CodePointName(c)});
        if (kind == nullptr) {
            report(place, Level::Error, kNotInGbk, named, Tr("no fix reaches it: write another character"));
            out.append(text, offset, length);
            clean = false;
            continue;
        }
        const bool allowed = (!needsFix || m_options.fix) && (!needsSimplify || m_options.simplify);
        if (allowed) {
            report(place, Level::Fix, kind, Fill(Tr("%1; written as %2"), {named, describe(replacement)}), {});
            out += encodeAll(replacement);
            continue;
        }
        const std::string how = needsFix && needsSimplify ? "--fix --simplify" : needsFix ? "--fix" : "--simplify";
        report(place, Level::Error, kNotInGbk, named, Fill(Tr("%1 writes %2"), {how, describe(replacement)}));
        out.append(text, offset, length);
        clean = false;
    }
    if (unreportedErrors > 0)
        log.Add(field.start, Level::Error, kNotInGbk,
                Fill(Tr("%1 more characters of this cell are not in GBK"), {std::to_string(unreportedErrors)}));
    if (unreportedFixes > 0)
        log.Add(field.start, Level::Fix, "characters-replaced",
                Fill(Tr("%1 more characters of this cell were replaced"), {std::to_string(unreportedFixes)}));
    return out;
}

} // namespace muhe::import
