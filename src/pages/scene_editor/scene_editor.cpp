/*
 * Edits one scene through an EditorSession that holds the working copy, and lays out a preview
 * area beside a fixed-width edit pane. The edit pane holds the title, the colour scheme, the
 * fixture chooser and, for a chosen fixture that has an effect mix, an effect mix pane. Every
 * change goes through updateScene, and showWorkingCopy then brings each pane and the preview in
 * line with the working copy; the session's restore signal and setValues also call it. Edits that
 * run asynchronously capture m_sceneSerial when they start and are dropped if the editor has since
 * moved to another scene or been deleted. A pane or preview is replaced by discarding the old
 * widget after the current event and building a new one.
 */
#include "pages/scene_editor/scene_editor.h"

#include "core/detached_task.h"
#include "core/future_of_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/mixes/effect_mix_pane.h"
#include "pages/mixes/load_effect_mix_dialog.h"
#include "pages/scene_editor/color_scheme_pane.h"
#include "pages/scene_editor/effect_mix_setup.h"
#include "pages/scene_editor/fixture_pane.h"
#include "pages/scene_editor/scene_preview.h"
#include "widgets/preview_fixture.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const Logger &sceneEditorLog()
{
    return Logger::get(QStringLiteral("kelvora.scene_editor"));
}

// The bar above the preview: a note on a rounded background while it has text, nothing
// otherwise, at the same height either way.
class SceneInfoBar final : public QLabel
{
public:
    SceneInfoBar()
    {
        setTextFormat(Qt::PlainText);
        setMargin(SceneEditor::infoBarPadding);
        // The minimum is one text line plus padding on both sides, so clearing the text keeps the
        // height; a 16-pixel line with a padding of 6 gives 28.
        setMinimumHeight(fontMetrics().height() + 2 * SceneEditor::infoBarPadding);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The rounded background is painted only while there is text; the label paints its text
        // afterwards in either case.
        if (!text().isEmpty()) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(SceneEditor::infoBarColor));
            painter.drawRoundedRect(rect(), SceneEditor::infoBarRadius, SceneEditor::infoBarRadius);
        }
        QLabel::paintEvent(event);
    }
};

// Takes a widget out of the editor; it goes once the event that made the change has been
// handled, as that event may have come from inside it (a tap on a preview row).
void sceneEditorDiscard(QWidget *widget)
{
    if (!widget)
        return;
    // It is hidden and taken out of its parent's layout at once, so its replacement takes its
    // place during this event already.
    widget->hide();
    if (QWidget *parent = widget->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(widget);
    widget->deleteLater();
}

QCoro::Task<> sceneEditorLoadStored(Scene stored)
{
    // Only the load's outcome is awaited; its value is not used.
    co_await resultOf(stored.load());
}

// The engine takes the stored scene up again in place of the unsaved version it was running.
// The question waits for the read, so that a failed read keeps it open; the load is not
// awaited.
QCoro::Task<> sceneEditorReloadStored(qint64 sceneId)
{
    const Scene stored = co_await resultOf(Scene::read(sceneId));
    runDetached(sceneEditorLoadStored(stored),
                sceneEditorLog(),
                QStringLiteral("The stored scene %1 could not be loaded").arg(stored.id()));
}

} // namespace

// The session gets its own copy of the scene. Its edited and saved handlers report the working
// copy to the page, passing true for an edit and false for a save.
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
           .saved = [this](const Scene &saved) { m_onSceneUpdated(saved, false); },
           .discarded =
               [](const Scene &unsaved) {
                   // A discard gives the session a future for re-reading the stored scene by its
                   // id, so the session learns whether the read worked.
                   return futureOf(sceneEditorReloadStored(unsaved.id()));
               }},
          sceneEditorLog()))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The preview area takes all spare width, while the edit pane keeps its fixed width.
    row->addWidget(buildPreviewArea(), 1);
    row->addWidget(buildEditPane());

    connect(
        m_session, &EditorSessionBase::workingCopyRestored, this, &SceneEditor::showWorkingCopy);
    // Everything is filled in before the first show; after that, setValues, edits and restores
    // keep it current.
    updateInfoBar();
    showWorkingCopy();
}

