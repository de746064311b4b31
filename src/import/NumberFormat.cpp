// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "NumberFormat.h"

#include "Utf8.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace muhe::import {

namespace {

// What a format section is made of. Digit, Point, Comma and Percent build numbers,
// Date a part of a date or time; Literal is shown as it is.
enum class TokenKind { Literal, Digit, Point, Comma, Percent, Date, General, Text };

struct Token
{
    TokenKind kind;
    std::string text; // the literal, the placeholder ("0", "#", "?") or the date code ("yyyy", "ampm")
};

using Section = std::vector<Token>;

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

std::size_t utf8Length(std::string_view text, std::size_t at)
{
    std::size_t length = 1;
    DecodeUtf8At(text, at, length);
    return std::max<std::size_t>(length, 1);
}

bool isColour(std::string_view name)
{
    for (const std::string_view colour : {"black", "blue", "cyan", "green", "magenta", "red", "white", "yellow"}) {
        if (name.size() == colour.size() && startsWithNoCase(name, colour))
            return true;
    }
    return startsWithNoCase(name, "color") && name.size() > 5 &&
           name.find_first_not_of("0123456789", 5) == std::string_view::npos;
}

// The sections of a code, split at the semicolons outside quotes, escapes and
// brackets; none when the code has a part that is not read.
std::optional<std::vector<Section>> tokenize(std::string_view code)
{
    constexpr std::string_view kChineseAmPm = "\xE4\xB8\x8A\xE5\x8D\x88/\xE4\xB8\x8B\xE5\x8D\x88"; // 上午/下午
    std::vector<Section> sections(1);
    for (std::size_t i = 0; i < code.size();) {
        Section& section = sections.back();
        const char c = code[i];
        const auto lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == ';') {
            sections.emplace_back();
            ++i;
        } else if (c == '"') {
            const std::size_t end = code.find('"', i + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            section.push_back({TokenKind::Literal, std::string(code.substr(i + 1, end - i - 1))});
            i = end + 1;
        } else if (c == '\\') {
            if (i + 1 >= code.size())
                return std::nullopt;
            const std::size_t length = utf8Length(code, i + 1);
            section.push_back({TokenKind::Literal, std::string(code.substr(i + 1, length))});
            i += 1 + length;
        } else if (c == '_' || c == '*') {
            // Room the width of a character, or a character repeated to fill the
            // column: nothing in a text.
            i += 1 + (i + 1 < code.size() ? utf8Length(code, i + 1) : 0);
        } else if (c == '[') {
            const std::size_t end = code.find(']', i);
            if (end == std::string_view::npos)
                return std::nullopt;
            const std::string_view inside = code.substr(i + 1, end - i - 1);
            i = end + 1;
            if (isColour(inside))
                continue;
            // [$€-407]: a currency sign and the language it is written for; [$-804]
            // the language alone. F800 and F400 stand for the system's own long
            // date and time, which this machine does not know.
            if (inside.empty() || inside[0] != '$' || startsWithNoCase(inside, "$-F"))
                return std::nullopt; // a condition, elapsed time, a numeral system
            section.push_back({TokenKind::Literal, std::string(inside.substr(1, inside.find('-') - 1))});
        } else if (c == '0' || c == '#' || c == '?') {
            section.push_back({TokenKind::Digit, std::string(1, c)});
            ++i;
        } else if (c == '.') {
            section.push_back({TokenKind::Point, "."});
            ++i;
        } else if (c == ',') {
            section.push_back({TokenKind::Comma, ","});
            ++i;
        } else if (c == '%') {
            section.push_back({TokenKind::Percent, "%"});
            ++i;
        } else if (c == '@') {
            section.push_back({TokenKind::Text, "@"});
            ++i;
        } else if (startsWithNoCase(code.substr(i), "general")) {
            section.push_back({TokenKind::General, "General"});
            i += 7;
        } else if (startsWithNoCase(code.substr(i), "am/pm")) {
            section.push_back({TokenKind::Date, "ampm"});
            i += 5;
        } else if (code.substr(i, kChineseAmPm.size()) == kChineseAmPm) {
            section.push_back({TokenKind::Date, "cnampm"});
            i += kChineseAmPm.size();
        } else if (startsWithNoCase(code.substr(i), "a/p")) {
            section.push_back({TokenKind::Date, "ap"});
            i += 3;
        } else if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's' || lower == 'a') {
            std::size_t end = i;
            while (end < code.size() && std::tolower(static_cast<unsigned char>(code[end])) == lower)
                ++end;
            if (lower == 'a' && end - i < 3)
                return std::nullopt;
            section.push_back({TokenKind::Date, std::string(end - i, lower)});
            i = end;
        } else if (std::string_view("$-+/():!^&'~{}<>= ").find(c) != std::string_view::npos ||
                   static_cast<unsigned char>(c) >= 0x80) {
            const std::size_t length = utf8Length(code, i);
            section.push_back({TokenKind::Literal, std::string(code.substr(i, length))});
            i += length;
        } else {
            return std::nullopt; // exponents, eras, Buddhist years, anything else
        }
    }
    return sections;
}

