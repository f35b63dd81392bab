/*
 * Checks that installing the toolkit's translations changes the texts Qt shows in a line edit's
 * standard context menu. The test covers French and English, each loaded from Qt's translations
 * folder and from an empty folder. Only French with no catalogue logs a single warning that names
 * the folder.
 */
#include "l10n/toolkit_translations.h"
#include "support/log_capture.h"
#include "widgets/app_text_box.h"

#include <QAction>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The entries of the menu that a one-line text box shows on a right click, without their
// shortcuts.
QStringList textBoxMenu()
{
    AppTextBox box;
    auto *edit = qobject_cast<QLineEdit *>(box.editor());
    // The standard menu is built fresh and owned here, so it is deleted when the helper returns.
    const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            entries.append(action->text().section(u'\t', 0, 0));
    }
    return entries;
}

// Qt's own texts follow the application's language where the toolkit's catalogue is found; a
// missing one is told once, and English needs none.
TEST(ToolkitTranslationsTest, TheToolkitsOwnTextsFollowTheLanguage)
{
    // An empty temporary folder, so no catalogue is found there.
    const QTemporaryDir withoutCatalogues;
    const QString toolkitFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QStringList english{QStringLiteral("&Undo"),
                              QStringLiteral("&Copy"),
                              QStringLiteral("&Paste"),
                              QStringLiteral("Select All")};
    const QStringList french{QStringLiteral("&Annuler"),
                             QStringLiteral("Cop&ier"),
                             QStringLiteral("Co&ller"),
                             QStringLiteral("Tout sélectionner")};
    const struct
    {
        const char *language;
        QString folder;
        const QStringList &menu;
        bool logged;
    } cases[] = {
        {"fr", toolkitFolder, french, false},
        {"fr", withoutCatalogues.path(), english, true},
        {"en", toolkitFolder, english, false},
        {"en", withoutCatalogues.path(), english, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " from " + c.folder.toStdString());
        const test::LogCapture log;
        // The translator is destroyed at the end of each case, which removes it so one case's
        // language does not carry into the next.
        const std::unique_ptr<QTranslator> installed(
            installToolkitTranslations(QString::fromLatin1(c.language), c.folder));
        const QStringList menu = textBoxMenu();
        for (const QString &entry : c.menu)
            EXPECT_TRUE(menu.contains(entry)) << menu.join(u'|').toStdString();
        // A missing catalogue warns only for French, and the warning names the folder that was
        // searched.
        if (c.logged) {
            ASSERT_EQ(log.records.size(), 1);
            EXPECT_EQ(log.records[0].level, Level::WARNING);
            EXPECT_TRUE(log.records[0].message.contains(c.folder))
                << log.records[0].message.toStdString();
        } else {
            EXPECT_EQ(log.records.size(), 0);
        }
    }
}

} // namespace
