// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Gb2312.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <system_error>

namespace muhe {

namespace {

enum class Source { Utf8, Gb };

constexpr const char* kWriteCharset = "GB2312";
constexpr const char* kReadCharset = "GBK";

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

std::string convert(std::string_view input, const char* to, const char* from, Source source,
                    const std::string& unwritable, const std::string& malformed)
{
    Converter converter(to, from);
    std::string output;
    // GB2312 never needs more bytes than UTF-8; the other way a character grows
    // from 2 bytes to at most 3, and ASCII stays one byte.
    output.resize(source == Source::Utf8 ? input.size() : input.size() + input.size() / 2 + 4);

    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    while (inLeft > 0) {
        if (iconv(converter.handle(), &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
            break;
        const int error = errno;
        const std::size_t offset = input.size() - inLeft;
        if (error == E2BIG) {
            const std::size_t used = output.size() - outLeft;
            output.resize(output.size() * 2 + 16);
            out = output.data() + used;
            outLeft = output.size() - used;
            continue;
        }
        if (error == EILSEQ) {
            // iconv reports malformed input and a character without a place in the
            // target alike; the operator needs to know which of the two it was.
            if (source == Source::Utf8) {
                const std::size_t width = utf8Width(input.substr(offset));
                if (width > 0)
                    throw errorAt(input, offset, source,
                                  "\"" + std::string(input.substr(offset, width)) + "\" " + unwritable);
            }
            throw errorAt(input, offset, source, malformed);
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

} // namespace

EncodingError::EncodingError(const std::string& problem, std::size_t line, std::size_t column, std::size_t offset)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + problem),
      m_problem(problem), m_line(line), m_column(column), m_offset(offset)
{}

std::string Utf8ToGb2312(std::string_view utf8)
{
    return convert(utf8, kWriteCharset, "UTF-8", Source::Utf8, "cannot be written in GB2312",
                   "these bytes are not UTF-8 text");
}

std::string Gb2312ToUtf8(std::string_view gb)
{
    return convert(gb, "UTF-8", kReadCharset, Source::Gb, "", "these bytes are not GB2312/GBK text");
}

void CheckGb2312(std::string_view gb)
{
    convert(gb, "UTF-8", kWriteCharset, Source::Gb, "", "these bytes are not GB2312 text");
}

} // namespace muhe
