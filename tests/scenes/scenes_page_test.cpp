/*
 * Exercises the full Scenes page against the engine: scenes are stored directly, the page is
 * opened over them, and the tests tap rows, play buttons and menu actions and answer the editor's
 * questions. They then compare the page's selected and active ids, its editor, the published
 * edited scene, the log and what the engine stores. Selection and activation stay apart: the
 * selected scene owns the editor and its unsaved working copy, while the active one is only marked
 * by its play icon colour. Failures are forced with scriptReply and read back through LogCapture,
 * and clear() runs before and after each test.
 */
#include "app_menu.h"
#include "app_services/app_events.h"
#include "data/edited_scene.h"
#include "l10n/app_localizations.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/library/library_list_page.h"
#include "pages/library_list_fixture.h"
#include "pages/scene_editor/scene_editor.h"
#include "pages/scene_editor/scene_preview.h"
#include "pages/scenes/create_scene_dialog.h"
#include "pages/scenes/scene_list.h"
#include "pages/scenes/scenes.h"
#include "quor/api/midi.h"
#include "scene_editor_fixture.h"
#include "support/log_capture.h"
#include "widgets/app_icon.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/app_progress_ring.h"
#include "widgets/app_text_box.h"
#include "widgets/elided_label.h"
#include "widgets/preview_fixture.h"
#include "widgets/reorderable_list.h"

#include <QSplitter>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Row keys in the library list are the id in decimal, so an id above 2^53 keeps every digit.
QString scenesPageKey(qint64 id)
{
    return QString::number(id);
}

// The same display name and unique id string are passed to midiSendNote, so a note sent there
// matches bindings on this port.
const MidiPortId scenesPageKeyboard(QStringLiteral("Virtual Keyboard"),
                                    MidiPortUniqueId_String(QStringLiteral("virtual-keyboard")));

class ScenesPageTest : public test::LibraryListTest
{
protected:
    void SetUp() override
    {
        LibraryListTest::SetUp();
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        clear();
    }

    void TearDown() override
    {
        LibraryListTest::TearDown();
        clear();
    }

    // Deleting every scene leaves none active.
    static void clear()
    {
        // Bindings are removed one awaited call at a time before the scenery goes.
        for (const MidiBinding &stored : test::await(MidiBinding::list()))
            test::await(stored.remove());
        test::clearStoredScenery();
    }

    // A stored scene, with an id beyond what a double holds exactly.
    static Scene store(const QString &name)
    {
        // next is static, so it keeps climbing across tests in one run and no two stored scenes
        // share an id: the first store gets 2^53 + 1, the next 2^53 + 3.
        static qint64 next = (qint64(1) << 53) + 1;
        const Scene scene
            = test::await(Scene::create(name, EffectColorScheme::create())).copyWith({.id = next});
        next += 2;
        test::await(scene.write());
        return scene;
    }

    void open(bool waitUntilLoaded = true)
    {
        // The count is read before the page exists and handed to showPage with the list panel.
        const qsizetype stored = test::await(Scene::list()).size();
        scenes = new Scenes;
        showPage(new AppEvents(scenes), scenes->sceneList()->panel(), stored);
        // Only the failed-read test skips this wait, as its page never reports loaded.
        if (waitUntilLoaded)
            test::waitUntil([&] { return scenes->isLoaded(); });
    }

    SceneEditor *editorOf(qint64 id) const
    {
        // An editor alone is not enough: the selected id must match too, so the editor returned is
        // this scene's.
        test::waitUntil([&] { return scenes->editor() && scenes->selectedSceneId() == id; });
        return scenes->editor();
    }

    // An edit made in the editor, through its one mutation path.
    static void edit(SceneEditor *editor, const QString &name)
    {
        editor->session()->edit(editor->session()->workingCopy().copyWith({.name = name}));
    }

    QColor playColor(qint64 id) const
    {
        return static_cast<AppIcon *>(scenes->sceneList()->playButton(id)->child())->color();
    }

