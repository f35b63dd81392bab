/*
 * Checks the scene editor as a page. It covers which edits reach the page's report callback, how
 * saving, Don't Save and undo relate to the dirty flag and the navigation guard, and what
 * setValues does with a renamed or a different scene. Each test starts from a stored scene,
 * Evening, holding Desk with a mix and Shelf without, and mostly edits it by removing fixtures
 * through the fixture pane's drop-down. Engine replies are scripted to fail or held back, to show
 * that failures keep dialogs open and that answers for a scene no longer shown are dropped. The
 * last tests cover the colour-scheme pane, the previews and the engine's count of live handles.
 */
#include "app_menu.h"
#include "pages/mixes/effect_mix_pane.h"
#include "pages/scene_editor/color_scheme_pane.h"
#include "pages/scene_editor/effect_mix_setup.h"
#include "pages/scene_editor/fixture_pane.h"
#include "pages/scene_editor/scene_preview.h"
#include "scene_editor_fixture.h"
#include "support/log_capture.h"
#include "widgets/app_icon_button.h"
#include "widgets/color_panel.h"
#include "widgets/elided_label.h"
#include "widgets/hex_color_field.h"
#include "widgets/preview_fixture.h"

#include <QLabel>

namespace {

// Two stored fixtures, "Desk" with a mix and "Shelf" without, in a stored scene shown in the
// editor.
class SceneEditorTest : public test::SceneEditorFixture
{
protected:
    void SetUp() override
    {
        SceneEditorFixture::SetUp();
        desk = test::storeFixture(QStringLiteral("Desk"));
        shelf = test::storeFixture(QStringLiteral("Shelf"));
        stored = test::storeScene(
            QStringLiteral("Evening"),
            {{desk, test::sceneMix(QStringLiteral("Glow"))}, {shelf, std::nullopt}});
    }

    // Presses a fixture's minus button in the pane's open drop-down, as a user does.
    void removeThroughPaneWithoutWaiting(const Fixture &fixture) const
    {
        AppDropDown *dropDown = editor->fixturePane()->dropDown();
        QTest::mouseClick(dropDown->button(), Qt::LeftButton);
        ASSERT_TRUE(dropDown->isMenuOpen());
        qsizetype index = -1;
        // Drop-down items and menu entries are taken to share indexes, so the fixture's index is
        // found by its id among the item values and then used to reach its menu entry.
        for (qsizetype i = 0; i < dropDown->items().size(); ++i) {
            if (dropDown->items()[i].value == QVariant(fixture.id()))
                index = i;
        }
        // A failed ASSERT in a void helper returns from the helper only; the calling test carries
        // on.
        ASSERT_GE(index, 0);
        auto *remove = dropDown->menuEntries().at(index)->findChild<AppIconButton *>();
        ASSERT_NE(remove, nullptr);
        test::PageWindow::waitUntilClickable({remove});
        test::PageWindow::click(remove);
    }

    // The same, waiting for the editor to take the engine's answer.
    void removeThroughPane(const Fixture &fixture) const
    {
        const Scene before = workingCopy();
        removeThroughPaneWithoutWaiting(fixture);
        waitForChange(before);
    }

    // Opens the colour panel of the primary role's swatch.
    void openPrimaryPanel() const
    {
        const ColorSchemePane::RoleView &primary = editor->colorSchemePane()->roles().first();
        test::PageWindow::click(primary.swatch);
        // The panel counts as open once the tool panel controller's current() holds a value.
        test::waitUntil([&] { return editor->toolPanelController().current().has_value(); });
    }

    // Placeholders that SetUp replaces with stored objects before each test body runs.
    Fixture desk{QString(), QString(), 0, 1, {}};
    Fixture shelf{QString(), QString(), 0, 1, {}};
    Scene stored{0, QString(), {}, {}, EffectColorScheme(QString(), QString(), {})};
};

TEST_F(SceneEditorTest, EditsAndSavesReachThePageButUndoDoesNot)
{
    // Each edit reaches the page once as dirty, undo never does, and a save reports a clean scene.
    showEditor(stored);
    removeThroughPane(shelf);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.last().dirty);
    EXPECT_EQ(test::sceneFixtureIds(reports.last().scene), QStringList{desk.id()});
    EXPECT_EQ(reports.last().scene, workingCopy());