SceneEditor::~SceneEditor()
{
    m_toolPanelController.hide();
}

void SceneEditor::setValues(qint64 sceneId,
                            const Scene &scene,
                            std::optional<qint64> activeSceneId,
                            std::shared_ptr<const FixtureMap> fixtures)
{
    m_fixtures = std::move(fixtures);
    m_activeSceneId = activeSceneId;
    // The scene being replaced is handed to the session together with the new one.
    const Scene previous = std::exchange(m_scene, scene);
    // A different scene id starts a new serial, so edits still running for the old scene are
    // dropped, and it clears the fixture choice.
    if (sceneId != m_sceneId) {
        m_sceneId = sceneId;
        ++m_sceneSerial;
        m_selectedFixtureId.reset();
        // The hiding is deferred by a zero timer until the current event has been handled.
        QTimer::singleShot(0, this, [this] { m_toolPanelController.hide(); });
    }
    updateInfoBar();
    // The session hears of the change before showWorkingCopy reads its working copy.
    m_session->hostChanged(previous, scene);
    showWorkingCopy();
}

QWidget *SceneEditor::buildPreviewArea()
{
    m_previewArea = new QWidget;
    m_infoBar = new SceneInfoBar;
    m_previewColumn = new QVBoxLayout(m_previewArea);
    // The info bar comes first; showPreview adds the preview below it.
    m_previewColumn->setContentsMargins(0, infoBarTop, 0, 0);
    m_previewColumn->setSpacing(0);
    m_previewColumn->addWidget(m_infoBar);
    return m_previewArea;
}

QWidget *SceneEditor::buildEditPane()
{
    auto *editPane = new QWidget;
    editPane->setFixedWidth(editPaneWidth);
    // The title is read from the working copy on each call, so it follows edits and restores.
    m_titlePane = new EditorTitlePane(
        m_session, [this] { return m_session->workingCopy().name(); }, titleButtonGap);
    m_titlePane->setContentsMargins(titlePaneMargin);
    // Each scheme change becomes a copy of the working copy with only its colour scheme replaced;
    // the preview area bounds the colour panels.
    m_colorSchemePane = new ColorSchemePane(
        m_session->workingCopy().colorScheme(),
        {this,
         [this](const EffectColorScheme &scheme) {
             updateScene(m_session->workingCopy().copyWith({.colorScheme = scheme}));
         }},
        m_previewArea,
        &m_toolPanelController,
        colorSchemePaneMargin);
    m_fixturePane = new FixturePane(
        [this](const std::optional<QString> &fixtureId) { selectFixture(fixtureId); },
        [this](const QList<Fixture> &fixtures) {
            // The additions run asynchronously, and a failure goes to the editor's log with the
            // given text.
            runEdit(addFixtures(fixtures), QStringLiteral("The fixtures could not be added"));
        },
        [this](const Fixture &fixture) {
            runEdit(removeFixture(fixture),
                    QStringLiteral("The fixture %1 could not be removed").arg(fixture.id()));
        });

    m_editColumn = new QVBoxLayout(editPane);
    m_editColumn->setContentsMargins(0, 0, 0, 0);
    m_editColumn->setSpacing(0);
    m_editColumn->addWidget(m_titlePane);
    m_editColumn->addWidget(m_colorSchemePane);
    m_editColumn->addWidget(m_fixturePane);
    // The closing stretch is replaced by an effect mix pane while one is shown and put back when
    // the pane goes.
    m_editColumn->addStretch(1);
    return editPane;
}