    void clickPlay(qint64 id) const
    {
        // The tap is sent only once the button takes clicks.
        AppIconButton *play = scenes->sceneList()->playButton(id);
        test::PageWindow::waitUntilClickable({play});
        test::PageWindow::click(play);
    }

    static QList<qint64> storedIds()
    {
        QList<qint64> ids;
        for (const SceneItem &item : test::await(Scene::list()))
            ids.append(item.id());
        return ids;
    }

    Scenes *scenes = nullptr;
};

TEST_F(ScenesPageTest, StartsWithTheActiveSceneSelected)
{
    const Scene intro = store(QStringLiteral("Intro"));
    const Scene chorus = store(QStringLiteral("Chorus"));
    // Chorus is made active in the engine before the page opens, so the page must find it at
    // start.
    test::await(Scene::activateById(chorus.id()));
    open();
    EXPECT_EQ(rowNames(), (QStringList{"Intro", "Chorus"}));
    EXPECT_EQ(scenes->progressRing(), nullptr);
    SceneEditor *editor = editorOf(chorus.id());
    EXPECT_EQ(scenes->activeSceneId(), chorus.id());
    EXPECT_EQ(highlightedId(), scenesPageKey(chorus.id()));
    EXPECT_EQ(editor->titlePane()->nameLabel()->text(), QStringLiteral("Chorus"));
    EXPECT_EQ(editedScene().value(), chorus);
    EXPECT_EQ(playColor(chorus.id()), QColor::fromRgb(0x64, 0xFF, 0x64));
    // The list is the splitter's first pane and is held to Scenes::listMinimum.
    EXPECT_EQ(scenes->splitter()->widget(0), scenes->sceneList());
    EXPECT_EQ(scenes->sceneList()->minimumWidth(), Scenes::listMinimum);

    // Leaving the page publishes no edited scene any more.
    window.reset();
    EXPECT_EQ(editedScene().value(), std::nullopt);
}

// Without the active scene's id the page cannot tell what to show: it keeps its progress ring.
TEST_F(ScenesPageTest, AFailedReadAtStartKeepsTheProgressRing)
{
    store(QStringLiteral("Intro"));
    test::LogCapture log;
    // Only the active-id read is scripted to fail, so the row still shows but no editor is made.
    test::scriptReply("scene__scene_active_scene_id", R"([1, "engine busy"])");
    open(false);
    test::waitUntil([&] {
        return log.contains(Level::WARNING,
                            QStringLiteral("Could not read the fixtures and the active scene"));
    });
    test::deliverPostedEvents();
    EXPECT_FALSE(scenes->isLoaded());
    ASSERT_NE(scenes->progressRing(), nullptr);
    EXPECT_TRUE(scenes->progressRing()->isVisible());
    EXPECT_EQ(rowNames(), QStringList{"Intro"});
    EXPECT_EQ(scenes->editor(), nullptr);
}

TEST_F(ScenesPageTest, StartsWithNothingSelectedWhenNoSceneIsActive)
{
    store(QStringLiteral("Intro"));
    open();
    test::deliverPostedEvents();
    // With no active scene nothing is selected, so no editor exists and no row is highlighted.
    EXPECT_EQ(scenes->selectedSceneId(), std::nullopt);
    EXPECT_EQ(scenes->editor(), nullptr);
    EXPECT_EQ(highlightedId(), std::nullopt);
}

