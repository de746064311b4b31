// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "TextDecoding.h"

#include "ImportText.h"
#include "Utf8.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <stdexcept>
#include <vector>

namespace muhe::import {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr const char* kGb18030 = "GB18030";
constexpr unsigned char kCodePage936Euro = 0x80;
constexpr char32_t kEuroSign = 0x20AC;

// The names an operator meets, in a spreadsheet's save dialog or a text editor's
// status bar; the others are accepted silently.
struct NamedEncoding
{
    std::string_view name; // lower case
    const char* encoding;
    bool listed;
};

constexpr NamedEncoding kEncodingNames[] = {
    {"utf-8", "UTF-8", true},       {"utf8", "UTF-8", true},          {"utf-16", "UTF-16", true},
    {"utf16", "UTF-16", true},      {"utf-16le", "UTF-16LE", true},   {"utf16le", "UTF-16LE", false},
    {"utf-16be", "UTF-16BE", true}, {"utf16be", "UTF-16BE", false},   {"gb18030", kGb18030, true},
    {"gbk", kGb18030, true},        {"cp936", kGb18030, true},        {"gb2312", kGb18030, true},
    {"ms936", kGb18030, false},     {"windows-936", kGb18030, false},
};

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

// A file with bytes that are no text says so in a bounded report: the first of them
// each at its place, then one count.
constexpr std::size_t kReportedBytes = 100;

// Where in the source the next byte stands: lines end at LF, columns count the
// characters decoded so far on the line. Moves on from where it was last asked.
class PlaceTracker final
{
public:
    // Places in decoded from offset begin on, the first on firstLine.
    PlaceTracker(std::size_t begin, std::size_t firstLine) : m_scanned(begin), m_place{firstLine, 1} {}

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
    std::size_t m_scanned;
    SourcePlace m_place;
};

class Converter final
{
public:
    Converter(std::string from, MessageLog& log) : m_from(std::move(from)), m_iconv(m_from), m_log(log)
    {
        if (!m_iconv.ok())
            throw std::invalid_argument(Fill(Tr("unknown encoding '%1'"), {m_from}));
    }
    ~Converter()
    {
        if (m_unreported > 0)
            m_log.Add({}, Level::Error, "not-text",
                      Fill(Tr("%1 more bytes are not %2 text"), {std::to_string(m_unreported), m_from}));
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Appends the bytes, which start on firstLine of the file, to out as UTF-8.
    void Append(std::string_view bytes, std::size_t firstLine, std::string& out)
    {
        char buffer[16384];
        // iconv wants a non-const input pointer but never writes through it.
        char* in = const_cast<char*>(bytes.data()); // NOLINT(cppcoreguidelines-pro-type-const-cast)
        std::size_t inLeft = bytes.size();
        PlaceTracker tracker(out.size(), firstLine);
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(m_iconv.handle(), &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (result != static_cast<std::size_t>(-1) || errno == E2BIG)
                continue;
            // Code page 936 as Windows and LibreOffice write it has the euro sign at the
            // single byte 80, where GB18030 has no character at all.
            if (m_from == kGb18030 && errno == EILSEQ && static_cast<unsigned char>(*in) == kCodePage936Euro) {
                AppendUtf8(out, kEuroSign);
                ++in;
                --inLeft;
                iconv(m_iconv.handle(), nullptr, nullptr, nullptr, nullptr);
                continue;
            }
            // EILSEQ or EINVAL (cut off at the end): name the byte, put U+FFFD in, go on.
            if (m_reported < kReportedBytes) {
                ++m_reported;
                char hex[8];
                std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(*in));
                m_log.Add(tracker.After(out), Level::Error, "not-text",
                          Fill(Tr("byte %1 is not %2 text"), {hex, m_from}),
                          Tr("save the file as UTF-8 or name its --encoding"));
            } else {
                ++m_unreported;
            }
            AppendUtf8(out, kReplacementCharacter);
            ++in;
            --inLeft;
            iconv(m_iconv.handle(), nullptr, nullptr, nullptr, nullptr);
        }
    }

private:
    std::string m_from;
    Iconv m_iconv;
    MessageLog& m_log;
    std::size_t m_reported = 0;
    std::size_t m_unreported = 0;
};

std::string convert(std::string_view bytes, const std::string& from, MessageLog& log)
{
    Converter converter(from, log);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    converter.Append(bytes, 1, out);
    return out;
}

bool isAscii(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80u) == 0; });
}

