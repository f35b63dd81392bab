/*
 * The page turns the scene list's callbacks into engine calls, keeps its own copy of the scenes,
 * the selection, the editor's unsaved version, the fixtures and the active id, and pushes that
 * state out again through updateList and updateEditor. Engine work runs as detached tasks through
 * run, which logs a failure under the given message. After an await, the coroutines check a
 * QPointer to the page before touching members, because the page can be destroyed while a call is
 * pending. Selection goes through selectScene, which asks navigation whether the editor may be
 * left, then through loadScene, which drops its result if a later selection has moved
 * m_selectionRequests on. No editor is built until start has read the fixtures and the active
 * scene; until then the progress ring stands in the editor area.
 */
#include "pages/scenes/scenes.h"

#include "app_services/app_events.h"
#include "app_services/app_navigation.h"
#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "data/edited_scene.h"
#include "data/fixture_extra.h"
#include "l10n/app_localizations.h"
#include "pages/library/library_list_page.h"
#include "pages/scenes/create_scene_dialog.h"
#include "pages/scenes/scene_list.h"
#include "widgets/app_progress_ring.h"
#include "widgets/page_container.h"

#include <QSplitter>
#include <QVBoxLayout>

#include <exception>

namespace {

const Logger &scenesLog()
{
    return Logger::get(QStringLiteral("kelvora.scenes"));
}

} // namespace

Scenes::Scenes(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Reorder, select and activate start detached tasks directly. Create, rename, duplicate and
    // delete first open a dialog through their own methods.
    m_sceneList = new SceneList({
        .onReorder =
            [this](int oldIndex, int newIndex) {
                run(reorderScenes(oldIndex, newIndex),
                    QStringLiteral("Could not reorder the scenes"));
            },
        .onCreate = [this] { createScene(); },
        .onRename = [this](qint64 id) { renameScene(id); },
        .onDuplicate = [this](qint64 id) { duplicateScene(id); },
        .onDelete = [this](qint64 id) { deleteScene(id); },
        .onSelect
        = [this](qint64 id) { run(selectScene(id), QStringLiteral("Could not select the scene")); },
        .onActivate =
            [this](qint64 id) {
                run(activateScene(id), QStringLiteral("Could not activate the scene %1").arg(id));
            },
    });
    m_sceneList->setMinimumWidth(listMinimum);

    auto *editorArea = new QWidget;
    m_editorArea = new QVBoxLayout(editorArea);
    m_editorArea->setContentsMargins(0, 0, 0, 0);
    m_progressRing = new AppProgressRing;
    m_editorArea->addWidget(m_progressRing, 0, Qt::AlignCenter);

    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_sceneList);
    m_splitter->addWidget(editorArea);
    // The editor takes the rest of the width.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({listSize, listSize});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageContainer(m_splitter));

    // The list is filled at once with the empty state, so it does not wait for any engine read.
    updateList();
    // These two reads run concurrently. refreshScenes fills the list, and start ends the loading
    // state.
    run(refreshScenes(), QStringLiteral("Could not list the scenes"));
    run(start(), QStringLiteral("Could not read the fixtures and the active scene"));
}

Scenes::~Scenes()
{
    // Clears the published edited scene so it does not outlive the page.
    editedScene().setValue(std::nullopt);
}

SceneEditor *Scenes::editor() const
{
    return m_editor;
}

AppProgressRing *Scenes::progressRing() const
{
    return m_progressRing;
}

void Scenes::run(QCoro::Task<> task, const QString &what)
{
    // Failures are logged here and never reach the caller, so callers cannot react to them.
    runDetached(std::move(task), scenesLog(), what);
}

QCoro::Task<> Scenes::start()
{
    QPointer<Scenes> self(this);
    // Fixtures are awaited first so that the fixture map is there when m_loaded becomes true.
    // Before that, refreshFixtures' own updateEditor call returns early.
    co_await refreshFixtures();
    const std::optional<qint64> active = co_await resultOf(Scene::activeSceneId());
    if (!self)
        co_return;
    if (active)
        run(selectScene(*active), QStringLiteral("Could not select the active scene"));
    m_activeSceneId = active;
    m_loaded = true;
    // Deleting through the QPointer makes it read null afterwards, so progressRing() returns null
    // once loaded.
    delete m_progressRing.data();
    updateList();
    // m_loaded is now true, so this call can build the editor if a selection has already loaded.
    updateEditor();
}

