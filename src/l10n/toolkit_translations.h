#pragma once

#include <QLibraryInfo>
#include <QString>

class QTranslator;

// Installs on the application the toolkit's own catalogue for `languageCode` ("en" or "fr"), taken
// from `folder`, so that the texts Qt shows itself (file dialogs and their questions, the context
// menu of a text field) are in the application's language. English, the toolkit's own, needs
// none. A missing catalogue is logged and leaves those texts in English. Returns the catalogue
// installed, owned by the application (deleting it uninstalls it); null when none is.
QTranslator *installToolkitTranslations(const QString &languageCode,
                                        const QString &folder
                                        = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