// A file that is not strict UTF-8, read as GB18030. When some of its lines are
// UTF-8 with characters beyond ASCII, the file mixes the two: each line is read in
// its own encoding and every line of the smaller kind is an error, so that neither
// kind turns into garbled characters unnoticed.
std::string decodeLegacy(std::string_view bytes, MessageLog& log)
{
    struct Line
    {
        std::string_view bytes; // with its LF
        bool utf8;              // beyond ASCII and strict UTF-8
        bool legacy;            // not UTF-8
    };
    std::vector<Line> lines;
    std::size_t utf8Lines = 0;
    std::size_t legacyLines = 0;
    for (std::string_view rest = bytes; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        const std::size_t length = end == std::string_view::npos ? rest.size() : end + 1;
        const std::string_view line = rest.substr(0, length);
        rest.remove_prefix(length);
        const bool legacy = FindInvalidUtf8(line) != std::string_view::npos;
        const bool utf8 = !legacy && !isAscii(line);
        utf8Lines += utf8 ? 1 : 0;
        legacyLines += legacy ? 1 : 0;
        lines.push_back({line, utf8, legacy});
    }
    if (utf8Lines == 0)
        return convert(bytes, "GB18030", log);

    const bool flagUtf8 = utf8Lines <= legacyLines; // the smaller kind is the odd one
    Converter converter("GB18030", log);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t i = 0; i < lines.size();) {
        // A run of lines that are not UTF-8 goes through the converter at once.
        std::size_t j = i;
        std::size_t runBytes = 0;
        while (j < lines.size() && lines[j].legacy)
            runBytes += lines[j++].bytes.size();
        if (j > i) {
            converter.Append(std::string_view(lines[i].bytes.data(), runBytes), i + 1, out);
            if (!flagUtf8) {
                for (std::size_t k = i; k < j; ++k)
                    log.Add({k + 1, 1}, Level::Error, "mixed-encodings",
                            Fill(Tr("this line is GB18030 (GBK), but %1 other lines of the file are UTF-8"),
                                 {std::to_string(utf8Lines)}),
                            Tr("save the whole file in one encoding, UTF-8 best"));
            }
            i = j;
            continue;
        }
        out.append(lines[i].bytes);
        if (flagUtf8 && lines[i].utf8)
            log.Add({i + 1, 1}, Level::Error, "mixed-encodings",
                    Fill(Tr("this line is UTF-8, but %1 other lines of the file are GB18030 (GBK)"),
                         {std::to_string(legacyLines)}),
                    Tr("save the whole file in one encoding, UTF-8 best"));
        ++i;
    }
    return out;
}

} // namespace

std::optional<std::string> EncodingNamed(std::string_view name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const NamedEncoding& known : kEncodingNames) {
        if (known.name == lower)
            return std::string(known.encoding);
    }
    return std::nullopt;
}

std::string KnownEncodingNames()
{
    std::string names;
    for (const NamedEncoding& known : kEncodingNames) {
        if (known.listed)
            names.append(names.empty() ? "" : ", ").append(known.name);
    }
    return names;
}

DecodedText DecodeText(std::string_view bytes, const std::optional<std::string>& forced, MessageLog& log)
{
    if (forced) {
        const std::optional<std::string> named = EncodingNamed(*forced);
        if (!named)
            throw std::invalid_argument(Fill(Tr("unknown encoding '%1'"), {*forced}));
        const std::string& name = *named;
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
    return {decodeLegacy(bytes, log), "GB18030"};
}

} // namespace muhe::import
