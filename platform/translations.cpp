// SPDX-License-Identifier: Apache-2.0
#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vexa::platform {
namespace {

bool install(const QString &fileName, const QString &folder)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    // load() also tries the name without its region, "vexa_de" for "vexa_de_AT".
    if (translator->load(fileName, folder) && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

// As gettext decides: messages stay untranslated under the C locale, whatever LANGUAGE lists
// (Qt would follow LANGUAGE there).
bool messagesUntranslated()
{
#if defined(Q_OS_UNIX)
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString locale = qEnvironmentVariable(name);
        if (!locale.isEmpty())
            return locale == u"C" || locale == u"POSIX" || locale.startsWith(u"C.");
    }
    return true;
#else
    return QLocale::system().language() == QLocale::C;
#endif
}

} // namespace

void installTranslators()
{
    if (messagesUntranslated())
        return;
    for (QString language : QLocale::system().uiLanguages()) {
        language.replace(u'-', u'_');
        // Stops at English, so "en_GB:de" stays English instead of falling through to German.
        if (QLocale(language).language() == QLocale::English)
            return;
        if (install(QStringLiteral("vexa_") + language, QStringLiteral(":/i18n"))) {
            install(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
            return;
        }
    }
}

} // namespace vexa::platform
