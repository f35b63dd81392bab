/*
 * Tests the colour scheme pane of the scene editor on a scene whose scheme has a custom role.
 * SceneEditorFixture supplies the editor window, the working copy, waitForChange, the change
 * reports and undo. Edits made through a swatch's colour panel or an edit row go into the working
 * copy's scheme. The pane's actions menu opens dialogs that load a scheme from the library or save
 * the scene's scheme there under a new name.
 */
#include "pages/scene_editor/color_scheme_pane.h"
#include "pages/scene_editor/load_color_scheme_dialog.h"
#include "scene_editor_fixture.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/app_pulldown_button.h"
#include "widgets/color_box.h"
#include "widgets/color_panel.h"
#include "widgets/pick_list.h"
#include "widgets/rgb_color_editor.h"
#include "widgets/text_input_dialog.h"
#include "widgets/tool_panel_controller.h"

#include <QAction>
#include <QMenu>

namespace {

// The custom role plus three of the shown roles, each with its own colour, so every role can be
// told apart.
const QList<std::pair<ColorRole, RgbColor>> colorSchemePaneRoles{
    {ColorRole::custom, RgbColor(1, 2, 3)},
    {ColorRole::primary, RgbColor(255, 0, 0)},
    {ColorRole::secondary, RgbColor(0, 255, 0)},
    {ColorRole::wash, RgbColor(0, 0, 255)},
};

// Opens the actions menu and triggers the entry at index: 0 loads from the library, 1 saves to it
// under a new name.
void colorSchemePaneChooseAction(ColorSchemePane *pane, int index)
{
    test::PageWindow::click(pane->actionsButton()->button());
    ASSERT_NE(pane->actionsButton()->menu(), nullptr);
    pane->actionsButton()->menu()->actions().at(index)->trigger();
}

// A scene with a scheme that has a custom role, shown in the editor.
class ColorSchemePaneTest : public test::SceneEditorFixture
{
protected:
    void SetUp() override
    {
        SceneEditorFixture::SetUp();
        // The scheme keeps the roles in this list's order.
        sceneScheme = EffectColorScheme::create().copyWith(
            {.name = QStringLiteral("Scene colours"),
             .roles = quor::OrderedMap<ColorRole, RgbColor>::fromEntries(colorSchemePaneRoles)});
        showEditor(test::storeScene(QStringLiteral("Club"), {}, sceneScheme));
        pane = editor->colorSchemePane();
    }