// A second tap on the selected row asks nothing; another row asks the editor's question, and
// Cancel keeps the scene and its changes.
TEST_F(ScenesPageTest, SelectingGoesThroughTheEditorsQuestion)
{
    const Scene intro = store(QStringLiteral("Intro"));
    const Scene chorus = store(QStringLiteral("Chorus"));
    open();
    clickRow(scenesPageKey(intro.id()));
    SceneEditor *editor = editorOf(intro.id());
    edit(editor, QStringLiteral("Intro, louder"));
    EXPECT_EQ(scenes->unsavedScene()->name(), QStringLiteral("Intro, louder"));
    // The unsaved copy shows both through the page and through the published edited scene.
    EXPECT_EQ(editedScene().value()->name(), QStringLiteral("Intro, louder"));

    // A second tap on intro opens no dialog and keeps the same editor with its changes.
    clickRow(scenesPageKey(intro.id()));
    test::deliverPostedEvents();
    EXPECT_EQ(window->openDialog(), nullptr);
    EXPECT_EQ(scenes->editor(), editor);
    EXPECT_TRUE(scenes->unsavedScene().has_value());

    clickRow(scenesPageKey(chorus.id()));
    window->clickDialogButton(QStringLiteral("Cancel"));
    window->waitForNoDialog();
    EXPECT_EQ(scenes->selectedSceneId(), intro.id());
    EXPECT_EQ(editor->session()->workingCopy().name(), QStringLiteral("Intro, louder"));

    clickRow(scenesPageKey(chorus.id()));
    // Don't Save moves to chorus and drops the unsaved copy; the stored intro keeps its old name.
    window->clickDialogButton(QStringLiteral("Don't Save"));
    editorOf(chorus.id());
    EXPECT_EQ(scenes->unsavedScene(), std::nullopt);
    EXPECT_EQ(test::await(Scene::read(intro.id())).name(), QStringLiteral("Intro"));
}

// A note bound to a scene activates it in the engine; the page learns of it from the engine's
// event alone, and the selection stays.
TEST_F(ScenesPageTest, AMidiNoteMovesTheActiveMarkAndNotTheSelection)
{
    const Scene intro = store(QStringLiteral("Intro"));
    const Scene chorus = store(QStringLiteral("Chorus"));
    test::await(Scene::activateById(intro.id()));
    // The binding maps this note to activating chorus, while intro is active when the page opens.
    test::await(
        MidiBinding(MidiEvent(scenesPageKeyboard, 0, 67), MidiAction_ActivateScene(chorus.id()))
            .add());
    open();
    editorOf(intro.id());

    test::EngineControls::get().midiSendNote("Virtual Keyboard", "virtual-keyboard", 0, 67);
    test::waitUntil([&] { return scenes->activeSceneId() == chorus.id(); });
    // Only the active mark moves: intro stays selected and highlighted, chorus takes the active
    // colour and intro the other.
    EXPECT_EQ(scenes->selectedSceneId(), intro.id());
    EXPECT_EQ(highlightedId(), scenesPageKey(intro.id()));
    EXPECT_EQ(playColor(chorus.id()), QColor::fromRgb(0x64, 0xFF, 0x64));
    EXPECT_EQ(playColor(intro.id()), QColor::fromRgba(0x44FFFFFF));
}

// Play on the selected scene with unsaved changes makes it active and runs the unsaved
// version; from then on every change runs at once. The stored scene stays as it was.
TEST_F(ScenesPageTest, PlayOnTheSelectedDirtySceneRunsItsUnsavedVersion)
{
    const Scene intro = store(QStringLiteral("Intro"));
    const Scene chorus = store(QStringLiteral("Chorus"));
    test::await(Scene::activateById(chorus.id()));
    open();
    clickRow(scenesPageKey(intro.id()));
    SceneEditor *editor = editorOf(intro.id());
    test::LogCapture log;
    edit(editor, QStringLiteral("Intro, unsaved"));
    test::deliverPostedEvents();
    // Intro is not active yet, so its edit runs nothing.
    EXPECT_FALSE(log.contains(Level::INFO, QStringLiteral("running scene"))) << "not active";

    clickPlay(intro.id());
    test::waitUntil([&] { return scenes->activeSceneId() == intro.id(); });
    // %1 is filled with the id now, leaving %2 for the scene name in each check, as in
    // running.arg("Intro, unsaved").
    const QString running = QStringLiteral("running scene %1 (%2)").arg(intro.id());
    test::waitUntil([&] { return log.contains(Level::INFO, running.arg("Intro, unsaved")); });
    EXPECT_EQ(scenes->selectedSceneId(), intro.id());
    // No question is asked, since play is on the selected scene itself.
    EXPECT_EQ(window->openDialog(), nullptr);

    edit(editor, QStringLiteral("Intro, live"));
    test::waitUntil([&] { return log.contains(Level::INFO, running.arg("Intro, live")); });
    // The live runs never reach the store: the stored scene is still named Intro.
    EXPECT_EQ(test::await(Scene::read(intro.id())).name(), QStringLiteral("Intro"));

    // Play on the active scene does nothing.
    const qsizetype records = log.records.size();
    clickPlay(intro.id());
    test::awaitPostedReplies();
    test::deliverPostedEvents();
    // Each record logged after the second play is checked; none may mention a scene.
    for (qsizetype i = records; i < log.records.size(); ++i)
        EXPECT_FALSE(log.records[i].message.contains(QStringLiteral("scene")))
            << log.records[i].message.toStdString();
}