    // Undo brings back the stored scene but sends no report and leaves the session dirty.
    clickUndo();
    EXPECT_EQ(workingCopy(), stored);
    EXPECT_EQ(reports.size(), 1);
    EXPECT_TRUE(editor->session()->isDirty());

    removeThroughPane(desk);
    clickSave();
    // Three reports: the Shelf removal, the Desk removal and the save.
    ASSERT_EQ(reports.size(), 3);
    EXPECT_FALSE(reports.last().dirty);
    EXPECT_EQ(reports.last().scene, workingCopy());
    EXPECT_EQ(test::await(Scene::read(stored.id())), workingCopy());
    // Once saved, nothing guards navigation.
    EXPECT_FALSE(m_window->navigation()->hasNavigationGuard());
}

TEST_F(SceneEditorTest, DontSaveHasTheEngineLoadTheStoredSceneAgain)
{
    const test::LogCapture log;
    // The shown scene is also passed as the active one.
    showEditor(stored, stored.id());
    removeThroughPane(shelf);

    // The question waits for the stored scene: a failed read keeps it open.
    const auto leaving = m_window->requestNavigation();
    m_window->waitForDialog();
    test::scriptReply("scene__scene_read", R"([1, "disk gone"])");
    m_window->clickDialogButton(QStringLiteral("Don't Save"));
    test::awaitPostedReplies();
    test::deliverPostedEvents();
    // The failed read leaves the question open and the navigation unanswered.
    EXPECT_NE(m_window->openDialog(), nullptr);
    EXPECT_FALSE(leaving->answered);

    // The load of the scene read is not awaited: its failure is logged after the user has left.
    test::scriptReply("scene__scene_load", R"([1, "engine busy"])");
    m_window->clickDialogButton(QStringLiteral("Don't Save"));
    test::waitUntil([&] { return leaving->answered; });
    // Leaving was allowed although the engine load that follows will fail.
    EXPECT_TRUE(leaving->allowed);
    const QString loadFailure
        = QStringLiteral("The stored scene %1 could not be loaded").arg(stored.id());
    // The load failure only appears as a logged warning, after the user has left.
    test::waitUntil([&] { return log.contains(Level::WARNING, loadFailure); });
    // The stored copy of the scene still holds both fixtures; the edit was never written.
    EXPECT_EQ(test::await(Scene::read(stored.id())), stored);
    // Leaving also takes the editor's save callback off the menu.
    EXPECT_FALSE(m_window->menu()->hasSaveCallback());
}

TEST_F(SceneEditorTest, ARenameFromThePageKeepsTheUnsavedEdits)
{
    showEditor(stored);
    removeThroughPane(shelf);
    const Scene edited = workingCopy();
    const Scene renamed = stored.copyWith({.name = QStringLiteral("Night")});
    test::await(renamed.write());
    // Same id, new name: the name is merged into the edited working copy, the session stays dirty
    // and no report is sent.
    editor->setValues(stored.id(), renamed, std::nullopt, test::storedFixtureMap());

    EXPECT_EQ(workingCopy(), edited.copyWith({.name = QStringLiteral("Night")}));
    EXPECT_EQ(editor->titlePane()->nameLabel()->text(), QStringLiteral("Night"));
    EXPECT_TRUE(editor->session()->isDirty());
    EXPECT_EQ(reports.size(), 1);
    clickSave();
    // Saving writes the edits together with the new name.
    EXPECT_EQ(test::await(Scene::read(stored.id())),
              edited.copyWith({.name = QStringLiteral("Night")}));
}