// The working copy's fixtures that are stored, by name, ties by id.
QList<Fixture> SceneEditor::sceneFixtures() const
{
    QList<Fixture> fixtures;
    // Without a fixture map the list is empty, even when the scene has fixtures.
    if (!m_fixtures)
        return fixtures;
    for (const auto &[fixtureId, state] : m_session->workingCopy().fixtures()) {
        // Scene fixtures that are missing from the map are skipped.
        if (const Fixture *fixture = m_fixtures->find(fixtureId))
            fixtures.append(*fixture);
    }
    // Fixtures named B with id 1, A with id 3 and A with id 2 come out as A/2, A/3, B/1.
    std::sort(fixtures.begin(), fixtures.end(), [](const Fixture &a, const Fixture &b) {
        return a.name() != b.name() ? a.name() < b.name() : a.id() < b.id();
    });
    return fixtures;
}

void SceneEditor::showWorkingCopy()
{
    const Scene &scene = m_session->workingCopy();
    // An undone addition takes its fixture out of the scene, and the choice of it with it.
    if (m_selectedFixtureId && !scene.fixtures().contains(*m_selectedFixtureId))
        m_selectedFixtureId.reset();
    // The fixture choice is checked first, so every pane below is given the same choice.
    const QList<Fixture> fixtures = sceneFixtures();
    // Each pane gets the whole state; FixturePane skips its rebuild when nothing it shows has
    // changed.
    m_colorSchemePane->setColorScheme(scene.colorScheme());
    m_fixturePane->setFixtures(fixtures, m_selectedFixtureId);
    showEffectMixPane(scene);
    showPreview(scene, fixtures);
}

void SceneEditor::showEffectMixPane(const Scene &scene)
{
    // A pane is shown only for a chosen fixture that has an effect mix in the scene.
    const EffectMix *mix
        = m_selectedFixtureId ? scene.effectMixes().find(*m_selectedFixtureId) : nullptr;
    // The same fixture keeps its pane and just gets new values; another fixture gets a new pane,
    // because the pane's callback captures the fixture id.
    if (mix && m_effectMixPane && m_effectMixPaneFixtureId == m_selectedFixtureId) {
        m_effectMixPane->setColorScheme(scene.colorScheme());
        m_effectMixPane->setEffectMix(*mix);
        return;
    }
    if (m_effectMixPane) {
        sceneEditorDiscard(m_effectMixPane);
        m_effectMixPane = nullptr;
        m_effectMixPaneFixtureId.reset();
        // The stretch goes back where the pane was, so the column again ends with it.
        m_editColumn->addStretch(1);
    }
    if (!mix)
        return;
    // The id is copied so the callback keeps this fixture even after the choice changes.
    const QString fixtureId = *m_selectedFixtureId;
    m_effectMixPane = new EffectMixPane(
        scene.colorScheme(),
        *mix,
        {this,
         [this, fixtureId](const EffectMix &changed) {
             // m_sceneSerial is read when the change arrives, not when the pane was built.
             runEdit(updateFixtureEffectMix(fixtureId, changed, m_sceneSerial),
                     QStringLiteral("The effect mix of fixture %1 could not be changed")
                         .arg(fixtureId));
         }},
        &m_toolPanelController,
        m_previewArea,
        true,
        effectMixPaneMargin);
    m_effectMixPaneFixtureId = fixtureId;
    // The pane takes the stretch's place and the height below the fixture pane.
    delete m_editColumn->takeAt(m_editColumn->count() - 1);
    m_editColumn->addWidget(m_effectMixPane, 1);
}

void SceneEditor::showPreview(const Scene &scene, const QList<Fixture> &fixtures)
{
    // With no fixture chosen, an empty scene gives addFixtures and any other scene gives scene. A
    // chosen fixture without an effect mix gives setup, and one with a mix gives fixture.
    PreviewMode mode = PreviewMode::fixture;
    if (!m_selectedFixtureId)
        mode = scene.fixtures().isEmpty() ? PreviewMode::addFixtures : PreviewMode::scene;
    else if (!scene.effectMixes().contains(*m_selectedFixtureId))
        mode = PreviewMode::setup;

    // A new preview is built only when there is none yet or the mode or fixture has changed;
    // otherwise the present one gets the new values.
    if (!m_preview || mode != m_previewMode || m_selectedFixtureId != m_previewFixtureId) {
        sceneEditorDiscard(m_preview);
        m_previewMode = mode;
        m_previewFixtureId = m_selectedFixtureId;
        m_preview = buildPreview(mode, scene);
        // It goes below the info bar and takes all spare height.
        m_previewColumn->addWidget(m_preview, 1);
    }
    // The casts match the mode, which always records what buildPreview made. Fixture mode is
    // chosen only when the scene has a mix for the fixture, so the find there returns a mix.
    if (mode == PreviewMode::scene)
        static_cast<ScenePreview *>(m_preview)->setValues(scene, fixtures);
    else if (mode == PreviewMode::fixture)
        fixturePreview()->setContent(
            {.colorScheme = scene.colorScheme(),
             .effectMix = *scene.effectMixes().find(*m_selectedFixtureId)});
}