TEST_F(ScenesPageTest, PlayOnAnotherSceneActivatesItThenSelectsIt)
{
    const Scene intro = store(QStringLiteral("Intro"));
    const Scene chorus = store(QStringLiteral("Chorus"));
    open();
    clickRow(scenesPageKey(intro.id()));
    edit(editorOf(intro.id()), QStringLiteral("Intro, unsaved"));

    // Cancel in the editor's question: the scene is active, the selection stays.
    clickPlay(chorus.id());
    window->clickDialogButton(QStringLiteral("Cancel"));
    window->waitForNoDialog();
    test::waitUntil([&] { return scenes->activeSceneId() == chorus.id(); });
    EXPECT_EQ(scenes->selectedSceneId(), intro.id());

    // Intro is made active again through the engine so the next play on chorus is a fresh
    // activation; intro is still dirty, so the question comes again.
    test::await(Scene::activateById(intro.id()));
    test::waitUntil([&] { return scenes->activeSceneId() == intro.id(); });
    clickPlay(chorus.id());
    // Don't Save lets the selection follow the activation to chorus.
    window->clickDialogButton(QStringLiteral("Don't Save"));
    editorOf(chorus.id());
    EXPECT_EQ(scenes->activeSceneId(), chorus.id());
}

// The user confirmed the delete: no question asked afterwards may write the scene back,
// whatever it is answered.
TEST_F(ScenesPageTest, DeletingTheSelectedDirtySceneWritesNothingBack)
{
    const Scene intro = store(QStringLiteral("Intro"));
    const Scene chorus = store(QStringLiteral("Chorus"));
    open();
    clickRow(scenesPageKey(chorus.id()));
    edit(editorOf(chorus.id()), QStringLiteral("Chorus, unsaved"));

    chooseAction(scenesPageKey(chorus.id()), QStringLiteral("Delete"));
    EXPECT_TRUE(visibleDialogText().contains(QStringLiteral("Delete Scene?")));
    // The confirmation is held by QPointer because it may be deleted once answered.
    const QPointer<AppDialog> alert = window->openDialog();
    window->clickDialogButton(QStringLiteral("Delete"));
    test::waitUntil([&] { return !alert || !alert->isVisible(); });
    // Any question the page asks now is answered Save.
    test::waitUntil([&] {
        return window->openDialog() != nullptr
            || (scenes->selectedSceneId() == intro.id() && scenes->editor());
    });
    // The question may or may not come, so the wait above accepts either an open dialog or intro
    // selected with an editor.
    if (window->openDialog())
        window->clickDialogButton(QStringLiteral("Save"));
    editorOf(intro.id());
    // With chorus deleted, the menu holds no save callback.
    EXPECT_FALSE(window->menu()->hasSaveCallback());
    // Leaving the page is requested too, and any question then is again answered Save.
    const auto leave = window->requestNavigation();
    test::waitUntil([&] { return leave->answered || window->openDialog(); });
    if (window->openDialog())
        window->clickDialogButton(QStringLiteral("Save"));
    test::waitUntil([&] { return leave->answered; });
    test::awaitPostedReplies();
    // Only intro remains, in the store and in the list, so no Save wrote chorus back.
    EXPECT_EQ(storedIds(), QList<qint64>{intro.id()});
    EXPECT_EQ(rowNames(), QStringList{"Intro"});

    // The last scene goes: nothing is selected.
    chooseAction(scenesPageKey(intro.id()), QStringLiteral("Delete"));
    window->clickDialogButton(QStringLiteral("Delete"));
    test::waitUntil([&] { return scenes->scenes().isEmpty() && !scenes->editor(); });
    EXPECT_EQ(scenes->selectedSceneId(), std::nullopt);
    // With no scene left the page publishes no edited scene.
    EXPECT_EQ(editedScene().value(), std::nullopt);
}