TEST_F(SceneEditorTest, AnotherSceneStartsAfreshAndClosesTheToolPanel)
{
    const Scene other = test::storeScene(QStringLiteral("Morning"), {{shelf, std::nullopt}});
    showEditor(stored);
    test::MixPageFixture::choose(editor->fixturePane()->dropDown(), QStringLiteral("Desk"));
    openPrimaryPanel();
    removeThroughPane(shelf);

    // A different id resets the session: no dirty flag, no undo, no guard, no chosen fixture, and
    // the tool panel closes.
    editor->setValues(other.id(), other, std::nullopt, test::storedFixtureMap());
    EXPECT_EQ(workingCopy(), other);
    EXPECT_FALSE(editor->session()->isDirty());
    EXPECT_FALSE(editor->session()->canUndo());
    EXPECT_FALSE(m_window->navigation()->hasNavigationGuard());
    EXPECT_EQ(editor->selectedFixtureId(), std::nullopt);
    EXPECT_EQ(editor->effectMixPane(), nullptr);
    // The panel closes asynchronously, so it is waited on.
    test::waitUntil([&] { return !editor->toolPanelController().current().has_value(); });
    // The only report is the removal made before the switch.
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(SceneEditorTest, AnswersForASceneNoLongerShownChangeNothing)
{
    const Scene other = test::storeScene(QStringLiteral("Morning"), {{desk, std::nullopt}});
    const struct
    {
        const char *change;
        std::function<void()> start;
    } cases[] = {
        {"remove",
         [this] {
             removeThroughPaneWithoutWaiting(desk);
         }},
        {"mix update",
         [this] {
             choose(editor->fixturePane()->dropDown(), QStringLiteral("Shelf"));
             test::PageWindow::click(editor->effectMixSetup()->blankButton());
         }},
    };
    const std::shared_ptr<const FixtureMap> fixtures = test::storedFixtureMap();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        reports.clear();
        // Each case gets a fresh editor; deleting the object also nulls the QPointer before
        // showEditor sets it again.
        delete editor;
        showEditor(stored);
        // While replies are held, the started call stays unanswered until the editor has switched
        // to Morning.
        test::EngineControls::get().holdReplies(true);
        c.start();
        editor->setValues(other.id(), other, std::nullopt, fixtures);
        test::EngineControls::get().holdReplies(false);
        // The released answer for Evening must leave Morning untouched and send no report.
        test::awaitPostedReplies();
        test::deliverPostedEvents();
        EXPECT_EQ(workingCopy(), other);
        EXPECT_FALSE(editor->session()->isDirty());
        EXPECT_TRUE(reports.isEmpty());
    }
}

TEST_F(SceneEditorTest, TheInfoBarSaysWhenTheSceneIsNotLive)
{
    // An active id one above the stored scene's id belongs to a different scene.
    showEditor(stored, stored.id() + 1);
    const QString notLive = QStringLiteral("Scene is not live, activate it to make it live.");
    // The bar is empty only while the shown scene's id is the active one.
    EXPECT_EQ(editor->infoBar()->text(), notLive);
    editor->setValues(stored.id(), stored, stored.id(), test::storedFixtureMap());
    EXPECT_EQ(editor->infoBar()->text(), QString());
    editor->setValues(stored.id(), stored, std::nullopt, test::storedFixtureMap());
    EXPECT_EQ(editor->infoBar()->text(), notLive);

    // Another scene while the first stays live: the bar speaks of the scene now shown.
    const Scene other = test::storeScene(QStringLiteral("Other"), {});
    editor->setValues(stored.id(), stored, stored.id(), test::storedFixtureMap());
    // Evening stays active while Other is shown, so the bar warns about Other.
    editor->setValues(other.id(), other, stored.id(), test::storedFixtureMap());
    EXPECT_EQ(editor->infoBar()->text(), notLive);
    editor->setValues(stored.id(), stored, stored.id(), test::storedFixtureMap());
    EXPECT_EQ(editor->infoBar()->text(), QString());
}

