#pragma once

#include "pages/editing/editor_session.h"
#include "quor/api/fixture.h"
#include "quor/api/scene.h"
#include "quor/ordered_map.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class EditorTitlePane;

using FixtureMap = quor::OrderedMap<QString, Fixture>;

// Edits one scene: its fixtures, each fixture's effect mix, and its colour scheme. Every edit and
// every save is reported to the page (a save as not dirty); an undo is not.
class SceneEditor final : public QWidget
{
    Q_OBJECT

public:
    using OnSceneUpdated = std::function<void(const Scene &scene, bool dirty)>;

    SceneEditor(qint64 sceneId,
                Scene scene,
                std::optional<qint64> activeSceneId,
                std::shared_ptr<const FixtureMap> fixtures,
                OnSceneUpdated onSceneUpdated,
                QWidget *parent = nullptr);
    ~SceneEditor() override;

    // The page's new values: a new fixtures map object replaces the editor's; the same scene id
    // with another name takes the name into the working copy (unsaved changes kept); another
    // scene id starts afresh.
    void setValues(qint64 sceneId,
                   const Scene &scene,
                   std::optional<qint64> activeSceneId,
                   std::shared_ptr<const FixtureMap> fixtures);

    EditorSession<Scene> *session() const { return m_session; }
    EditorTitlePane *titlePane() const { return m_titlePane; }

private:
    qint64 m_sceneId;
    Scene m_scene;
    std::optional<qint64> m_activeSceneId;
    std::shared_ptr<const FixtureMap> m_fixtures;
    OnSceneUpdated m_onSceneUpdated;
    EditorSession<Scene> *m_session;
    EditorTitlePane *m_titlePane = nullptr;
};