TEST_F(ScenesPageTest, DeletingAnotherSceneKeepsTheSelection)
{
    const Scene intro = store(QStringLiteral("Intro"));
    const Scene chorus = store(QStringLiteral("Chorus"));
    open();
    clickRow(scenesPageKey(chorus.id()));
    SceneEditor *editor = editorOf(chorus.id());
    chooseAction(scenesPageKey(intro.id()), QStringLiteral("Delete"));
    window->clickDialogButton(QStringLiteral("Delete"));
    window->waitForNoDialog();
    waitForRows(1);
    // Deleting an unselected scene keeps the very same editor object.
    EXPECT_EQ(scenes->selectedSceneId(), chorus.id());
    EXPECT_EQ(scenes->editor(), editor);
}

// Drags the first row below the last as a hand does.
void scenesPageDragFirstToLast(QWidget *top, const QList<AppListTile *> &rows)
{
    // The drag starts at the centre of the first row's text, in window coordinates, and ends the
    // distance between the first and last rows' tops further down.
    const QPoint start = rows.first()->text()->mapTo(top, rows.first()->text()->rect().center());
    const QPoint end = start + QPoint(0, rows.last()->y() - rows.first()->y());
    QWindow *handle = top->windowHandle();
    QTest::mouseMove(handle, start);
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    // A 15-pixel move starts the drag before the jump to the end.
    QTest::mouseMove(handle, start + QPoint(0, 15));
    QTest::mouseMove(handle, end);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, end);
}

// Dragging the first of three scenes below the last stores every id once, in the new order.
TEST_F(ScenesPageTest, ReorderStoresEveryIdOnceInTheNewOrder)
{
    const Scene intro = store(QStringLiteral("Intro"));
    const Scene verse = store(QStringLiteral("Verse"));
    const Scene chorus = store(QStringLiteral("Chorus"));
    open();
    clickRow(scenesPageKey(verse.id()));
    editorOf(verse.id());

    scenesPageDragFirstToLast(window->window(), scenes->sceneList()->rows());

    // The page shows the new order at once; the store catches up afterwards.
    EXPECT_EQ(rowNames(), (QStringList{"Verse", "Chorus", "Intro"}));
    test::waitUntil([&] { return storedIds().first() == verse.id(); });
    // Each id appears once: intro moved from first to last, and verse stays selected and
    // highlighted.
    EXPECT_EQ(storedIds(), (QList<qint64>{verse.id(), chorus.id(), intro.id()}));
    EXPECT_EQ(scenes->selectedSceneId(), verse.id());
    EXPECT_EQ(highlightedId(), scenesPageKey(verse.id()));
}

