/*
 * Loads Qt's own qtbase catalogue for a non-English language and installs it on the application,
 * which then owns it.
 */
#include "l10n/toolkit_translations.h"

#include "core/logging/logger.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <memory>

QTranslator *installToolkitTranslations(const QString &languageCode, const QString &folder)
{
    const QLocale locale(languageCode);
    // English needs no catalogue, so null reports that none was installed.
    if (locale.language() == QLocale::English)
        return nullptr;
    // "qtbase" holds the texts of every widget the application uses.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        Logger::get(QStringLiteral("kelvora.l10n"))
            .warning(QStringLiteral("No toolkit translations for \"%1\" in %2: the toolkit's own "
                                    "texts stay in English")
                         .arg(languageCode, folder));
        return nullptr;
    }
    // Parenting to the application before installing ties the catalogue's lifetime to it;
    // release() then gives the pointer out without deleting it.
    translator->setParent(QCoreApplication::instance());
    QCoreApplication::installTranslator(translator.get());
    return translator.release();
}