bool has(const Section& section, TokenKind kind)
{
    return std::any_of(section.begin(), section.end(), [kind](const Token& token) { return token.kind == kind; });
}

// value >= 0 rounded to decimals places, as digits and the count of them before the
// point. Rounded from its 15 significant digits, as spreadsheets show numbers, so
// that 2.675 shows 2.68 and not the 2.67 of its binary value.
struct Decimal
{
    std::string digits;
    long pointAt = 0; // digits before the point; may be negative or past the end
};

Decimal roundedDecimal(double value, int decimals)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    Decimal decimal;
    decimal.digits = std::string(1, buffer[0]) + std::string(buffer + 2, 14);
    decimal.pointAt = std::strtol(std::strchr(buffer, 'e') + 1, nullptr, 10) + 1;
    const long keep = decimal.pointAt + decimals;
    if (keep < 0) {
        decimal.digits.clear();
        return decimal;
    }
    if (keep < static_cast<long>(decimal.digits.size())) {
        const bool up = decimal.digits[static_cast<std::size_t>(keep)] >= '5';
        decimal.digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            long i = keep - 1;
            for (; i >= 0; --i) {
                char& digit = decimal.digits[static_cast<std::size_t>(i)];
                if (digit != '9') {
                    ++digit;
                    break;
                }
                digit = '0';
            }
            if (i < 0) {
                decimal.digits.insert(decimal.digits.begin(), '1');
                ++decimal.pointAt;
            }
        }
    }
    return decimal;
}

std::string groupThousands(const std::string& digits)
{
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

// A section of digit placeholders: its number at the first of them, literals around.
std::optional<std::string> formatNumberSection(const Section& section, double value, bool minus)
{
    std::size_t first = section.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < section.size(); ++i) {
        if (section[i].kind == TokenKind::Digit) {
            first = std::min(first, i);
            last = i;
        }
    }
    std::string integerPlaces;
    std::string decimalPlaces;
    bool point = false;
    bool grouping = false;
    int scale = 0;                                 // thousands the number is divided by (a comma after the digits)
    int percents = 0;                              // hundreds it is multiplied by
    std::vector<bool> shown(section.size(), true); // literals, and the percent signs
    for (std::size_t i = first; i <= last; ++i) {
        const Token& token = section[i];
        shown[i] = false;
        if (token.kind == TokenKind::Digit) {
            (point ? decimalPlaces : integerPlaces) += token.text;
        } else if (token.kind == TokenKind::Point && !point) {
            point = true;
        } else if (token.kind == TokenKind::Comma && !point) {
            grouping = true;
        } else {
            return std::nullopt; // text between digits: a telephone number's dashes, a fraction
        }
    }
    // A point and commas just after the last digit belong to the number too.
    for (std::size_t i = last + 1; i < section.size(); ++i) {
        if (section[i].kind == TokenKind::Point && !point) {
            point = true;
        } else if (section[i].kind == TokenKind::Comma) {
            ++scale;
        } else {
            break;
        }
        shown[i] = false;
    }
    for (const Token& token : section)
        percents += token.kind == TokenKind::Percent ? 1 : 0;

    const double scaled = std::fabs(value) * std::pow(100.0, percents) / std::pow(1000.0, scale);
    if (!std::isfinite(scaled))
        return std::nullopt; // a hundred percent signs: more than any number holds
    const Decimal decimal = roundedDecimal(scaled, static_cast<int>(decimalPlaces.size()));
    auto digitAt = [&decimal](long index) {
        return index >= 0 && index < static_cast<long>(decimal.digits.size())
                   ? decimal.digits[static_cast<std::size_t>(index)]
                   : '0';
    };
    std::string integer;
    for (long i = 0; i < decimal.pointAt; ++i)
        integer += digitAt(i);
    std::string fraction;
    for (std::size_t k = 0; k < decimalPlaces.size(); ++k)
        fraction += digitAt(decimal.pointAt + static_cast<long>(k));
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    const bool zero = integer.empty() && fraction.find_first_not_of('0') == std::string::npos;

    const auto zeros = static_cast<std::size_t>(std::count(integerPlaces.begin(), integerPlaces.end(), '0'));
    const auto blanks = static_cast<std::size_t>(std::count(integerPlaces.begin(), integerPlaces.end(), '?'));
    if (integer.size() < zeros)
        integer.insert(0, zeros - integer.size(), '0');
    if (grouping)
        integer = groupThousands(integer);
    if (integer.size() < zeros + blanks)
        integer.insert(0, zeros + blanks - integer.size(), ' ');
    // Decimal places written # show no trailing zero, ? a blank in its place.
    for (std::size_t i = decimalPlaces.size(); i-- > 0 && fraction[i] == '0';) {
        if (decimalPlaces[i] == '0')
            break;
        if (decimalPlaces[i] == '#')
            fraction.erase(i);
        else
            fraction[i] = ' ';
    }
    std::string number = integer + (point ? "." + fraction : "");

    std::string out = minus && !zero ? "-" : "";
    for (std::size_t i = 0; i < section.size(); ++i) {
        if (i == first)
            out += number;
        if (!shown[i])
            continue;
        const Token& token = section[i];
        if (token.kind == TokenKind::General || token.kind == TokenKind::Text)
            return std::nullopt; // General beside placeholders: not a format anyone writes
        out += token.kind == TokenKind::Comma ? "," : token.kind == TokenKind::Point ? "." : token.text;
    }
    return out;
}