TEST_F(SceneEditorTest, ThePreviewAreaFollowsTheChosenFixture)
{
    const Scene empty = test::storeScene(QStringLiteral("Empty"), {});
    showEditor(empty);
    // An empty scene shows only the hint.
    ASSERT_NE(editor->addFixturesHint(), nullptr);
    EXPECT_EQ(editor->addFixturesHint()->text(), QStringLiteral("Add fixtures."));

    editor->setValues(stored.id(), stored, std::nullopt, test::storedFixtureMap());
    ASSERT_NE(editor->scenePreview(), nullptr);
    EXPECT_EQ(editor->fixturePane()->backButton()->isVisible(), false);

    // Shelf has no mix, so choosing it shows the mix setup instead of a mix pane.
    test::MixPageFixture::choose(editor->fixturePane()->dropDown(), QStringLiteral("Shelf"));
    EXPECT_NE(editor->effectMixSetup(), nullptr);
    EXPECT_EQ(editor->effectMixPane(), nullptr);
    EXPECT_TRUE(editor->fixturePane()->backButton()->isVisible());

    test::MixPageFixture::choose(editor->fixturePane()->dropDown(), QStringLiteral("Desk"));
    // Desk has a mix, so the single-fixture preview and its mix pane appear.
    ASSERT_NE(editor->fixturePreview(), nullptr);
    ASSERT_NE(editor->effectMixPane(), nullptr);
    EXPECT_EQ(editor->effectMixPane()->effectMix(), *stored.effectMixes().find(desk.id()));

    // A tap on the single fixture's preview closes the open colour panel.
    openPrimaryPanel();
    test::PageWindow::waitUntilClickable({editor->fixturePreview()});
    test::PageWindow::click(editor->fixturePreview());
    EXPECT_FALSE(editor->toolPanelController().current().has_value());
}

TEST_F(SceneEditorTest, AColorSchemeChangeReachesTheChosenFixturesMix)
{
    showEditor(stored);
    test::MixPageFixture::choose(editor->fixturePane()->dropDown(), QStringLiteral("Desk"));
    openPrimaryPanel();
    ColorPanel *panel = editor->colorSchemePane()->roles().first().colorPanel;
    ASSERT_NE(panel, nullptr);
    const Scene before = workingCopy();
    // 0A, 14 and 1E in hex are 10, 20 and 30, so the primary role becomes RgbColor(10, 20, 30).
    test::typeColor(panel->hexField(), QStringLiteral("0A141E"));
    waitForChange(before);
    EXPECT_EQ(*workingCopy().colorScheme().roles().find(ColorRole::primary), RgbColor(10, 20, 30));
    // The chosen fixture's mix pane takes the new scheme.
    EXPECT_EQ(editor->effectMixPane()->colorScheme(), workingCopy().colorScheme());
    // The single preview's strip picks up the scheme asynchronously.
    test::waitUntil([&] {
        PreviewFixture *preview = editor->fixturePreview();
        return preview->strip()
            && preview->strip()->content().colorScheme == workingCopy().colorScheme();
    });
}

TEST_F(SceneEditorTest, EveryPreviewIsReleasedWhenTheEditorGoes)
{
    const Fixture stage = test::storeFixture(QStringLiteral("Stage"));
    const Scene lit = test::storeScene(QStringLiteral("Lit"),
                                       {{desk, test::sceneMix(QStringLiteral("Glow"))},
                                        {stage, test::sceneMix(QStringLiteral("Pulse"))}});
    // Engine handles already live before the editor exists, so the check compares with this
    // baseline.
    const qint64 before = test::sceneEditorLiveHandles();
    showEditor(lit);
    // Every fixture of Lit has a mix, so every row has a preview to dereference.
    const auto allLive = [this] {
        for (const ScenePreview::Row &row : editor->scenePreview()->rows()) {
            if (!row.preview->strip() || !row.preview->strip()->preview())
                return false;
        }
        return true;
    };
    test::waitUntil(allLive);
    choose(editor->fixturePane()->dropDown(), QStringLiteral("Stage"));
    test::waitUntil([&] {
        PreviewFixture *single = editor->fixturePreview();
        return single->strip() && single->strip()->preview();
    });
    // The whole-scene rows and the single preview hold live handles.
    EXPECT_GT(test::sceneEditorLiveHandles(), before);

    delete editor;
    // Handles are released after the editor goes, not necessarily at once, so the count is waited
    // on until it is back at the baseline.
    test::waitUntil([&] { return test::sceneEditorLiveHandles() == before; });
}

} // namespace