    EffectColorScheme sceneScheme{QString(), QString(), {}};
    ColorSchemePane *pane = nullptr;
};

TEST_F(ColorSchemePaneTest, TheCustomRoleIsNeverShownAndKeepsItsColour)
{
    QList<ColorRole> shown;
    for (const ColorSchemePane::RoleView &view : pane->roles())
        shown.append(view.role);
    // The pane shows six roles in a fixed order and leaves out custom. Roles absent from the
    // scheme, such as tertiary at index 2, show black.
    EXPECT_EQ(shown,
              (QList<ColorRole>{ColorRole::primary,
                                ColorRole::secondary,
                                ColorRole::tertiary,
                                ColorRole::strobe,
                                ColorRole::spot,
                                ColorRole::wash}));
    EXPECT_EQ(pane->roles()[2].swatchColor->color(), QColor(Qt::black));
    // The edit panel stays hidden until the toggle opens it.
    EXPECT_TRUE(pane->isCollapsed());
    EXPECT_FALSE(pane->editPanel()->isVisible());
    test::PageWindow::click(pane->toggleButton());
    EXPECT_TRUE(pane->editPanel()->isVisible());

    // Through a swatch's panel, at once.
    test::PageWindow::click(pane->roles()[0].swatch);
    // Index 0 is primary; typing into its panel's hex field changes the working copy at once.
    // Index 5, used below, is wash.
    ColorPanel *panel = pane->roles()[0].colorPanel;
    ASSERT_NE(panel, nullptr);
    Scene before = workingCopy();
    test::typeColor(panel->hexField(), QStringLiteral("102030"));
    waitForChange(before);
    // Through an edit row, once its report is due.
    before = workingCopy();
    test::typeColor(pane->roles()[5].editor->hexField(), QStringLiteral("405060"));
    waitForChange(before);

    const EffectColorScheme edited = workingCopy().colorScheme();
    // The scheme keeps its id and name, and the custom role keeps 1, 2, 3 even though no control
    // shows it.
    EXPECT_EQ(edited.id(), sceneScheme.id());
    EXPECT_EQ(edited.name(), sceneScheme.name());
    EXPECT_EQ(*edited.roles().find(ColorRole::custom), RgbColor(1, 2, 3));
    EXPECT_EQ(*edited.roles().find(ColorRole::primary), RgbColor(0x10, 0x20, 0x30));
    EXPECT_EQ(*edited.roles().find(ColorRole::wash), RgbColor(0x40, 0x50, 0x60));
    // One report for each of the two changes.
    EXPECT_EQ(reports.size(), 2);
    // The pane shows the working copy's colours, also after an undo.
    clickUndo();
    // Undoing the wash edit restores 0, 0, 255 in both the swatch and the edit row.
    EXPECT_EQ(pane->roles()[5].swatchColor->color(), QColor(0, 0, 255));
    EXPECT_EQ(pane->roles()[5].editor->color(), RgbColor(0, 0, 255));
}

TEST_F(ColorSchemePaneTest, LoadingFromTheLibraryGivesTheSchemesIdNameAndColours)
{
    const EffectColorScheme library = test::storeColorScheme(
        QStringLiteral("Sunset"), {{ColorRole::primary, RgbColor(9, 8, 7)}});
    colorSchemePaneChooseAction(pane, 0);
    auto *dialog = m_window->waitForDialog()->findChild<LoadColorSchemeDialog *>();
    ASSERT_NE(dialog, nullptr);
    // Load stays off until a tile is picked.
    EXPECT_FALSE(dialog->loadButton()->isEnabled());
    // The list fills in once the library has been read, so the test waits for its one tile.
    test::waitUntil([&] { return dialog->list()->tiles().size() == 1; });
    EXPECT_EQ(dialog->list()->tiles()[0]->text()->title(), QStringLiteral("Sunset"));
    test::PageWindow::waitUntilClickable({dialog->list()->tiles()[0]});
    test::PageWindow::click(dialog->list()->tiles()[0]);
    const Scene before = workingCopy();
    m_window->clickDialogButton(QStringLiteral("Load"));
    m_window->waitForNoDialog();
    // Loading replaces the whole scheme, id and name included, and nothing else in the scene.
    EXPECT_EQ(workingCopy(), before.copyWith({.colorScheme = library}));
    EXPECT_EQ(pane->roles()[0].swatchColor->color(), QColor(9, 8, 7));
}

TEST_F(ColorSchemePaneTest, AnEmptyLibraryOffersNothingAndCancelChangesNothing)
{
    colorSchemePaneChooseAction(pane, 0);
    auto *dialog = m_window->waitForDialog()->findChild<LoadColorSchemeDialog *>();
    ASSERT_NE(dialog, nullptr);
    // Waits for replies and posted events, so the empty list is the loaded result and not a list
    // still waiting.
    test::awaitPostedReplies();
    test::deliverPostedEvents();
    EXPECT_TRUE(dialog->list()->tiles().isEmpty());
    EXPECT_FALSE(dialog->loadButton()->isEnabled());
    m_window->clickDialogButton(QStringLiteral("Cancel"));
    m_window->waitForNoDialog();
    EXPECT_EQ(workingCopy().colorScheme(), sceneScheme);
    // Cancel makes no change and sends no report.
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ColorSchemePaneTest, SaveToLibraryAsStoresANewSchemeWithTheScenesColours)
{
    test::PageWindow::click(pane->roles()[0].swatch);
    const Scene before = workingCopy();
    test::typeColor(pane->roles()[0].colorPanel->hexField(), QStringLiteral("ABCDEF"));
    waitForChange(before);
    // The scheme as edited, kept to compare with what the library stores.
    const EffectColorScheme unsaved = workingCopy().colorScheme();

    colorSchemePaneChooseAction(pane, 1);
    auto *prompt = m_window->waitForDialog()->findChild<TextInputDialog *>();
    ASSERT_NE(prompt, nullptr);
    QTest::keyClicks(prompt->textBox()->editor(), QStringLiteral("Club copy"));
    m_window->clickDialogButton(QStringLiteral("Save"));
    m_window->waitForNoDialog();

    std::optional<EffectColorScheme> stored;
    // Saving completes later, so the library is read again until a scheme with the new name
    // appears.
    test::waitUntil([&] {
        for (const EffectColorScheme &scheme : test::await(EffectColorScheme::readAll())) {
            if (scheme.name() == QStringLiteral("Club copy"))
                stored = scheme;
        }
        return stored.has_value();
    });
    // The stored scheme gets a new id but keeps the roles in the same order. The scene still holds
    // its own edited scheme.
    EXPECT_NE(stored->id(), sceneScheme.id());
    EXPECT_EQ(stored->roles().entries(), unsaved.roles().entries());
    EXPECT_EQ(workingCopy().colorScheme(), unsaved);
}

} // namespace