QCoro::Task<> Scenes::refreshScenes()
{
    QPointer<Scenes> self(this);
    QList<SceneItem> scenes = co_await resultOf(Scene::list());
    if (!self)
        co_return;
    // The new list replaces the old one whole. Rows that no longer exist disappear on the next
    // updateList.
    m_scenes = std::move(scenes);
    updateList();
}

QCoro::Task<> Scenes::refreshFixtures()
{
    QPointer<Scenes> self(this);
    FixtureMap fixtures = co_await resultOf(FixtureExtra::allMap());
    if (!self)
        co_return;
    // A shared, immutable map: the editor receives this pointer, and a refresh swaps in a new map
    // instead of changing the old one.
    m_fixtureMap = std::make_shared<const FixtureMap>(std::move(fixtures));
    updateEditor();
}

void Scenes::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The application events are found above the page, which is in its place once shown.
    if (!m_watcherStarted) {
        m_watcherStarted = true;
        initSceneEventWatcher();
    }
}

void Scenes::initSceneEventWatcher()
{
    try {
        // The subscription lives in a member. If AppEvents::of or listen throws, the failure is
        // logged and the page goes on without live activation updates.
        m_sceneEventSubscription = AppEvents::of(this)->listen(this, [this](const AppEvent &event) {
            if (event.is<AppEvent_SceneChanged>()) {
                // The selection stays; the active mark and the editor's live state follow.
                m_activeSceneId = event.as<AppEvent_SceneChanged>().field0();
                updateList();
                updateEditor();
            }
        });
    } catch (const std::exception &e) {
        scenesLog().warning(QStringLiteral("The scenes page cannot learn of scene activations"),
                            LogError::fromException(e));
    }
}

QCoro::Task<> Scenes::selectScene(std::optional<qint64> id)
{
    // Reselecting the current id returns at once without asking navigation. This includes clearing
    // an already empty selection.
    if (id == m_selectedSceneId)
        co_return;
    QPointer<Scenes> self(this);
    // A false answer leaves the selection and the editor as they are, and it does not advance the
    // request counter.
    const bool leave = co_await AppNavigation::requestNavigationFor(this);
    if (!self || !leave)
        co_return;
    // Worked case: select A (request 1), then B (request 2) before A's read returns. A's loadScene
    // then sees 1 != 2 and drops its result.
    const quint64 request = ++m_selectionRequests;
    // Clearing the selection needs no engine read. updateEditor deletes the editor because no
    // selected scene is left.
    if (!id) {
        m_selectedScene.reset();
        m_selectedSceneId.reset();
        m_unsavedScene.reset();
        updateList();
        updateEditor();
        editedScene().setValue(std::nullopt);
        co_return;
    }
    co_await loadScene(*id, request);
}

QCoro::Task<> Scenes::loadScene(qint64 id, quint64 request)
{
    QPointer<Scenes> self(this);
    const Scene scene = co_await resultOf(Scene::read(id));
    // A later selection, or a deletion, came first.
    if (!self || request != m_selectionRequests)
        co_return;
    // The selection changes only after a successful read, so a failed read keeps the previous
    // scene selected.
    m_selectedSceneId = id;
    m_selectedScene = scene;
    m_unsavedScene.reset();
    updateList();
    updateEditor();
    editedScene().setValue(scene);
}

QCoro::Task<> Scenes::activateScene(qint64 id)
{
    QPointer<Scenes> self(this);
    // The engine is asked directly, because m_activeSceneId follows only the scene-changed events.
    // An already active scene is not activated again and not selected.
    if (co_await resultOf(Scene::activeSceneId()) == id)
        co_return;
    if (!self)
        co_return;
    // An unsaved version can only belong to the selected scene, since every selection change
    // resets it. In that case the selection is left alone.
    if (m_unsavedScene && m_unsavedScene->id() == id) {
        co_await resultOf(Scene::activateById(id));
        // The lights show the editor's unsaved version, not the stored one.
        if (self && m_unsavedScene && m_unsavedScene->id() == id)
            co_await resultOf(m_unsavedScene->run());
        co_return;
    }
    // m_activeSceneId is not set here; the scene-changed event that follows the activation sets
    // it.
    co_await resultOf(Scene::activateById(id));
    if (self)
        co_await selectScene(id);
}

