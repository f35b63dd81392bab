#include "pages/scene_editor/scene_editor.h"

#include "core/logging/logger.h"
#include "pages/editing/editor_title_pane.h"

#include <QVBoxLayout>

namespace {

const Logger &sceneEditorLog()
{
    return Logger::get(QStringLiteral("kelvora.scene_editor"));
}

constexpr int sceneEditorTitleButtonGap = 4;

} // namespace

SceneEditor::SceneEditor(qint64 sceneId,
                         Scene scene,
                         std::optional<qint64> activeSceneId,
                         std::shared_ptr<const FixtureMap> fixtures,
                         OnSceneUpdated onSceneUpdated,
                         QWidget *parent)
    : QWidget(parent)
    , m_sceneId(sceneId)
    , m_scene(scene)
    , m_activeSceneId(activeSceneId)
    , m_fixtures(std::move(fixtures))
    , m_onSceneUpdated(std::move(onSceneUpdated))
    , m_session(new EditorSession<Scene>(
          this,
          std::move(scene),
          {.edited = [this](const Scene &edited) { m_onSceneUpdated(edited, true); },
           .saved =
               [this](const Scene &saved) {
                   m_onSceneUpdated(saved, false);
               }},
          sceneEditorLog()))
{
    m_titlePane = new EditorTitlePane(
        m_session, [this] { return m_session->workingCopy().name(); }, sceneEditorTitleButtonGap);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_titlePane);
    column->addStretch(1);
}

SceneEditor::~SceneEditor() = default;

void SceneEditor::setValues(qint64 sceneId,
                            const Scene &scene,
                            std::optional<qint64> activeSceneId,
                            std::shared_ptr<const FixtureMap> fixtures)
{
    m_sceneId = sceneId;
    m_activeSceneId = activeSceneId;
    m_fixtures = std::move(fixtures);
    const Scene previous = std::exchange(m_scene, scene);
    m_session->hostChanged(previous, scene);
}
