// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// The operator's messages in the operator's language, through gettext: the English
// text in the code is the message's key and its text where no catalogue has it.
// Each program part has a catalogue (text domain) of its own, so that a library's
// messages are translated wherever it is linked:
//   muhe-bank        the bank tool's commands, help and summaries
//   muhe-import      the readers' messages about the operator's files
//   muhe-quiz-kiosk  the kiosk's commands (the settings tool and the bank step)
// A string to translate is written Tr("…") (or N_("…") where it is only marked, in a
// table, and translated where it is used), so that xgettext finds every one.

#include <initializer_list>
#include <string>
#include <string_view>

namespace muhe {

// Takes the message language from the environment, as gettext programs do (LANGUAGE,
// then LC_ALL, LC_MESSAGES and LANG). Debian generates only the locales its
// administrator chose, and gettext translates nothing under a locale that is not
// there: a message locale that cannot be set is then named through LANGUAGE over
// C.UTF-8, which every Debian system has. Only the message category changes: numbers,
// sorting and the character type stay the program's own.
void UseMessageLanguage();

// Where the catalogues are: MUHE_LOCALEDIR when set (the tests' build tree),
// otherwise the installed share/locale.
std::string CatalogueFolder();

// The text of `english` in the message language from `domain`'s catalogue, in UTF-8;
// `english` itself where the catalogue has none.
const char* Translate(const char* domain, const char* english);

// `pattern` with %1 … %9 replaced by the values in order ("%%" is a "%"): word order
// differs between languages, so a message is one translatable pattern, never pieces
// joined together.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values);

} // namespace muhe

// Marks a string for the catalogue without translating it where it stands.
#define N_(english) english
