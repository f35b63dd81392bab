/*
 * Checks how the scene editor adds, removes and chooses fixtures, how its whole-scene preview
 * lists them, and how a fixture without a mix gets one. Every test starts from four stored
 * fixtures whose storage order (Window, Bar, Stage, Arch) differs from their name order. That lets
 * checks tell the dialog's order, the scene's order and the preview's name order apart. Tests
 * store a scene with `storeScene`, show it with `showEditor` and drive panes and dialogs with
 * clicks. Because an edit reaches the working copy asynchronously, they wait with `waitForChange`,
 * then count `reports` and session history entries to see how many changes one gesture made.
 */
#include "app_services/onboarding_step.h"
#include "pages/mixes/effect_mix_pane.h"
#include "pages/mixes/load_effect_mix_dialog.h"
#include "pages/scene_editor/add_scene_fixture_dialog.h"
#include "pages/scene_editor/effect_mix_setup.h"
#include "pages/scene_editor/fixture_pane.h"
#include "pages/scene_editor/scene_preview.h"
#include "scene_editor_fixture.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/elided_label.h"
#include "widgets/pick_list.h"
#include "widgets/preview_fixture.h"

namespace {

// Each row's label is taken to be an ElidedLabel; the names come out in row order.
QStringList fixtureDialogNames(const PickList *list)
{
    QStringList names;
    for (const AppCheckbox *row : list->checkboxes())
        names.append(static_cast<const ElidedLabel *>(row->label())->text());
    return names;
}

// Stored fixtures named out of order, and scenes made of them, shown in the editor.
class SceneFixturesTest : public test::SceneEditorFixture
{
protected:
    void SetUp() override
    {
        SceneEditorFixture::SetUp();
        // Indexes 0 to 3 of `fixtures` are Window, Bar, Stage and Arch; tests refer to them by
        // index.
        for (const char *name : {"Window", "Bar", "Stage", "Arch"})
            fixtures.append(test::storeFixture(QString::fromLatin1(name)));
    }

    // Opens the add-fixture dialog with the pane's plus button and waits for its list.
    AddSceneFixtureDialog *openAddDialog(qsizetype expectedRows) const
    {
        test::PageWindow::click(editor->fixturePane()->addButton());
        auto *dialog = m_window->waitForDialog()->findChild<AddSceneFixtureDialog *>();
        EXPECT_NE(dialog, nullptr);
        // The list fills from an engine read, so the row count is waited on. With 0 expected this
        // can pass before the read lands, which is why a caller expecting no rows also awaits
        // posted replies.
        test::waitUntil([&] { return dialog->list()->checkboxes().size() == expectedRows; });
        test::deliverPostedEvents();
        return dialog;
    }

    // Names of the whole-scene preview's rows, top to bottom; it dereferences scenePreview(), so
    // callers must know the preview is shown.
    QStringList previewRowNames() const
    {
        QStringList names;
        for (const ScenePreview::Row &row : editor->scenePreview()->rows())
            names.append(row.name->text());
        return names;
    }

