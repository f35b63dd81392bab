/*
 * Exercises the colour scheme editor page through its widgets. Each test stores a seven-role
 * scheme, opens a ColorSchemeEditor on it inside a page window, and drives it by typing hex
 * colours and clicking swatches, title pane buttons and the preview area. Typing goes through the
 * shared row helpers, which wait until the row's held-back report has reached the editor's
 * session. Checks on history, dirtiness and the navigation guard therefore run only after the edit
 * has been taken in. Saves are checked two ways: against the library as re-read from the engine,
 * and against the schemes the host callback received.
 */
#include "app_menu.h"
#include "app_services/app_navigation.h"
#include "color_scheme_editor_rows.h"
#include "data/effect_color_extensions.h"
#include "l10n/app_localizations.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/library/color_scheme_editor.h"
#include "support/await.h"
#include "support/deferred_reports.h"
#include "support/engine_test.h"
#include "support/page_window.h"
#include "widgets/app_button.h"
#include "widgets/app_label.h"
#include "widgets/app_text_box.h"
#include "widgets/color_box.h"
#include "widgets/elided_label.h"
#include "widgets/hex_color_field.h"
#include "widgets/rgb_color_editor.h"
#include "widgets/tool_panel_builder.h"

#include <QTest>

namespace {

// Colour the tests expect for a role the scheme does not hold, both as shown in a row and as the
// fallback when reading a role from a role map.
const RgbColor colorSchemeEditorBlack(0, 0, 0);

// Starts from a fresh scheme and sets the name and roles, keeping the roles in the order given,
// which lets SetUp store them out of role order.
EffectColorScheme colorSchemeEditorScheme(const QString &name,
                                          const QList<std::pair<ColorRole, RgbColor>> &roles)
{
    return EffectColorScheme::create().copyWith(
        {.name = name, .roles = quor::OrderedMap<ColorRole, RgbColor>::fromEntries(roles)});
}

// Waits for the engine to return every stored scheme and picks the one with this id, or nullopt
// when none has it.
std::optional<EffectColorScheme> colorSchemeEditorStored(const QString &id)
{
    for (const EffectColorScheme &scheme : test::await(EffectColorScheme::readAll())) {
        if (scheme.id() == id)
            return scheme;
    }
    return std::nullopt;
}

// Each test gets its own editor on the stored Sunset scheme. The host callback only appends to
// saved, so tests can see exactly which schemes the host was told of.
class ColorSchemeEditorTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // Stored out of role order, with a custom colour that no row shows.
        original = colorSchemeEditorScheme(QStringLiteral("Sunset"),
                                           {{ColorRole::custom, RgbColor(7, 7, 7)},
                                            {ColorRole::wash, RgbColor(60, 60, 60)},
                                            {ColorRole::primary, RgbColor(10, 10, 10)},
                                            {ColorRole::secondary, RgbColor(20, 20, 20)},
                                            {ColorRole::tertiary, RgbColor(30, 30, 30)},
                                            {ColorRole::strobe, RgbColor(40, 40, 40)},
                                            {ColorRole::spot, RgbColor(50, 50, 50)}});
        // The scheme is written before the editor is built, so that after a save
        // colorSchemeEditorStored finds the stored copy by the same id.
        test::await(original.write());
        editor = new ColorSchemeEditor(
            original, [this](const EffectColorScheme &scheme) { saved.append(scheme); });
        page = std::make_unique<test::PageWindow>(editor);
        // Key clicks go to the focused widget, so the window must be active before any test types;
        // otherwise the fixture stops here.
        page->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page->window()));
    }

    // Only the page window is released here; the fixture never deletes editor itself, and one test
    // deletes it directly.
    void TearDown() override { page.reset(); }

    RgbColorEditor *roleEditor(ColorRole role) const
    {
        RgbColorEditor *row = test::colorSchemeRoleEditor(editor, role);
        return row;
    }

    void typeColor(ColorRole role, const QString &hex) const
    {
        test::typeColorSchemeColor(editor, role, hex);
    }

    // Reads each row's hex field back as an RgbColor in row order, which is role order without
    // custom, so index 0 is primary and index 5 is wash.
    QList<RgbColor> shownColors() const
    {
        QList<RgbColor> colors;
        for (const ColorSchemeEditor::RoleRow &row : editor->rows())
            colors.append(RgbColorConversion::fromColor(row.editor->hexField()->color()));
        return colors;
    }

    // The session turns clean only once the engine's write has replied, so the store can be read
    // as soon as this returns.
    void clickAndWaitForSave() const
    {
        test::PageWindow::click(editor->titlePane()->saveButton());
        test::waitUntil([this] { return !editor->session()->isDirty(); });
    }

    // Placeholder until SetUp puts the stored scheme here.
    EffectColorScheme original{QString(), QString(), {}};
    ColorSchemeEditor *editor = nullptr;
    QList<EffectColorScheme> saved;
    std::unique_ptr<test::PageWindow> page;
};

