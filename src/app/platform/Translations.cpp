// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#include "platform/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace muhe::app {

QString QtChineseCatalogue()
{
    // qt_zh_CN.qm loads the catalogues of the modules beside it (qtbase_zh_CN.qm...).
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qt_zh_CN.qm"));
}

bool InstallQtChineseTranslations()
{
    // The application owns it, and it lives as long as the application does.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QtChineseCatalogue())) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace muhe::app