// A reorder the engine refuses is logged and the rows go back to the stored order.
TEST_F(ScenesPageTest, ARefusedReorderShowsTheStoredOrderAgain)
{
    const Scene intro = store(QStringLiteral("Intro"));
    const Scene verse = store(QStringLiteral("Verse"));
    store(QStringLiteral("Chorus"));
    open();
    clickRow(scenesPageKey(verse.id()));
    editorOf(verse.id());
    test::LogCapture log;
    // The reorder call is scripted to fail.
    test::scriptReply("scene__scene_reorder", R"([1, "disk full"])");

    scenesPageDragFirstToLast(window->window(), scenes->sceneList()->rows());

    test::waitUntil([&] {
        return log.contains(Level::WARNING, QStringLiteral("Could not reorder the scenes"));
    });
    // The rows return to the stored order, and the store keeps intro first.
    test::waitUntil([&] { return rowNames() == QStringList({"Intro", "Verse", "Chorus"}); });
    EXPECT_EQ(storedIds().first(), intro.id());
}

TEST_F(ScenesPageTest, RenameKeepsTheEditorsUnsavedChanges)
{
    const Scene intro = store(QStringLiteral("Intro"));
    open();
    clickRow(scenesPageKey(intro.id()));
    SceneEditor *editor = editorOf(intro.id());
    const EffectColorScheme warmer = EffectColorScheme::create();
    // An unsaved colour scheme change, made before the rename.
    editor->session()->edit(editor->session()->workingCopy().copyWith({.colorScheme = warmer}));

    chooseAction(scenesPageKey(intro.id()), QStringLiteral("Rename"));
    EXPECT_TRUE(visibleDialogText().contains(QStringLiteral("Rename Scene")));
    enterName(QStringLiteral("Opening"), QStringLiteral("Rename"));
    test::waitUntil([&] { return rowNames() == QStringList{"Opening"}; });
    test::waitUntil([&] { return editor->titlePane()->nameLabel()->text() == "Opening"; });
    EXPECT_EQ(scenes->editor(), editor);
    // The rename reaches the list and the title but leaves the editor dirty with its scheme
    // change.
    EXPECT_TRUE(editor->session()->isDirty());
    EXPECT_EQ(editor->session()->workingCopy().colorScheme(), warmer);

    editor->session()->save();
    test::waitUntil([&] { return !editor->session()->isDirty(); });
    // Saving then writes both the new name and the scheme, and the page's selected scene matches
    // what is stored.
    const Scene saved = test::await(Scene::read(intro.id()));
    EXPECT_EQ(saved.name(), QStringLiteral("Opening"));
    EXPECT_EQ(saved.colorScheme(), warmer);
    EXPECT_EQ(scenes->selectedScene(), saved);
    EXPECT_EQ(scenes->unsavedScene(), std::nullopt);
}

TEST_F(ScenesPageTest, DuplicateListsAndSelectsTheCopy)
{
    const Scene intro = store(QStringLiteral("Intro"));
    open();
    chooseAction(scenesPageKey(intro.id()), QStringLiteral("Duplicate"));
    enterName(QStringLiteral("Intro again"), QStringLiteral("Duplicate"));
    waitForRows(2);
    EXPECT_EQ(rowNames(), (QStringList{"Intro", "Intro again"}));
    // The copy is the last stored id and differs from intro's.
    const qint64 copy = storedIds().last();
    EXPECT_NE(copy, intro.id());
    SceneEditor *editor = editorOf(copy);
    EXPECT_EQ(editor->titlePane()->nameLabel()->text(), QStringLiteral("Intro again"));
    EXPECT_EQ(highlightedId(), scenesPageKey(copy));
}

// The copy is stored before the engine takes it up: when that fails, the failure is logged and
// the list still shows the copy the engine keeps.
TEST_F(ScenesPageTest, ADuplicateTheEngineCannotTakeUpIsListedAndLogged)
{
    const Scene intro = store(QStringLiteral("Intro"));
    open();
    test::LogCapture log;
    // The engine's load of the copy is scripted to fail after the copy is stored.
    test::scriptReply("scene__scene_load", R"([1, "engine busy"])");
    chooseAction(scenesPageKey(intro.id()), QStringLiteral("Duplicate"));
    enterName(QStringLiteral("Intro again"), QStringLiteral("Duplicate"));
    test::waitUntil([&] {
        return log.contains(Level::WARNING, QStringLiteral("Could not duplicate the scene"));
    });
    waitForRows(2);
    EXPECT_EQ(rowNames(), (QStringList{"Intro", "Intro again"}));
}