QWidget *SceneEditor::buildPreview(PreviewMode mode, const Scene &scene)
{
    switch (mode) {
    case PreviewMode::addFixtures: {
        // English in every language.
        auto *hint = new QLabel(QStringLiteral("Add fixtures."));
        hint->setAlignment(Qt::AlignCenter);
        return hint;
    }
    case PreviewMode::scene:
        return new ScenePreview(
            [this](const QString &fixtureId) { selectFixture(fixtureId); },
            [this](const QString &fixtureId) { loadFixtureEffectMix(fixtureId); });
    case PreviewMode::setup: {
        const QString fixtureId = *m_selectedFixtureId;
        return new EffectMixSetup({this, [this, fixtureId](const EffectMix &mix) {
                                       runEdit(
                                           updateFixtureEffectMix(fixtureId, mix, m_sceneSerial),
                                           QStringLiteral("The effect mix of fixture %1 could "
                                                          "not be set")
                                               .arg(fixtureId));
                                   }});
    }
    case PreviewMode::fixture:
        // Fixture mode leaves the switch and gets the centred preview built below.
        break;
    }
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    // The stretches on both sides keep the preview centred vertically.
    column->addStretch(1);
    auto *preview
        = new PreviewFixture({.colorScheme = scene.colorScheme(),
                              .effectMix = *scene.effectMixes().find(*m_selectedFixtureId)});
    // The editor watches presses on the preview so it can hide the tool panels (see eventFilter).
    preview->installEventFilter(this);
    column->addWidget(preview);
    column->addStretch(1);
    return box;
}

QLabel *SceneEditor::addFixturesHint() const
{
    // Each of these accessors returns null unless the current mode built that kind of widget.
    return m_previewMode == PreviewMode::addFixtures ? static_cast<QLabel *>(m_preview) : nullptr;
}

ScenePreview *SceneEditor::scenePreview() const
{
    return m_previewMode == PreviewMode::scene ? static_cast<ScenePreview *>(m_preview) : nullptr;
}

EffectMixSetup *SceneEditor::effectMixSetup() const
{
    return m_previewMode == PreviewMode::setup ? static_cast<EffectMixSetup *>(m_preview) : nullptr;
}

PreviewFixture *SceneEditor::fixturePreview() const
{
    // In fixture mode the PreviewFixture is a direct child of the box that buildPreview made.
    return m_previewMode == PreviewMode::fixture && m_preview
        ? m_preview->findChild<PreviewFixture *>(QString(), Qt::FindDirectChildrenOnly)
        : nullptr;
}

// With no active scene, the optional never equals the id, so the note shows.
void SceneEditor::updateInfoBar()
{
    // English in every language.
    m_infoBar->setText(m_activeSceneId == m_sceneId
                           ? QString()
                           : QStringLiteral("Scene is not live, activate it to make it live."));
}

// The one mutation path: one undo step, reported to the page, which runs it when live.
void SceneEditor::updateScene(const Scene &scene)
{
    // The session records the edit as one step and reports it; the panes are refreshed afterwards.
    m_session->edit(scene);
    showWorkingCopy();
}

void SceneEditor::selectFixture(const std::optional<QString> &fixtureId)
{
    // Passing nullopt selects all fixtures.
    m_selectedFixtureId = fixtureId;
    showWorkingCopy();
}