void Scenes::sceneUpdated(const Scene &scene, bool dirty)
{
    // A report of a scene that is no longer selected is late.
    if (scene.id() != m_selectedSceneId)
        return;
    // While the edited scene is the active one, each change is sent to the engine at once, saved
    // or not. The scene is taken by value so the coroutine frame keeps its own copy after this
    // method returns.
    if (m_selectedSceneId == m_activeSceneId)
        run(
            [](Scene live) -> QCoro::Task<> {
                co_await resultOf(live.run());
            }(scene),
            QStringLiteral("Could not run the changed scene"));
    if (dirty) {
        // A dirty report is kept as the unsaved version. The stored version stays, and the editor
        // is not pushed new values.
        m_unsavedScene = scene;
    } else {
        // A clean report means the scene was saved, so it becomes the stored version and the
        // editor is refreshed from it.
        m_unsavedScene.reset();
        m_selectedScene = scene;
        updateEditor();
    }
    editedScene().setValue(scene);
}

void Scenes::createScene()
{
    const QPointer<Scenes> self(this);
    // The dialog may finish after the page is gone, hence the QPointer. The list is refreshed
    // before the new scene is selected.
    showCreateSceneDialog(this, [self](const Scene &created) {
        if (!self)
            return;
        self->run(
            [](QPointer<Scenes> page, qint64 id) -> QCoro::Task<> {
                co_await page->refreshScenes();
                if (page)
                    page->run(page->selectScene(id), QStringLiteral("Could not select the scene"));
            }(self, created.id()),
            QStringLiteral("Could not list the scenes"));
    });
}

void Scenes::renameScene(qint64 id)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // The panel's prompt calls rename with the entered name; the last argument is the failure
    // message.
    m_sceneList->panel()->promptName(
        {.title = texts.rename() + u' ' + texts.scene(0),
         .submitLabel = texts.rename(),
         .placeholder = texts.enterANewSceneName()},
        [this, id](QString name) { return rename(id, std::move(name)); },
        QStringLiteral("Could not rename the scene"));
}

QCoro::Task<> Scenes::rename(qint64 id, QString name)
{
    QPointer<Scenes> self(this);
    const Scene stored = co_await resultOf(Scene::read(id));
    // Only the stored scene's name changes, so unsaved editor changes are never written by a
    // rename.
    const Scene renamed = stored.copyWith({.name = name});
    co_await resultOf(renamed.write());
    if (!self)
        co_return;
    // The list refresh is not awaited, so the editor update below does not wait for it.
    run(refreshScenes(), QStringLiteral("Could not list the scenes"));
    if (m_selectedSceneId == id) {
        // The editor takes the new name into its working copy and keeps its unsaved changes.
        m_selectedScene = renamed;
        updateEditor();
    }
}

void Scenes::duplicateScene(qint64 id)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_sceneList->panel()->promptName(
        {.title = QStringLiteral("Duplicate Scene"),
         .submitLabel = texts.duplicate(),
         .placeholder = texts.enterANewSceneNameForCopy()},
        [this, id](QString name) { return duplicate(id, std::move(name)); },
        QStringLiteral("Could not duplicate the scene"));
}

QCoro::Task<> Scenes::duplicate(qint64 id, QString name)
{
    QPointer<Scenes> self(this);
    const Scene stored = co_await resultOf(Scene::read(id));
    const Scene copy = co_await resultOf(stored.duplicate(name));
    co_await resultOf(copy.write());
    // The copy is already written when load runs. A load failure still refreshes the list and
    // rethrows, so the caller logs it.
    try {
        co_await resultOf(copy.load());
    } catch (...) {
        // The copy is stored even when the engine cannot take it up: the list shows it.
        if (self)
            run(refreshScenes(), QStringLiteral("Could not list the scenes"));
        throw;
    }
    if (!self)
        co_return;
    // The list is awaited first so that the copy's row exists before it is selected and shaded.
    co_await refreshScenes();
    if (self)
        run(selectScene(copy.id()), QStringLiteral("Could not select the scene"));
}

