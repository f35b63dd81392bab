#pragma once

#include "pages/editing/editor_session.h"
#include "quor/api/fixture.h"
#include "quor/api/scene.h"
#include "quor/ordered_map.h"
#include "widgets/tool_panel_controller.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ColorSchemePane;
class EditorTitlePane;
class EffectMixPane;
class EffectMixSetup;
class FixturePane;
class PreviewFixture;
class QLabel;
class QVBoxLayout;
class ScenePreview;

using FixtureMap = quor::OrderedMap<QString, Fixture>;

// Edits one scene: its colour scheme, its fixtures and the effect mix of each fixture, beside a
// live preview of the whole scene or of the chosen fixture. Every edit and every save is
// reported to the page (a save as not dirty); an undo is not. "Don't Save" has the engine take
// the stored scene up again, so that it drops the unsaved version it was running.
class SceneEditor final : public QWidget
{
    Q_OBJECT

public:
    using OnSceneUpdated = std::function<void(const Scene &scene, bool dirty)>;

    static constexpr int editPaneWidth = 300;
    static constexpr int titleButtonGap = 4;
    static constexpr QMargins titlePaneMargin{8, 6, 8, 6};
    static constexpr QMargins colorSchemePaneMargin{8, 0, 8, 3};
    static constexpr QMargins effectMixPaneMargin{8, 3, 8, 3};
    static constexpr int infoBarTop = 8;
    static constexpr int infoBarPadding = 2;
    static constexpr qreal infoBarRadius = 4;
    static constexpr QRgb infoBarColor = 0xFF607D8B;
    // The load-effect-mix dialog's height, as a share of the window's.
    static constexpr double loadDialogHeight = 0.8;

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
    ColorSchemePane *colorSchemePane() const { return m_colorSchemePane; }
    FixturePane *fixturePane() const { return m_fixturePane; }
    // Null unless the chosen fixture has a mix.
    EffectMixPane *effectMixPane() const { return m_effectMixPane; }
    // The area that confines the floating panels.
    QWidget *previewArea() const { return m_previewArea; }
    QLabel *infoBar() const { return m_infoBar; }
    // What the preview area shows; each is null while another is shown.
    QLabel *addFixturesHint() const;
    ScenePreview *scenePreview() const;
    EffectMixSetup *effectMixSetup() const;
    PreviewFixture *fixturePreview() const;
    const std::optional<QString> &selectedFixtureId() const { return m_selectedFixtureId; }
    ToolPanelController &toolPanelController() { return m_toolPanelController; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class PreviewMode { addFixtures, scene, setup, fixture };

    QWidget *buildPreviewArea();
    QWidget *buildEditPane();
    QList<Fixture> sceneFixtures() const;
    void showWorkingCopy();
    void showEffectMixPane(const Scene &scene);
    void showPreview(const Scene &scene, const QList<Fixture> &fixtures);
    QWidget *buildPreview(PreviewMode mode, const Scene &scene);
    void updateInfoBar();

    void updateScene(const Scene &scene);
    void selectFixture(const std::optional<QString> &fixtureId);
    QCoro::Task<> addFixtures(QList<Fixture> fixtures);
    QCoro::Task<> removeFixture(Fixture fixture);
    QCoro::Task<> updateFixtureEffectMix(QString fixtureId, EffectMix mix, quint64 serial);
    QCoro::Task<> loadLibraryEffectMix(QString fixtureId, QString effectMixId, quint64 serial);
    void loadFixtureEffectMix(const QString &fixtureId);
    void runEdit(QCoro::Task<> task, const QString &what);

    qint64 m_sceneId;
    Scene m_scene;
    std::optional<qint64> m_activeSceneId;
    std::shared_ptr<const FixtureMap> m_fixtures;
    OnSceneUpdated m_onSceneUpdated;
    std::optional<QString> m_selectedFixtureId;
    // Counts the scenes shown: an engine answer for an earlier one changes nothing.
    quint64 m_sceneSerial = 0;
    ToolPanelController m_toolPanelController;
    EditorSession<Scene> *m_session;

    QWidget *m_previewArea = nullptr;
    QLabel *m_infoBar = nullptr;
    QVBoxLayout *m_previewColumn = nullptr;
    QWidget *m_preview = nullptr;
    PreviewMode m_previewMode = PreviewMode::addFixtures;
    std::optional<QString> m_previewFixtureId;

    QVBoxLayout *m_editColumn = nullptr;
    EditorTitlePane *m_titlePane = nullptr;
    ColorSchemePane *m_colorSchemePane = nullptr;
    FixturePane *m_fixturePane = nullptr;
    EffectMixPane *m_effectMixPane = nullptr;
    std::optional<QString> m_effectMixPaneFixtureId;
};