// Several fixtures are one change, added in the given order, each to the scene the previous
// addition gave.
QCoro::Task<> SceneEditor::addFixtures(QList<Fixture> fixtures)
{
    const QPointer<SceneEditor> self(this);
    // The serial is read before the first await, so a switch to another scene during the additions
    // drops the whole result.
    const quint64 serial = m_sceneSerial;
    Scene scene = m_session->workingCopy();
    // If any addition fails, the coroutine ends here and none of the additions is applied.
    for (const Fixture &fixture : std::as_const(fixtures))
        scene = co_await resultOf(scene.addFixture(fixture.id()));
    if (!self || m_sceneSerial != serial)
        co_return;
    updateScene(scene);
}

QCoro::Task<> SceneEditor::removeFixture(Fixture fixture)
{
    const QPointer<SceneEditor> self(this);
    const quint64 serial = m_sceneSerial;
    const Scene scene = co_await resultOf(m_session->workingCopy().removeFixture(fixture.id()));
    if (!self || m_sceneSerial != serial)
        co_return;
    // Removing the chosen fixture falls back to all fixtures.
    if (m_selectedFixtureId == fixture.id())
        m_selectedFixtureId.reset();
    updateScene(scene);
}

QCoro::Task<> SceneEditor::updateFixtureEffectMix(QString fixtureId, EffectMix mix, quint64 serial)
{
    const QPointer<SceneEditor> self(this);
    // The serial is also checked before the request, so a change meant for an old scene is never
    // sent.
    if (m_sceneSerial != serial)
        co_return;
    const Scene scene
        = co_await resultOf(m_session->workingCopy().updateFixtureEffectMix(fixtureId, mix));
    // Dropped for another scene, and for a fixture taken out of the scene meanwhile, which the
    // answer would bring back.
    if (!self || m_sceneSerial != serial
        || !m_session->workingCopy().fixtures().contains(fixtureId))
        co_return;
    updateScene(scene);
}

QCoro::Task<>
SceneEditor::loadLibraryEffectMix(QString fixtureId, QString effectMixId, quint64 serial)
{
    const QPointer<SceneEditor> self(this);
    const EffectMix stored = co_await resultOf(EffectMix::read(effectMixId));
    // After the read, the update runs inside this task, with the serial that was taken when the
    // dialog opened.
    if (!self)
        co_return;
    // The scene gets its own copy: later edits never touch the library entry.
    co_await updateFixtureEffectMix(fixtureId, stored.duplicate(), serial);
}

void SceneEditor::loadFixtureEffectMix(const QString &fixtureId)
{
    // The serial is taken when the dialog opens, so a choice made after a switch to another scene
    // is dropped.
    const quint64 serial = m_sceneSerial;
    showLoadEffectMixDialog(
        this,
        {this,
         [this, fixtureId, serial](const EffectMixItem &item) {
             runEdit(loadLibraryEffectMix(fixtureId, item.id(), serial),
                     QStringLiteral("The effect mix %1 could not be loaded").arg(item.id()));
         }},
        loadDialogHeight * window()->height(),
        {this, [this, fixtureId, serial] {
             // The dialog's other action gives the fixture a new blank mix instead of a library
             // one.
             runEdit(
                 updateFixtureEffectMix(fixtureId, EffectMix::create(), serial),
                 QStringLiteral("The effect mix of fixture %1 could not be set").arg(fixtureId));
         }});
}

void SceneEditor::runEdit(QCoro::Task<> task, const QString &what)
{
    runDetached(std::move(task), sceneEditorLog(), what);
}

void SceneEditor::paintEvent(QPaintEvent *)
{
    // The whole editor is filled with black behind its panes.
    QPainter(this).fillRect(rect(), Qt::black);
}

bool SceneEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the fixture preview closes any open tool panel, and the event still goes on to
    // the preview.
    if (event->type() == QEvent::MouseButtonPress && watched == fixturePreview())
        m_toolPanelController.hide();
    return QWidget::eventFilter(watched, event);
}