    // Stored in SetUp in the order above; scenes hold their ids.
    QList<Fixture> fixtures;
};

TEST_F(SceneFixturesTest, AddingSeveralFixturesIsOneChangeInTheDialogsOrder)
{
    // The scene already holds Bar, so the dialog offers the other three in storage order.
    showEditor(test::storeScene(QStringLiteral("Club"), {{fixtures[1], std::nullopt}}));
    auto *dialog = openAddDialog(3);
    EXPECT_EQ(fixtureDialogNames(dialog->list()), (QStringList{"Window", "Stage", "Arch"}));
    // Add is enabled before any tap, so every offered row starts ticked.
    EXPECT_TRUE(dialog->addButton()->isEnabled());

    const Scene before = workingCopy();
    // One Add of three fixtures is a single change: one report and one history entry.
    m_window->clickDialogButton(QStringLiteral("Add"));
    m_window->waitForNoDialog();
    waitForChange(before);
    // New fixtures follow the existing Bar in the dialog's order: Bar, Window, Stage, Arch.
    EXPECT_EQ(
        test::sceneFixtureIds(workingCopy()),
        (QStringList{fixtures[1].id(), fixtures[0].id(), fixtures[2].id(), fixtures[3].id()}));
    EXPECT_EQ(reports.size(), 1);
    EXPECT_EQ(editor->session()->history().size(), 1);
    // The preview sorts rows by name, whatever the scene's order.
    EXPECT_EQ(previewRowNames(), (QStringList{"Arch", "Bar", "Stage", "Window"}));

    // Undo takes all three back in one step.
    clickUndo();
    EXPECT_EQ(workingCopy(), before);
    EXPECT_EQ(previewRowNames(), QStringList{"Bar"});
}

TEST_F(SceneFixturesTest, TheAddButtonFollowsTheTickedRows)
{
    showEditor(test::storeScene(QStringLiteral("Club"), {{fixtures[1], std::nullopt}}));
    auto *dialog = openAddDialog(3);
    const QList<AppCheckbox *> rows = dialog->list()->checkboxes();
    test::PageWindow::waitUntilClickable({rows[0], rows[1], rows[2]});
    // Clicking each ticked row unticks it, and with none ticked Add is disabled; ticking Arch
    // again re-enables it, so only Arch is added.
    for (AppCheckbox *row : rows)
        test::PageWindow::click(row);
    EXPECT_FALSE(dialog->addButton()->isEnabled());
    test::PageWindow::click(rows[2]);
    EXPECT_TRUE(dialog->addButton()->isEnabled());

    const Scene before = workingCopy();
    m_window->clickDialogButton(QStringLiteral("Add"));
    waitForChange(before);
    EXPECT_EQ(test::sceneFixtureIds(workingCopy()),
              (QStringList{fixtures[1].id(), fixtures[3].id()}));

    // A scene with every stored fixture is offered none; Cancel adds nothing.
    QList<std::pair<Fixture, std::optional<EffectMix>>> all;
    for (const Fixture &fixture : std::as_const(fixtures))
        all.append({fixture, std::nullopt});
    const Scene full = test::storeScene(QStringLiteral("Full"), all);
    // Switching the editor to a scene that holds all four fixtures leaves nothing to offer.
    editor->setValues(full.id(), full, std::nullopt, test::storedFixtureMap());
    dialog = openAddDialog(0);
    // openAddDialog(0) may return before the list has loaded, so the replies are awaited and
    // delivered before the empty list is checked.
    test::awaitPostedReplies();
    test::deliverPostedEvents();
    EXPECT_TRUE(dialog->list()->checkboxes().isEmpty());
    EXPECT_FALSE(dialog->addButton()->isEnabled());
    m_window->clickDialogButton(QStringLiteral("Cancel"));
    m_window->waitForNoDialog();
    EXPECT_EQ(workingCopy(), full);
    // The single report is the earlier Add; neither setValues nor Cancel added one.
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(SceneFixturesTest, RemovingTheChosenFixtureReturnsToTheWholeScene)
{
    showEditor(test::storeScene(QStringLiteral("Club"),
                                {{fixtures[0], test::sceneMix(QStringLiteral("Glow"))},
                                 {fixtures[1], test::sceneMix(QStringLiteral("Pulse"))}}));
    // Choosing Window shows its mix pane in place of the whole-scene preview.
    choose(editor->fixturePane()->dropDown(), QStringLiteral("Window"));
    ASSERT_NE(editor->effectMixPane(), nullptr);

    AppDropDown *dropDown = editor->fixturePane()->dropDown();
    QTest::mouseClick(dropDown->button(), Qt::LeftButton);
    // "All Fixtures", then Bar and Window by name.
    auto *remove = dropDown->menuEntries().at(2)->findChild<AppIconButton *>();
    ASSERT_NE(remove, nullptr);
    test::PageWindow::waitUntilClickable({remove});
    const Scene before = workingCopy();
    test::PageWindow::click(remove);
    waitForChange(before);
    EXPECT_EQ(test::sceneFixtureIds(workingCopy()), QStringList{fixtures[1].id()});
    // With its fixture gone the choice is cleared, the mix pane goes and the whole-scene preview
    // returns with Bar only.
    EXPECT_EQ(editor->selectedFixtureId(), std::nullopt);
    EXPECT_EQ(editor->effectMixPane(), nullptr);
    ASSERT_NE(editor->scenePreview(), nullptr);
    EXPECT_EQ(previewRowNames(), QStringList{"Bar"});
}

TEST_F(SceneFixturesTest, AllFixturesAndTheBackButtonBothShowTheWholeScene)
{
    showEditor(test::storeScene(QStringLiteral("Club"),
                                {{fixtures[0], test::sceneMix(QStringLiteral("Glow"))}}));
    const struct
    {
        const char *way;
        std::function<void()> back;
    } cases[] = {
        {"drop-down",
         [this] {
             choose(editor->fixturePane()->dropDown(), QStringLiteral("All Fixtures"));
         }},
        {"back button",
         [this] {
             test::PageWindow::click(editor->fixturePane()->backButton());
         }},
    };
    // Both ways back run in turn in the same editor; each pass first chooses Window again so the
    // back button is shown.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        choose(editor->fixturePane()->dropDown(), QStringLiteral("Window"));
        // The back button is visible only while a fixture is chosen.
        ASSERT_TRUE(editor->fixturePane()->backButton()->isVisible());
        c.back();
        EXPECT_EQ(editor->selectedFixtureId(), std::nullopt);
        EXPECT_NE(editor->scenePreview(), nullptr);
        EXPECT_FALSE(editor->fixturePane()->backButton()->isVisible());
    }
}

TEST_F(SceneFixturesTest, TheAddButtonGlowsOnlyAtTheAddFixtureStep)
{
    // The scene needs no fixtures: only the onboarding step decides the glow.
    showEditor(test::storeScene(QStringLiteral("Club"), {}));
    const struct
    {
        std::optional<OnboardingStep> step;
        bool glows;
    } cases[] = {
        {std::nullopt, false},
        {OnboardingStep::scene, false},
        {OnboardingStep::addSceneFixture, true},
        {OnboardingStep::effectMix, false},
    };
    for (const auto &c : cases) {
        // The glow follows the shared onboarding step at once, with no events delivered in
        // between.
        currentOnboardingStep().setValue(c.step);
        EXPECT_EQ(editor->fixturePane()->addButton()->glow(), c.glows);
    }
    // The onboarding step is shared outside this editor, so it is reset to none for later tests.
    currentOnboardingStep().setValue(std::nullopt);
}

TEST_F(SceneFixturesTest, ThePreviewShowsOneLiveRowPerFixtureInNameOrder)
{
    // Window and Stage get mixes and Bar none; the preview lists them by name as Bar, Stage,
    // Window.
    const Scene club = test::storeScene(QStringLiteral("Club"),
                                        {{fixtures[0], test::sceneMix(QStringLiteral("Glow"))},
                                         {fixtures[1], std::nullopt},
                                         {fixtures[2], test::sceneMix(QStringLiteral("Pulse"))}});
    showEditor(club);
    ScenePreview *preview = editor->scenePreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(previewRowNames(), (QStringList{"Bar", "Stage", "Window"}));
    for (const ScenePreview::Row &row : preview->rows()) {
        SCOPED_TRACE(row.name->text().toStdString());
        EXPECT_EQ(row.box->height(), ScenePreview::rowHeight);
        const EffectMix *mix = club.effectMixes().find(row.fixtureId);
        // A row has a live preview exactly when its fixture has a mix, and a load button exactly
        // when it has none.
        EXPECT_EQ(row.preview != nullptr, mix != nullptr);
        EXPECT_EQ(row.loadButton == nullptr, mix != nullptr);
        if (mix)
            test::waitUntil([&] {
                return row.preview->strip() && row.preview->strip()->content().effectMix == *mix;
            });
    }

    // The row of the fixture without a mix takes no taps; its offer loads a blank mix, and the
    // row then previews it.
    test::PageWindow::click(preview->rows()[0].box, QPoint(5, 5));
    EXPECT_EQ(editor->selectedFixtureId(), std::nullopt);
    // Row 0 is Bar, the fixture without a mix.
    test::PageWindow::click(preview->rows()[0].loadButton);
    auto *dialog = m_window->waitForDialog()->findChild<LoadEffectMixDialog *>();
    ASSERT_NE(dialog, nullptr);
    const Scene before = workingCopy();
    // Loading with nothing picked in the dialog gives Bar a mix with no layers, and its row swaps
    // the load button for a preview.
    m_window->clickDialogButton(QStringLiteral("Load"));
    waitForChange(before);
    const EffectMix *loaded = workingCopy().effectMixes().find(fixtures[1].id());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->layers().isEmpty());
    EXPECT_NE(preview->rows()[0].preview, nullptr);