// A scene deleted behind the page's back cannot be activated: the log says why.
TEST_F(ScenesPageTest, ActivatingASceneThatIsGoneIsLogged)
{
    const Scene gone = store(QStringLiteral("Gone"));
    open();
    // The scene is deleted straight from the store, so the page still lists it.
    test::await(gone.delete_());
    test::LogCapture log;
    clickPlay(gone.id());
    test::waitUntil([&] {
        return log.contains(Level::WARNING,
                            QStringLiteral("Could not activate the scene %1").arg(gone.id()));
    });
    // The failed activation leaves no scene active.
    EXPECT_EQ(scenes->activeSceneId(), std::nullopt);
}

// A scene made in the create-scene dialog is listed and selected, through the open editor's
// question.
TEST_F(ScenesPageTest, CreatesASceneAndSelectsIt)
{
    // A colour scheme is stored so the dialog's scheme step has one to offer.
    test::storeColorScheme(QStringLiteral("Warm"), {});
    const Scene intro = store(QStringLiteral("Intro"));
    open();
    clickRow(scenesPageKey(intro.id()));
    edit(editorOf(intro.id()), QStringLiteral("Intro, unsaved"));

    test::PageWindow::click(scenes->sceneList()->addButton());
    auto *dialog = window->waitForDialog()->findChild<CreateSceneDialog *>();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->nameBox()->editor(), QStringLiteral("Finale"));
    QTest::keyClick(dialog->nameBox()->editor(), Qt::Key_Return);
    test::waitUntil([&] { return dialog->colorSchemeNextButton()->isEnabled(); });
    test::PageWindow::click(dialog->colorSchemeNextButton());
    window->clickDialogButton(QStringLiteral("Create"));
    // The editor's question for the dirty intro comes as a dialog that holds no CreateSceneDialog.
    test::waitUntil([&] {
        return window->openDialog() && !window->openDialog()->findChild<CreateSceneDialog *>();
    });
    window->clickDialogButton(QStringLiteral("Don't Save"));
    waitForRows(2);
    // The new scene is stored last and becomes the selection.
    const qint64 created = storedIds().last();
    EXPECT_EQ(rowNames(), (QStringList{"Intro", "Finale"}));
    EXPECT_EQ(editorOf(created)->titlePane()->nameLabel()->text(), QStringLiteral("Finale"));
    EXPECT_EQ(highlightedId(), scenesPageKey(created));
}

// Every live preview of the page and its subscription to the engine's events go with it.
TEST_F(ScenesPageTest, LeavingThePageReleasesItsPreviews)
{
    // Counted first, so the checks are relative to whatever is live already.
    const qint64 handlesBefore = test::sceneEditorLiveHandles();
    const Scene live = test::storeScene(
        QStringLiteral("Live"),
        {{test::storeFixture(QStringLiteral("Left")), test::sceneMix(QStringLiteral("Wash"))},
         {test::storeFixture(QStringLiteral("Right")), test::sceneMix(QStringLiteral("Chase"))}});
    test::await(Scene::activateById(live.id()));
    open();
    SceneEditor *editor = editorOf(live.id());
    test::waitUntil([&] {
        return editor->scenePreview()
            && editor->scenePreview()->findChildren<PreviewFixture *>().size() == 2;
    });
    // Two fixtures in the previewed scene give at least two more live handles.
    test::waitUntil([&] { return test::sceneEditorLiveHandles() >= handlesBefore + 2; });

    window.reset();
    // Destroying the window must bring the count back exactly to where it started.
    test::waitUntil([&] { return test::sceneEditorLiveHandles() == handlesBefore; });
    EXPECT_EQ(editedScene().value(), std::nullopt);
}

} // namespace