// Six rows come out in role order even though the scheme stores custom first and wash second, and
// custom gets no row.
TEST_F(ColorSchemeEditorTest, OneRowPerRoleInRoleOrderWithoutCustom)
{
    const QList<ColorRole> expectedRoles{ColorRole::primary,
                                         ColorRole::secondary,
                                         ColorRole::tertiary,
                                         ColorRole::strobe,
                                         ColorRole::spot,
                                         ColorRole::wash};
    QList<ColorRole> roles;
    QStringList names;
    for (const ColorSchemeEditor::RoleRow &row : editor->rows()) {
        roles.append(row.role);
        names.append(row.name->text());
    }
    EXPECT_EQ(roles, expectedRoles);
    EXPECT_EQ(names, (QStringList{"Primary", "Secondary", "Tertiary", "Strobe", "Spot", "Wash"}));
    EXPECT_EQ(shownColors(),
              (QList<RgbColor>{RgbColor(10, 10, 10),
                               RgbColor(20, 20, 20),
                               RgbColor(30, 30, 30),
                               RgbColor(40, 40, 40),
                               RgbColor(50, 50, 50),
                               RgbColor(60, 60, 60)}));
    EXPECT_EQ(editor->titlePane()->nameLabel()->text(), QStringLiteral("Sunset"));
    // The edit pane keeps a fixed width and the preview area takes the rest of the editor's width.
    EXPECT_EQ(editor->width() - editor->previewArea()->width(), ColorSchemeEditor::editPaneWidth);

    // A role the scheme lacks shows black.
    editor->setColorScheme(colorSchemeEditorScheme(QStringLiteral("Sparse"),
                                                   {{ColorRole::strobe, RgbColor(1, 2, 3)}}));
    // With only strobe set, index 3 shows 1,2,3 and the other five rows fall back to black.
    EXPECT_EQ(shownColors(),
              (QList<RgbColor>{colorSchemeEditorBlack,
                               colorSchemeEditorBlack,
                               colorSchemeEditorBlack,
                               RgbColor(1, 2, 3),
                               colorSchemeEditorBlack,
                               colorSchemeEditorBlack}));
}

// Traces undo. Primary set to ff8000 and then wash set to 0000ff gives two history steps. One undo
// restores wash to 60,60,60 while primary stays 255,128,0, and a second undo restores primary to
// 10,10,10.
TEST_F(ColorSchemeEditorTest, EachReportedColourIsOneUndoStepAndUndoShowsTheRestoredColours)
{
    EditorSession<EffectColorScheme> *session = editor->session();
    // Leaving a field without a change reports its colour, which changes nothing.
    typeColor(ColorRole::secondary, QString());
    EXPECT_FALSE(session->isDirty());
    EXPECT_FALSE(page->navigation()->hasNavigationGuard());

    typeColor(ColorRole::primary, QStringLiteral("ff8000"));
    EXPECT_EQ(session->history().size(), 1);
    EXPECT_TRUE(page->navigation()->hasNavigationGuard());
    EXPECT_TRUE(editor->titlePane()->undoButton()->isEnabled());
    typeColor(ColorRole::wash, QStringLiteral("0000ff"));
    EXPECT_EQ(session->history().size(), 2);
    EXPECT_EQ(session->workingCopy().roles().value(ColorRole::wash, colorSchemeEditorBlack),
              RgbColor(0, 0, 255));
    // The host hears of edits only once they are saved.
    EXPECT_TRUE(saved.isEmpty());

    // The first undo reverts only the last report, the wash colour at index 5.
    test::PageWindow::click(editor->titlePane()->undoButton());
    EXPECT_EQ(shownColors()[0], RgbColor(255, 128, 0));
    EXPECT_EQ(shownColors()[5], RgbColor(60, 60, 60));
    test::PageWindow::click(editor->titlePane()->undoButton());
    EXPECT_EQ(shownColors()[0], RgbColor(10, 10, 10))
        << "back to the colour the editor started with";

    // This edit comes after both steps were undone, so the saved scheme holds the original primary
    // and only spot changes.
    typeColor(ColorRole::spot, QStringLiteral("00ff00"));
    clickAndWaitForSave();
    const std::optional<EffectColorScheme> stored = colorSchemeEditorStored(original.id());
    ASSERT_TRUE(stored);
    const auto storedColor = [&](ColorRole role) {
        return stored->roles().value(role, colorSchemeEditorBlack);
    };
    EXPECT_EQ(storedColor(ColorRole::primary), RgbColor(10, 10, 10));
    EXPECT_EQ(storedColor(ColorRole::spot), RgbColor(0, 255, 0));
    EXPECT_EQ(storedColor(ColorRole::wash), RgbColor(60, 60, 60));
    EXPECT_EQ(storedColor(ColorRole::custom), RgbColor(7, 7, 7)) << "the custom role is kept";
    // The host callback has fired exactly once, with the scheme as stored.
    EXPECT_EQ(saved, QList<EffectColorScheme>{*stored});
    // Once the session is clean, both the navigation guard and File > Save are gone.
    EXPECT_FALSE(page->navigation()->hasNavigationGuard());
    EXPECT_FALSE(page->menu()->hasSaveCallback());
}

