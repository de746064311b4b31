// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "TextDecoding.h"

#include "Utf8.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <stdexcept>

namespace muhe::import {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

std::string canonicalName(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    if (name == "UTF8")
        return "UTF-8";
    // GB2312 and GBK files are read through their superset, so that a character
    // outside GB2312 is reported by name instead of failing as bytes.
    if (name == "GBK" || name == "GB2312" || name == "CP936" || name == "GB18030")
        return "GB18030";
    return name;
}

class Iconv final
{
public:
    explicit Iconv(const std::string& from) : m_handle(iconv_open("UTF-8", from.c_str())) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(m_handle);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return m_handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return m_handle; }

private:
    iconv_t m_handle;
};

// Where in the source the next byte stands: lines end at LF, columns count the
// characters decoded so far on the line. Moves on from where it was last asked.
class PlaceTracker final
{
public:
    SourcePlace After(const std::string& decoded)
    {
        for (; m_scanned < decoded.size(); ++m_scanned) {
            const auto byte = static_cast<unsigned char>(decoded[m_scanned]);
            if (byte == '\n') {
                ++m_place.line;
                m_place.column = 1;
            } else if ((byte & 0xC0u) != 0x80u) {
                ++m_place.column;
            }
        }
        return m_place;
    }

private:
    std::size_t m_scanned = 0;
    SourcePlace m_place{1, 1};
};

std::string convert(std::string_view bytes, const std::string& from, MessageLog& log)
{
    Iconv converter(from);
    if (!converter.ok())
        throw std::invalid_argument("unknown encoding '" + from + "'");
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    char buffer[16384];
    // iconv wants a non-const input pointer but never writes through it.
    char* in = const_cast<char*>(bytes.data()); // NOLINT(cppcoreguidelines-pro-type-const-cast)
    std::size_t inLeft = bytes.size();
    PlaceTracker tracker;
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(converter.handle(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (cut off at the end): name the byte, put U+FFFD in, go on.
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(*in));
        log.Add(tracker.After(out), Level::Error, "not text", std::string("byte ") + hex + " is not " + from + " text",
                "save the file as UTF-8 or name its --encoding");
        AppendUtf8(out, kReplacementCharacter);
        ++in;
        --inLeft;
        iconv(converter.handle(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

} // namespace

void RequireKnownEncoding(const std::string& name)
{
    Iconv converter(canonicalName(name));
    if (!converter.ok())
        throw std::invalid_argument("unknown encoding '" + name + "'");
}

DecodedText DecodeText(std::string_view bytes, const std::optional<std::string>& forced, MessageLog& log)
{
    if (forced) {
        const std::string name = canonicalName(*forced);
        if (name == "UTF-8" && bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark)
            bytes.remove_prefix(kUtf8Mark.size());
        return {convert(bytes, name, log), name};
    }
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark)
        return {convert(bytes.substr(kUtf8Mark.size()), "UTF-8", log), "UTF-8"};
    if (bytes.substr(0, kUtf16LeMark.size()) == kUtf16LeMark)
        return {convert(bytes.substr(2), "UTF-16LE", log), "UTF-16LE"};
    if (bytes.substr(0, kUtf16BeMark.size()) == kUtf16BeMark)
        return {convert(bytes.substr(2), "UTF-16BE", log), "UTF-16BE"};
    if (FindInvalidUtf8(bytes) == std::string_view::npos)
        return {std::string(bytes), "UTF-8"};
    return {convert(bytes, "GB18030", log), "GB18030"};
}

} // namespace muhe::import
