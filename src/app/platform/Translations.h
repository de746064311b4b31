// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

#include <QString>

namespace muhe::app {

// Qt's own texts (the message boxes' buttons, the dialogs' standard words) in
// Chinese, whatever the system's language: Debian's qt6-translations-l10n, from
// Qt's translations folder. False, with the program still running in English
// there, when the catalogue is not installed.
bool InstallQtChineseTranslations();

// Where that catalogue is looked for.
QString QtChineseCatalogue();

} // namespace muhe::app