struct CivilDate
{
    long year;
    unsigned month;
    unsigned day;
    unsigned weekday; // 0 Sunday
};

// Days since 1970-01-01 to the Gregorian date (Howard Hinnant's civil_from_days).
CivilDate civilFromDays(long days)
{
    const long weekday = ((days % 7) + 11) % 7; // 1970-01-01 was a Thursday
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long monthIndex = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<unsigned>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day, static_cast<unsigned>(weekday)};
}

std::string padded(long number, std::size_t width)
{
    std::string text = std::to_string(number);
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kChineseWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};

// The last day spreadsheets show as a date, 9999-12-31.
constexpr double kLastDateSerial = 2958465.0;

std::optional<std::string> formatDateSection(const Section& section, double value, bool date1904)
{
    if (value < 0 || value >= kLastDateSerial + 1)
        return std::nullopt;
    auto days = static_cast<long>(std::floor(value));
    long seconds = std::lround((value - static_cast<double>(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    CivilDate date{};
    if (date1904) {
        date = civilFromDays(days - 24107); // 1904-01-01 is day 0
    } else if (days == 60) {
        date = {1900, 2, 29, 3}; // the day Lotus 1-2-3 counted and Excel keeps
    } else if (days == 0) {
        date = {1900, 1, 0, 6}; // a time alone; as a date, Excel's "1900-01-00"
    } else {
        date = civilFromDays(days - (days > 60 ? 25569 : 25568));
    }
    const long hour = seconds / 3600;
    const long minute = seconds / 60 % 60;
    const long second = seconds % 60;
    const bool twelveHours = std::any_of(section.begin(), section.end(), [](const Token& token) {
        return token.kind == TokenKind::Date && (token.text == "ampm" || token.text == "ap" || token.text == "cnampm");
    });

    // m and mm are minutes after an hour or before seconds, else the month.
    auto isMinutes = [&](std::size_t at) {
        for (std::size_t i = at; i-- > 0;) {
            if (section[i].kind == TokenKind::Date)
                return section[i].text[0] == 'h';
        }
        return false;
    };
    auto beforeSeconds = [&](std::size_t at) {
        for (std::size_t i = at + 1; i < section.size(); ++i) {
            if (section[i].kind == TokenKind::Date)
                return section[i].text[0] == 's';
        }
        return false;
    };
    std::string out;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const Token& token = section[i];
        const std::string& code = token.text;
        switch (token.kind) {
        case TokenKind::Literal:
            out += code;
            continue;
        case TokenKind::Comma:
            out += ',';
            continue;
        case TokenKind::Point:
            if (i + 1 < section.size() && section[i + 1].kind == TokenKind::Digit)
                return std::nullopt; // fractions of a second
            out += '.';
            continue;
        case TokenKind::Date:
            break;
        default:
            return std::nullopt;
        }
        const std::size_t n = code.size();
        switch (code[0]) {
        case 'y':
            out += n <= 2 ? padded(date.year % 100, 2) : padded(date.year, 4);
            break;
        case 'm':
            if (n <= 2 && (isMinutes(i) || beforeSeconds(i)))
                out += padded(minute, n);
            else if (n <= 2)
                out += padded(date.month, n);
            else if (n == 3)
                out += std::string(kMonths[date.month - 1], 3);
            else if (n == 4)
                out += kMonths[date.month - 1];
            else
                out += kMonths[date.month - 1][0];
            break;
        case 'd':
            if (n <= 2)
                out += padded(date.day, n);
            else
                out += n == 3 ? std::string(kWeekdays[date.weekday], 3) : kWeekdays[date.weekday];
            break;
        case 'a':
            if (code == "ampm" || code == "ap") {
                out += hour < 12 ? (code == "ap" ? "A" : "AM") : (code == "ap" ? "P" : "PM");
            } else {
                out += n == 3 ? "" : "星期";
                out += kChineseWeekdays[date.weekday];
            }
            break;
        case 'c':
            out += hour < 12 ? "上午" : "下午";
            break;
        case 'h': {
            const long shown = twelveHours ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
            out += padded(shown, std::min<std::size_t>(n, 2));
            break;
        }
        case 's':
            out += padded(second, std::min<std::size_t>(n, 2));
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// Built-in formats as Chinese (zh-CN) Excel and WPS define them; ids 5-8 and 41-44
// are written out by the programs themselves, since they depend on the language.
struct BuiltIn
{
    unsigned id;
    const char* code;
};
constexpr BuiltIn kBuiltIns[] = {
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/??"},
    {14, "yyyy/m/d"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "yyyy/m/d h:mm"},
    {27, "yyyy\"年\"m\"月\""},
    {28, "m\"月\"d\"日\""},
    {29, "m\"月\"d\"日\""},
    {30, "m-d-yy"},
    {31, "yyyy\"年\"m\"月\"d\"日\""},
    {32, "h\"时\"mm\"分\""},
    {33, "h\"时\"mm\"分\"ss\"秒\""},
    {34, "上午/下午h\"时\"mm\"分\""},
    {35, "上午/下午h\"时\"mm\"分\"ss\"秒\""},
    {36, "yyyy\"年\"m\"月\""},
    {37, "#,##0 ;(#,##0)"},
    {38, "#,##0 ;[Red](#,##0)"},
    {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mmss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
    {50, "yyyy\"年\"m\"月\""},
    {51, "m\"月\"d\"日\""},
    {52, "yyyy\"年\"m\"月\""},
    {53, "m\"月\"d\"日\""},
    {54, "m\"月\"d\"日\""},
    {55, "上午/下午h\"时\"mm\"分\""},
    {56, "上午/下午h\"时\"mm\"分\"ss\"秒\""},
    {57, "yyyy\"年\"m\"月\""},
    {58, "m\"月\"d\"日\""},
};

} // namespace

std::optional<std::string> BuiltInNumberFormat(unsigned id)
{
    for (const BuiltIn& builtIn : kBuiltIns) {
        if (builtIn.id == id)
            return std::string(builtIn.code);
    }
    return std::nullopt;
}

std::string GeneralNumberText(const std::string& raw)
{
    if (!raw.empty() && raw.find_first_not_of("-0123456789") == std::string::npos)
        return raw;
    char* end = nullptr;
    const double value = std::strtod(raw.c_str(), &end);
    if (end == raw.c_str() || *end != '\0')
        return raw;
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::optional<std::string> FormatNumber(double value, const std::string& code, bool date1904)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const std::optional<std::vector<Section>> sections = tokenize(code);
    if (!sections)
        return std::nullopt;
    // One section for all numbers; two: the second for negatives; three: then zero;
    // a fourth is for text.
    const std::size_t count = sections->size();
    std::size_t chosen = 0;
    if (value < 0 && count >= 2)
        chosen = 1;
    else if (value == 0 && count >= 3)
        chosen = 2;
    const Section& section = (*sections)[chosen];
    // A section of its own for negatives writes its own sign, if any.
    const bool minus = value < 0 && chosen == 0;

    if (has(section, TokenKind::Date))
        return has(section, TokenKind::Digit) || has(section, TokenKind::Percent) || has(section, TokenKind::General)
                   ? std::nullopt
                   : formatDateSection(section, value, date1904);
    if (has(section, TokenKind::Digit))
        return formatNumberSection(section, value, minus);
    // Literals and at most one General (or the text placeholder, which shows a
    // number as General does).
    char general[32];
    std::snprintf(general, sizeof general, "%.15g", chosen == 0 ? value : std::fabs(value));
    std::string out;
    for (const Token& token : section) {
        if (token.kind == TokenKind::General || token.kind == TokenKind::Text)
            out += general;
        else if (token.kind == TokenKind::Literal)
            out += token.text;
        else if (token.kind == TokenKind::Percent || token.kind == TokenKind::Comma || token.kind == TokenKind::Point)
            return std::nullopt;
    }
    return out;
}

} // namespace muhe::import