// The rows share one panel: opening wash's panel closes spot's, and a click in the preview area
// closes whichever is open.
TEST_F(ColorSchemeEditorTest, RoleEditorsShareOnePanelInsideThePreviewArea)
{
    RgbColorEditor *spot = roleEditor(ColorRole::spot);
    RgbColorEditor *wash = roleEditor(ColorRole::wash);
    test::PageWindow::click(spot->swatch());
    ASSERT_TRUE(spot->toolPanel()->isPanelShown());
    QWidget *panel = spot->toolPanel()->panel();
    // Both rectangles are taken in global coordinates because the panel and the preview area have
    // different parents.
    const QRect area(editor->previewArea()->mapToGlobal(QPoint(0, 0)),
                     editor->previewArea()->size());
    EXPECT_TRUE(area.contains(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size())))
        << "the panel opened beside the edit pane is kept inside the preview area";

    test::PageWindow::click(wash->swatch());
    EXPECT_FALSE(spot->toolPanel()->isPanelShown());
    EXPECT_TRUE(wash->toolPanel()->isPanelShown());

    test::PageWindow::click(editor->previewArea(), QPoint(10, 10));
    EXPECT_FALSE(wash->toolPanel()->isPanelShown());
}

// A rename from the host keeps the typed tertiary colour and its single history step. A different
// scheme drops a held-back report and starts with empty history.
TEST_F(ColorSchemeEditorTest, TheHostsRenameKeepsColourEditsAndAnotherSchemeStartsAfresh)
{
    typeColor(ColorRole::tertiary, QStringLiteral("123456"));
    const EffectColorScheme renamed = original.copyWith({.name = QStringLiteral("Dusk")});
    editor->setColorScheme(renamed);
    EXPECT_EQ(editor->titlePane()->nameLabel()->text(), QStringLiteral("Dusk"));
    // The 123456 typed into tertiary (index 2) survives the rename as 0x12, 0x34, 0x56.
    EXPECT_EQ(shownColors()[2], RgbColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(editor->session()->isDirty());
    EXPECT_TRUE(page->navigation()->hasNavigationGuard());

    // The host handing the same scheme again (its list re-read) changes nothing.
    editor->setColorScheme(renamed);
    EXPECT_EQ(editor->session()->history().size(), 1);

    // A colour still waiting for its pause belongs to the scheme it was picked for.
    QWidget *field = roleEditor(ColorRole::strobe)->hexField()->textBox()->editor();
    // Holding reports keeps strobe's colour pending after Enter, so setColorScheme meets a report
    // that has not yet reached the session.
    test::holdDeferredReports(roleEditor(ColorRole::strobe));
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, QStringLiteral("abcdef"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(roleEditor(ColorRole::strobe)->hasPendingReport());
    const EffectColorScheme other = colorSchemeEditorScheme(
        QStringLiteral("Other"), {{ColorRole::strobe, RgbColor(9, 9, 9)}});
    editor->setColorScheme(other);
    // Switching schemes cancels the pending report instead of applying it, which is why the
    // working copy equals other exactly.
    EXPECT_FALSE(roleEditor(ColorRole::strobe)->hasPendingReport());
    EXPECT_EQ(editor->session()->workingCopy(), other);
    EXPECT_EQ(shownColors()[3], RgbColor(9, 9, 9));
    EXPECT_EQ(editor->titlePane()->nameLabel()->text(), QStringLiteral("Other"));
    EXPECT_FALSE(editor->session()->isDirty());
    EXPECT_FALSE(editor->titlePane()->undoButton()->isEnabled());
    EXPECT_FALSE(page->navigation()->hasNavigationGuard());
}

// Deleting the dirty editor removes its guard, so navigation is allowed at once and no
// unsaved-changes dialog opens.
TEST_F(ColorSchemeEditorTest, TheGuardGoesWithTheEditor)
{
    typeColor(ColorRole::primary, QStringLiteral("ffffff"));
    ASSERT_TRUE(page->navigation()->hasNavigationGuard());
    delete editor;
    EXPECT_FALSE(page->navigation()->hasNavigationGuard());
    const auto leaving = page->requestNavigation();
    EXPECT_TRUE(leaving->answered && leaving->allowed);
    EXPECT_EQ(page->openDialog(), nullptr);
}

} // namespace
