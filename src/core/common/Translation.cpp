// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "Translation.h"

#include <clocale>
#include <cstdlib>
#include <libintl.h>
#include <mutex>
#include <set>

namespace muhe {

namespace {

// An unset variable and an empty one are treated alike, so LANG="" names no locale.
const char* environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// The locale POSIX names for the message category: LC_ALL, LC_MESSAGES, LANG.
const char* messageLocaleName()
{
    // The first non-empty variable wins, in POSIX precedence.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = environmentValue(name))
            return value;
    return nullptr;
}

// "zh_CN.UTF-8@variant" -> "zh_CN"; "C", "POSIX" and "C.UTF-8" name no language.
std::string languageOf(std::string_view locale)
{
    // With no '.' or '@', end is npos and the whole name is kept; "C.UTF-8" gives "C" and thus no
    // language.
    const std::size_t end = locale.find_first_of(".@");
    std::string language(locale.substr(0, end));
    if (language == "C" || language == "POSIX")
        return {};
    return language;
}

// Guards g_bound, so threads calling Translate at once bind each domain only once.
std::mutex g_boundMutex;
std::set<std::string, std::less<>> g_bound;

// The folder is read on a domain's first Translate; a later change of MUHE_LOCALEDIR does not bind
// that domain again.
void bindOnce(const char* domain)
{
    const std::lock_guard<std::mutex> lock(g_boundMutex);
    if (g_bound.find(domain) != g_bound.end())
        return;
    const std::string folder = CatalogueFolder();
    bindtextdomain(domain, folder.c_str());
    // The tools write UTF-8 whatever the locale's character set.
    bind_textdomain_codeset(domain, "UTF-8");
    g_bound.emplace(domain);
}

} // namespace

void UseMessageLanguage()
{
    // Succeeds when the environment's locale is installed; gettext then reads the environment
    // itself.
    if (std::setlocale(LC_MESSAGES, "") != nullptr)
        return;
    const char* locale = messageLocaleName();
    const std::string language = locale != nullptr ? languageOf(locale) : std::string();
    // Example: LANG=zh_CN.UTF-8 that is not generated gives LC_MESSAGES C.UTF-8 and
    // LANGUAGE=zh_CN. Nothing more is done when C.UTF-8 cannot be set or the locale names no
    // language.
    if (std::setlocale(LC_MESSAGES, "C.UTF-8") == nullptr || language.empty())
        return;
    // LANGUAGE, when the user set it, already says which languages to try.
    if (environmentValue("LANGUAGE") == nullptr)
        setenv("LANGUAGE", language.c_str(), 1);
}

std::string CatalogueFolder()
{
    if (const char* folder = environmentValue("MUHE_LOCALEDIR"))
        return folder;
    return MUHE_LOCALE_DIR;
}

const char* Translate(const char* domain, const char* english)
{
    bindOnce(domain);
    return dgettext(domain, english);
}

// Example: Fill("%2 of %1, 100%%", {"a", "b"}) gives "b of a, 100%". "%3" with two values, "%x"
// and a final lone "%" stay as written.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char c = pattern[at];
        if (c != '%' || at + 1 == pattern.size()) {
            text += c;
            continue;
        }
        const char next = pattern[at + 1];
        if (next == '%') {
            text += '%';
            ++at;
        } else if (next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < values.size()) {
            text += *(values.begin() + (next - '1'));
            ++at;
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace muhe
