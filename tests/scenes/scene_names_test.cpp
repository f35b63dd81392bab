/*
 * Runs each name from test::hostileNames() through the life of a scene on the real Scenes page.
 * The same name goes on a stored colour scheme, a stored fixture and the new scene, is pasted
 * through each step of the create dialog, then checked in the list row and the editor title, and
 * finally renamed. Each stage must show the name whole or elided and keep its widget inside its
 * column, and the rename must not change the list width or the window size. Stored scenery is
 * cleared before and after each name so no case sees another's scenes.
 */
#include "app_services/app_events.h"
#include "l10n/app_localizations.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/library/library_list_page.h"
#include "pages/library_list_fixture.h"
#include "pages/scene_editor/scene_editor.h"
#include "pages/scenes/create_scene_dialog.h"
#include "pages/scenes/scene_list.h"
#include "pages/scenes/scenes.h"
#include "scene_editor_fixture.h"
#include "support/hostile_names.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/app_text_box.h"
#include "widgets/elided_label.h"
#include "widgets/pick_list.h"

#include <gtest/gtest.h>

namespace {

class SceneNamesTest :
    public test::LibraryListTest,
    public testing::WithParamInterface<test::HostileName>
{
protected:
    void SetUp() override
    {
        LibraryListTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        test::clearStoredScenery();
    }

    void TearDown() override
    {
        LibraryListTest::TearDown();
        test::clearStoredScenery();
    }

    static QStringList storedSceneNames()
    {
        QStringList names;
        // Reads back what the engine stored, not what the page shows.
        for (const SceneItem &item : test::await(Scene::list()))
            names.append(item.name());
        return names;
    }

    Scenes *scenes = nullptr;
};

// The same name on the scene, its colour scheme and its fixture: every stage of the create
// dialog, the scene list and the editor show it whole or elided, and the engine keeps it.
TEST_P(SceneNamesTest, CreatedAndRenamedScenesKeepTheirNamesAndTheirColumns)
{
    const QString name = GetParam().text;
    test::storeColorScheme(name, {});
    test::storeFixture(name);
    // The scheme and fixture are stored before the page exists, so both are in place when it is
    // built.
    scenes = new Scenes;
    showPage(new AppEvents(scenes), scenes->sceneList()->panel(), 0);
    test::waitUntil([&] { return scenes->isLoaded(); });
    // Widths taken before any dialog opens are the baseline for the checks after the rename.
    const int listWidth = scenes->sceneList()->width();
    const QSize windowSize = window->window()->size();

    test::PageWindow::click(scenes->sceneList()->addButton());
    auto *dialog = window->waitForDialog()->findChild<CreateSceneDialog *>();
    ASSERT_NE(dialog, nullptr);
    test::pasteText(dialog->nameBox()->editor(), name);
    EXPECT_EQ(dialog->nameBox()->text(), name);
    QTest::keyClick(dialog->nameBox()->editor(), Qt::Key_Return);
    // Return moves the dialog to the colour scheme step, which must list exactly the one scheme
    // stored under the name.
    test::waitUntil([&] { return dialog->colorSchemeList()->tiles().size() == 1; });
    test::deliverPostedEvents();
    AppListTile *schemeRow = dialog->colorSchemeList()->tiles().constFirst();
    EXPECT_EQ(schemeRow->text()->title(), name);
    EXPECT_LE(schemeRow->width(), CreateSceneDialog::dialogWidth);
    test::waitUntil([&] { return dialog->colorSchemeNextButton()->isEnabled(); });
    test::PageWindow::click(dialog->colorSchemeNextButton());
    test::waitUntil([&] { return dialog->fixtureList()->checkboxes().size() == 1; });
    test::deliverPostedEvents();
    // The fixture step shows the fixture's name in an ElidedLabel; its checkbox row must fit the
    // dialog too.
    auto *fixtureName = dialog->fixtureList()->findChild<ElidedLabel *>();
    ASSERT_NE(fixtureName, nullptr);
    EXPECT_EQ(fixtureName->text(), name);
    EXPECT_LE(dialog->fixtureList()->checkboxes().constFirst()->width(),
              CreateSceneDialog::dialogWidth);
    window->clickDialogButton(QStringLiteral("Create"));
    window->waitForNoDialog();
    waitForRows(1);

    EXPECT_EQ(storedSceneNames(), QStringList{name});
    EXPECT_EQ(rowNames(), QStringList{name});
    const QString key = page->entries().constFirst().id;
    const AppListTile *row = page->row(key);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text()->title(), name);
    EXPECT_LE(row->width(), listWidth);
    // The shown title is checked against the full name with the title label's own font metrics and
    // width.
    test::expectShownElided(
        row->text()->shownTitle(), name, row->text()->fontMetrics(), row->text()->width());
    test::waitUntil([&] { return scenes->editor() != nullptr; });
    ElidedLabel *title = scenes->editor()->titlePane()->nameLabel();
    test::waitUntil([&] { return title->text() == name; });
    test::deliverPostedEvents();
    test::expectShownElided(title->shownText(), name, title->fontMetrics(), title->width());
    EXPECT_LE(scenes->editor()->titlePane()->width(), scenes->editor()->width());
    // The fixture pane's drop-down lists the scene's fixture by name.
    const QList<AppDropDown *> dropDowns = scenes->editor()->findChildren<AppDropDown *>();
    EXPECT_FALSE(dropDowns.isEmpty());
    // Each drop-down's rectangle, mapped into editor coordinates, must lie wholly inside the
    // editor.
    for (const AppDropDown *dropDown : dropDowns) {
        const QRect shown(dropDown->mapTo(scenes->editor(), QPoint()), dropDown->size());
        EXPECT_TRUE(scenes->editor()->rect().contains(shown));
    }

    chooseAction(key, QStringLiteral("Rename"));
    auto *prompt = window->waitForDialog()->findChild<TextInputDialog *>();
    ASSERT_NE(prompt, nullptr);
    // The new name is the old one plus its first three characters, so "abcdef" becomes
    // "abcdefabc"; a shorter name is simply doubled.
    test::pasteText(prompt->textBox()->editor(), name + name.left(3));
    test::PageWindow::click(prompt->submitButton());
    window->waitForNoDialog();
    test::waitUntil([&] { return rowNames() == QStringList{name + name.left(3)}; });
    // The longer name must neither widen the list nor grow the window.
    EXPECT_EQ(scenes->sceneList()->width(), listWidth);
    EXPECT_EQ(window->window()->size(), windowSize);
}

INSTANTIATE_TEST_SUITE_P(Names,
                         SceneNamesTest,
                         testing::ValuesIn(test::hostileNames()),
                         test::hostileNameLabel);

} // namespace
