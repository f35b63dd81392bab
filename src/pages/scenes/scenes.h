#pragma once

#include "app_services/app_event_subscription.h"
#include "pages/scene_editor/scene_editor.h"
#include "quor/api/scene.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class AppProgressRing;
class QSplitter;
class QVBoxLayout;
class SceneList;

// The Scenes page: the scene list on the left and, on the right, the editor of the selected
// scene, in a split view. It owns the scene-level state (the scenes, the selection and the
// editor's unsaved version of it, every fixture, the active scene) and makes every scene-level
// engine call. The active scene is learnt only from the engine's scene-changed events, so that
// activations by MIDI bindings show as the page's own do. The scene being edited is published on
// `editedScene` while the page lives.
class Scenes final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int listSize = 200;
    static constexpr int listMinimum = 150;

    explicit Scenes(QWidget *parent = nullptr);
    ~Scenes() override;

    const QList<SceneItem> &scenes() const { return m_scenes; }
    const std::optional<Scene> &selectedScene() const { return m_selectedScene; }
    std::optional<qint64> selectedSceneId() const { return m_selectedSceneId; }
    const std::optional<Scene> &unsavedScene() const { return m_unsavedScene; }
    std::optional<qint64> activeSceneId() const { return m_activeSceneId; }
    bool isLoaded() const { return m_loaded; }

    SceneList *sceneList() const { return m_sceneList; }
    QSplitter *splitter() const { return m_splitter; }
    // Null while no scene is shown.
    SceneEditor *editor() const;
    // Null once loaded.
    AppProgressRing *progressRing() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> start();
    QCoro::Task<> refreshScenes();
    QCoro::Task<> refreshFixtures();
    void initSceneEventWatcher();
    QCoro::Task<> selectScene(std::optional<qint64> id);
    QCoro::Task<> loadScene(qint64 id, quint64 request);
    QCoro::Task<> activateScene(qint64 id);
    void sceneUpdated(const Scene &scene, bool dirty);
    void createScene();
    void renameScene(qint64 id);
    QCoro::Task<> rename(qint64 id, QString name);
    void duplicateScene(qint64 id);
    QCoro::Task<> duplicate(qint64 id, QString name);
    void deleteScene(qint64 id);
    QCoro::Task<> remove(qint64 id);
    QCoro::Task<> reorderScenes(int oldIndex, int newIndex);
    void dropSelection();
    void updateList();
    void updateEditor();
    void run(QCoro::Task<> task, const QString &what);

    QList<SceneItem> m_scenes;
    std::optional<Scene> m_selectedScene;
    std::optional<qint64> m_selectedSceneId;
    std::shared_ptr<const FixtureMap> m_fixtureMap;
    std::optional<Scene> m_unsavedScene;
    std::optional<qint64> m_activeSceneId;
    bool m_loaded = false;
    AppEventSubscription m_sceneEventSubscription;
    bool m_watcherStarted = false;
    // Counts the selections that passed the guard: a read that a later selection overtook is
    // dropped.
    quint64 m_selectionRequests = 0;

    QSplitter *m_splitter;
    SceneList *m_sceneList;
    QVBoxLayout *m_editorArea;
    QPointer<AppProgressRing> m_progressRing;
    QPointer<SceneEditor> m_editor;
};
