// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Gb2312.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <optional>
#include <system_error>

namespace muhe {

namespace {

enum class Source { Utf8, Gb };

// Text is written and read as GBK. glibc's own GB2312 table puts U+2015 and U+30FB at
// A1AA and A1A4, where code page 936, and so every operator's editor, has the em dash
// U+2014 and the middle dot U+00B7; a character GBK lacks is still written where that
// table puts it, as banks always held it.
constexpr const char* kWriteCharset = "GBK";
constexpr const char* kStrictCharset = "GB2312";
constexpr const char* kReadCharset = "GBK";
// The quiz draws the bank's text through GB18030, which reads every GBK code as GBK
// does and has a code for every other character too.
constexpr const char* kDrawnCharset = "GB18030";

constexpr const char* kUnwritable = "cannot be written in GBK";

// Some code page 936 tables have the euro sign at this single byte; GBK and GB18030
// have no code there.
constexpr unsigned char kEuroByte = 0x80;

// A conversion starts with room for this many bytes and doubles as needed, so that
// one failing early costs no more than the text it got through.
constexpr std::size_t kFirstOutputSize = 4096;

class Converter final
{
public:
    Converter(const char* to, const char* from) : m_handle(iconv_open(to, from))
    {
        if (m_handle == reinterpret_cast<iconv_t>(-1))
            throw std::system_error(errno, std::generic_category(),
                                    std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(m_handle); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    iconv_t handle() const { return m_handle; }

    // Back to the initial state after a failed call.
    void reset() { iconv(m_handle, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_handle;
};

// Line and column of the byte at offset; columns count characters of the source.
EncodingError errorAt(std::string_view text, std::size_t offset, Source source, const std::string& what)
{
    std::size_t line = 1;
    std::size_t column = 1;
    std::size_t i = 0;
    while (i < offset) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
            ++i;
            continue;
        }
        std::size_t width = 1;
        if (source == Source::Gb) {
            width = byte >= 0x81 && byte <= 0xFE ? 2 : 1;
        } else if (byte >= 0xC0) {
            width = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        }
        i += width;
        ++column;
    }
    return EncodingError(what, line, column, offset);
}

// Length of the well-formed UTF-8 character at the start of text, 0 if there is none.
std::size_t utf8Width(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t width = 0;
    uint32_t code = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        width = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        width = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        width = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < width)
        return 0;
    for (std::size_t i = 1; i < width; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte & 0x3F);
    }
    const bool overlong = (width == 3 && code < 0x800) || (width == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF)
        return 0;
    return width;
}

// One character through a converter, empty when it has no place in the target.
std::string convertCharacter(Converter& converter, std::string_view character)
{
    char bytes[8];
    char* in = const_cast<char*>(character.data());
    std::size_t inLeft = character.size();
    char* out = bytes;
    std::size_t outLeft = sizeof bytes;
    converter.reset();
    if (iconv(converter.handle(), &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::string();
    return std::string(bytes, sizeof bytes - outLeft);
}

// A UTF-8 character that the target lacks goes to fallback, when given, on its own:
// a rare path, so the common one stays a single call over the whole text.
std::string convert(std::string_view input, const char* to, const char* from, Source source,
                    const std::string& malformed, Converter* fallback = nullptr)
{
    Converter converter(to, from);
    std::string output;
    // GB2312 never needs more bytes than UTF-8; the other way a character grows
    // from 2 bytes to at most 3, and ASCII stays one byte.
    const std::size_t needed = source == Source::Utf8 ? input.size() : input.size() + input.size() / 2 + 4;
    output.resize(std::min(needed, kFirstOutputSize));

    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    auto grow = [&] {
        const std::size_t used = output.size() - outLeft;
        output.resize(output.size() * 2 + 16);
        out = output.data() + used;
        outLeft = output.size() - used;
    };
    while (inLeft > 0) {
        if (iconv(converter.handle(), &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
            break;
        const int error = errno;
        const std::size_t offset = input.size() - inLeft;
        if (error == E2BIG) {
            grow();
            continue;
        }
        if (error == EILSEQ) {
            // iconv reports malformed input and a character without a place in the
            // target alike; the operator needs to know which of the two it was.
            const std::size_t width = source == Source::Utf8 ? utf8Width(input.substr(offset)) : 0;
            if (width == 0)
                throw errorAt(input, offset, source, malformed);
            const std::string_view character = input.substr(offset, width);
            const std::string substitute = fallback ? convertCharacter(*fallback, character) : std::string();
            if (substitute.empty())
                throw errorAt(input, offset, source, "\"" + std::string(character) + "\" " + kUnwritable);
            while (outLeft < substitute.size())
                grow();
            out = std::copy(substitute.begin(), substitute.end(), out);
            outLeft -= substitute.size();
            in += width;
            inLeft -= width;
            continue;
        }
        throw errorAt(input, offset, source,
                      source == Source::Utf8 ? "the text ends within a UTF-8 character"
                                             : "the text ends within a double-byte character");
    }
    // Flush any shift state (none for these charsets, but iconv asks for it).
    iconv(converter.handle(), nullptr, nullptr, &out, &outLeft);
    output.resize(output.size() - outLeft);
    return output;
}

struct GbkFault
{
    std::size_t offset;
    bool cutOff; // a double-byte character cut off by the end of the text
};

std::size_t gbWidth(char lead)
{
    return static_cast<unsigned char>(lead) >= 0x81 ? 2 : 1;
}

// The first place from `from` on where gb stops being GBK: ASCII and the assigned
// double-byte codes. Decoding with glibc's GBK table is that test, but for the byte
// 80, which the table reads as the euro sign.
std::optional<GbkFault> findNonGbk(Converter& decoder, std::string_view gb, std::size_t from)
{
    decoder.reset();
    char* in = const_cast<char*>(gb.data()) + from;
    std::size_t inLeft = gb.size() - from;
    char scratch[4096];
    std::optional<GbkFault> fault;
    while (inLeft > 0) {
        char* out = scratch;
        std::size_t outLeft = sizeof scratch;
        if (iconv(decoder.handle(), &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
            break;
        const int error = errno;
        if (error != E2BIG) {
            fault = GbkFault{gb.size() - inLeft, error == EINVAL};
            break;
        }
    }
    // Up to the fault the text is whole characters, so its lead bytes can be walked.
    const std::size_t end = fault ? fault->offset : gb.size();
    for (std::size_t i = from; i < end; i += gbWidth(gb[i])) {
        if (static_cast<unsigned char>(gb[i]) == kEuroByte)
            return GbkFault{i, false};
    }
    return fault;
}

// A text glibc's GBK table wrote that reads back as the text it was written from:
// that table writes the euro sign as the byte 80 and drops tag characters.
bool readsBackAs(std::string_view gb, std::string_view utf8)
{
    Converter decoder("UTF-8", kReadCharset);
    if (findNonGbk(decoder, gb, 0))
        return false;
    try {
        return convert(gb, "UTF-8", kReadCharset, Source::Gb, "") == utf8;
    } catch (const EncodingError&) {
        return false;
    }
}

// The careful way, for a text that did not read back as itself: each character by
// its GBK code when that reads back as the character, else by GB2312's table.
std::string writeEachCharacter(std::string_view utf8, Converter& strict)
{
    Converter writer(kWriteCharset, "UTF-8");
    Converter reader("UTF-8", kReadCharset);
    std::string gb;
    gb.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t width = utf8Width(utf8.substr(at));
        if (width == 0)
            throw errorAt(utf8, at, Source::Utf8, "these bytes are not UTF-8 text");
        const std::string_view character = utf8.substr(at, width);
        std::string code;
        if (width == 1) {
            code = std::string(character);
        } else {
            code = convertCharacter(writer, character);
            if (code.size() != 2 || convertCharacter(reader, code) != character)
                code = convertCharacter(strict, character);
            if (code.size() != 2)
                throw errorAt(utf8, at, Source::Utf8, "\"" + std::string(character) + "\" " + kUnwritable);
        }
        gb += code;
        at += width;
    }
    return gb;
}

} // namespace

EncodingError::EncodingError(const std::string& problem, std::size_t line, std::size_t column, std::size_t offset)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + problem),
      m_problem(problem), m_line(line), m_column(column), m_offset(offset)
{}

std::string Utf8ToGb2312(std::string_view utf8)
{
    Converter strict(kStrictCharset, "UTF-8");
    std::string gb = convert(utf8, kWriteCharset, "UTF-8", Source::Utf8, "these bytes are not UTF-8 text", &strict);
    if (readsBackAs(gb, utf8))
        return gb;
    return writeEachCharacter(utf8, strict);
}

std::string Gb2312ToUtf8(std::string_view gb)
{
    return convert(gb, "UTF-8", kReadCharset, Source::Gb, "these bytes are not GB2312/GBK text");
}

std::string Utf8ToGb18030(std::string_view utf8)
{
    return convert(utf8, kDrawnCharset, "UTF-8", Source::Utf8, "these bytes are not UTF-8 text");
}

std::string Gb18030ToUtf8(std::string_view gb)
{
    return convert(gb, "UTF-8", kDrawnCharset, Source::Gb, "these bytes are not GB18030 text");
}

void CheckGbk(std::string_view gb)
{
    Converter decoder("UTF-8", kReadCharset);
    if (const std::optional<GbkFault> fault = findNonGbk(decoder, gb, 0))
        throw errorAt(gb, fault->offset, Source::Gb,
                      fault->cutOff ? "the text ends within a double-byte character" : "these bytes are not GBK text");
}

} // namespace muhe