void Scenes::deleteScene(qint64 id)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_sceneList->panel()->confirm(
        {.title = texts.deleteLabel() + u' ' + texts.scene(0) + u'?',
         .confirmLabel = texts.deleteLabel(),
         .confirmStyle = AppButtonStyle::destructive,
         .text = texts.areYouSureYouWantToDeleteThisScene()},
        [this, id] { return remove(id); },
        QStringLiteral("Could not delete the scene"));
}

QCoro::Task<> Scenes::remove(qint64 id)
{
    QPointer<Scenes> self(this);
    const Scene stored = co_await resultOf(Scene::read(id));
    // The engine deletes first, so if this fails the selection and the editor stay untouched.
    co_await resultOf(stored.delete_());
    if (!self)
        co_return;
    // This is read only after the awaits, because the selection may have changed while the delete
    // was pending.
    const bool wasSelected = m_selectedSceneId == id;
    // The user has chosen to delete the scene: its editor goes at once, with its unsaved-changes
    // question and its Save, so that nothing asked from now on can write the scene back.
    if (wasSelected)
        dropSelection();
    co_await refreshScenes();
    if (!self || !wasSelected)
        co_return;
    // After the selected scene is deleted, the first remaining scene is selected. With none left,
    // the selection is already clear and selectScene returns at once.
    run(selectScene(m_scenes.isEmpty() ? std::nullopt : std::optional(m_scenes.first().id())),
        QStringLiteral("Could not select the scene"));
}

void Scenes::dropSelection()
{
    // Advancing the counter drops any read still pending, so a load started before the deletion
    // cannot bring the scene back.
    ++m_selectionRequests;
    m_selectedScene.reset();
    m_selectedSceneId.reset();
    m_unsavedScene.reset();
    // The editor is deleted unconditionally here; updateEditor would skip this step while m_loaded
    // is false.
    delete m_editor.data();
    updateList();
    updateEditor();
    editedScene().setValue(std::nullopt);
}

QCoro::Task<> Scenes::reorderScenes(int oldIndex, int newIndex)
{
    // Out-of-range indices are ignored. For example, with three scenes, move(0, 3) does nothing.
    if (oldIndex < 0 || oldIndex >= m_scenes.size() || newIndex < 0 || newIndex >= m_scenes.size())
        co_return;
    // The move is applied locally first so the row stays where it was dropped. Example: [A,B,C]
    // with move(0,2) becomes [B,C,A], and the engine receives ids B, C, A.
    m_scenes.move(oldIndex, newIndex);
    updateList();
    QList<qint64> ids;
    ids.reserve(m_scenes.size());
    for (const SceneItem &scene : std::as_const(m_scenes))
        ids.append(scene.id());
    const QPointer<Scenes> self(this);
    std::exception_ptr failure;
    try {
        co_await resultOf(Scene::reorder(ids));
    } catch (...) {
        failure = std::current_exception();
    }
    // The refresh restores the engine's order. The rethrow then lets run log the failure under the
    // reorder message.
    if (failure) {
        // The rows go back to the order the engine kept.
        if (self)
            self->run(self->refreshScenes(), QStringLiteral("Could not list the scenes"));
        std::rethrow_exception(failure);
    }
}

void Scenes::updateList()
{
    // The list always receives the whole state; nothing is sent as a change.
    m_sceneList->setValues(m_scenes, m_selectedSceneId, m_activeSceneId);
}

void Scenes::updateEditor()
{
    // Before start finishes, no editor is built or changed.
    if (!m_loaded)
        return;
    // A missing scene, id or fixture map removes the editor; deleting a null QPointer does
    // nothing.
    if (!m_selectedScene || !m_selectedSceneId || !m_fixtureMap) {
        delete m_editor.data();
        return;
    }
    // An existing editor is given new values in place rather than rebuilt.
    if (m_editor) {
        m_editor->setValues(*m_selectedSceneId, *m_selectedScene, m_activeSceneId, m_fixtureMap);
        return;
    }
    // The new editor reports every edit through sceneUpdated, which decides between unsaved and
    // saved.
    m_editor
        = new SceneEditor(*m_selectedSceneId,
                          *m_selectedScene,
                          m_activeSceneId,
                          m_fixtureMap,
                          [this](const Scene &scene, bool dirty) { sceneUpdated(scene, dirty); });
    m_editorArea->addWidget(m_editor);
}
