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

// Text is written through code page 936 and then held to GB2312 proper: glibc's own
// GB2312 table puts U+2015 and U+30FB at A1AA and A1A4, where code page 936, and so
// every operator's editor, has the em dash U+2014 and the middle dot U+00B7.
constexpr const char* kWriteCharset = "GBK";
constexpr const char* kStrictCharset = "GB2312";
constexpr const char* kReadCharset = "GBK";

constexpr const char* kUnwritable = "cannot be written in GB2312";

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

// The GB2312 bytes that glibc's GB2312 table gives one UTF-8 character, empty when it
// has none.
std::string strictCharacter(Converter& strict, std::string_view character)
{
    char bytes[8];
    char* in = const_cast<char*>(character.data());
    std::size_t inLeft = character.size();
    char* out = bytes;
    std::size_t outLeft = sizeof bytes;
    strict.reset();
    if (iconv(strict.handle(), &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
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
            const std::string substitute = fallback ? strictCharacter(*fallback, character) : std::string();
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

struct Gb2312Fault
{
    std::size_t offset;
    bool cutOff; // a double-byte character cut off by the end of the text
};

// The first place from `from` on where gb stops being GB2312 proper: ASCII and the
// assigned double-byte codes (lead 0xA1 to 0xF7, trail 0xA1 to 0xFE). Decoding with
// glibc's GB2312 table is exactly that test; what it decodes to does not matter.
std::optional<Gb2312Fault> findNonGb2312(Converter& decoder, std::string_view gb, std::size_t from)
{
    decoder.reset();
    char* in = const_cast<char*>(gb.data()) + from;
    std::size_t inLeft = gb.size() - from;
    char scratch[4096];
    while (inLeft > 0) {
        char* out = scratch;
        std::size_t outLeft = sizeof scratch;
        if (iconv(decoder.handle(), &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
            break;
        const int error = errno;
        if (error != E2BIG)
            return Gb2312Fault{gb.size() - inLeft, error == EINVAL};
    }
    return std::nullopt;
}

std::size_t gbWidth(char lead)
{
    return static_cast<unsigned char>(lead) >= 0x81 ? 2 : 1;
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

    // Code page 936 holds more than GB2312. Its output has one character for each
    // character of the input, so the two are walked side by side up to each character
    // outside GB2312; glibc's GB2312 table may still have a code for it.
    Converter decoder("UTF-8", kStrictCharset);
    std::size_t gbAt = 0;
    std::size_t utf8At = 0;
    while (const std::optional<Gb2312Fault> fault = findNonGb2312(decoder, gb, gbAt)) {
        while (gbAt < fault->offset) {
            gbAt += gbWidth(gb[gbAt]);
            utf8At += utf8Width(utf8.substr(utf8At));
        }
        const std::string_view character = utf8.substr(utf8At, utf8Width(utf8.substr(utf8At)));
        const std::string substitute = strictCharacter(strict, character);
        if (substitute.empty())
            throw errorAt(utf8, utf8At, Source::Utf8, "\"" + std::string(character) + "\" " + kUnwritable);
        gb.replace(gbAt, gbWidth(gb[gbAt]), substitute);
        gbAt += substitute.size();
        utf8At += character.size();
    }
    return gb;
}

std::string Gb2312ToUtf8(std::string_view gb)
{
    return convert(gb, "UTF-8", kReadCharset, Source::Gb, "these bytes are not GB2312/GBK text");
}

void CheckGb2312(std::string_view gb)
{
    Converter decoder("UTF-8", kStrictCharset);
    if (const std::optional<Gb2312Fault> fault = findNonGb2312(decoder, gb, 0))
        throw errorAt(gb, fault->offset, Source::Gb,
                      fault->cutOff ? "the text ends within a double-byte character"
                                    : "these bytes are not GB2312 text");
}

} // namespace muhe