    // A row with a preview chooses its fixture.
    test::PageWindow::click(editor->scenePreview()->rows()[1].box);
    EXPECT_EQ(editor->selectedFixtureId(), fixtures[2].id());
}

TEST_F(SceneFixturesTest, TheSetupGivesABlankMixOrACopyOfALibraryMix)
{
    // A mix stored in the library, apart from any scene.
    const EffectMix library = test::sceneMix(QStringLiteral("Library Glow"));
    test::await(library.write());
    showEditor(test::storeScene(QStringLiteral("Club"), {{fixtures[0], std::nullopt}}));
    choose(editor->fixturePane()->dropDown(), QStringLiteral("Window"));
    EffectMixSetup *setup = editor->effectMixSetup();
    ASSERT_NE(setup, nullptr);
    // Load stays disabled until a library row is chosen.
    EXPECT_FALSE(setup->loadButton()->isEnabled());
    AppListTile *row = nullptr;
    // The setup's rows come from an engine read, so the library mix's row is searched for until it
    // appears.
    test::waitUntil([&] {
        for (AppListTile *candidate : setup->rows()) {
            if (candidate->text()->title() == library.name())
                row = candidate;
        }
        return row != nullptr;
    });
    test::PageWindow::waitUntilClickable({row});
    test::PageWindow::click(row);
    EXPECT_TRUE(setup->loadButton()->isEnabled());
    const Scene before = workingCopy();
    test::PageWindow::click(setup->loadButton());
    waitForChange(before);

    const EffectMix copy = *workingCopy().effectMixes().find(fixtures[0].id());
    // The scene gets a copy under a new id with the same layers, so the library mix and the
    // scene's mix stay separate.
    EXPECT_NE(copy.id(), library.id());
    EXPECT_EQ(copy.layers(), library.layers());
    ASSERT_NE(editor->effectMixPane(), nullptr);
    EXPECT_EQ(editor->effectMixPane()->effectMix(), copy);
    // Saving the scene leaves the library's mix as it was.
    clickSave();
    EXPECT_EQ(test::await(EffectMix::read(library.id())), library);

    // The blank mix needs no choice.
    const Scene blankScene
        = test::storeScene(QStringLiteral("Bare"), {{fixtures[1], std::nullopt}});
    // A second scene with a mix-less Bar tries the blank path in the same editor.
    editor->setValues(blankScene.id(), blankScene, std::nullopt, test::storedFixtureMap());
    choose(editor->fixturePane()->dropDown(), QStringLiteral("Bar"));
    const Scene beforeBlank = workingCopy();
    test::PageWindow::click(editor->effectMixSetup()->blankButton());
    waitForChange(beforeBlank);
    const EffectMix *blank = workingCopy().effectMixes().find(fixtures[1].id());
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->layers().isEmpty());
    // A blank mix also gets its own id.
    EXPECT_NE(blank->id(), library.id());
}

} // namespace
