/*
 * Shows the scenes in a reorderable LibraryListPage and turns its events into calls on the
 * callbacks given at construction. Each row is keyed by its scene id as decimal text, and
 * sceneIdOf turns a key back into an id. A key that is not a number gives a row with no menu, no
 * play action and no selection. setValues stores the scenes and the selected and active ids, which
 * the row builders read, then hands the entries to the panel. The add button glows for onboarding
 * while there are no scenes.
 */
#include "pages/scenes/scene_list.h"

#include "app_services/onboarding_step.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "pages/library/library_list_page.h"
#include "pages/midi/add_midi_binding_dialog.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/material_icons.h"

#include <QVBoxLayout>

namespace {

const Logger &sceneListLog()
{
    return Logger::get(QStringLiteral("kelvora.scenes"));
}

// Scene id 42 becomes the key "42", which sceneIdOf reads back as 42.
QString sceneListKey(qint64 sceneId)
{
    return QString::number(sceneId);
}

} // namespace

SceneList::SceneList(Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_callbacks(std::move(callbacks))
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_panel = new LibraryListPage({.title = texts.scene(2),
                                   .placeholder = {},
                                   .reorderable = true,
                                   .headerHeight = headerHeight,
                                   .titleIndent = titleIndent,
                                   .editorArea = false},
                                  sceneListLog(),
                                  this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);

    // Built per row: a play button in front, and a menu whose actions capture the scene id by
    // value.
    m_panel->setRowBuilders(
        {.leading = [this](const LibraryListEntry &entry) { return buildPlayButton(entry); },
         .widgets = {},
         .actions =
             [this](const LibraryListEntry &entry) {
                 const AppLocalizations &texts = AppLocalizations::of(this);
                 const std::optional<qint64> id = sceneIdOf(entry.id);
                 if (!id)
                     return QList<AppPulldownButtonItem>();
                 const qint64 sceneId = *id;
                 return QList<AppPulldownButtonItem>{
                     {texts.rename(),
                      [this, sceneId] {
                          m_callbacks.onRename(sceneId);
                      }},
                     {texts.duplicate(),
                      [this, sceneId] {
                          m_callbacks.onDuplicate(sceneId);
                      }},
                     {texts.deleteLabel(),
                      [this, sceneId] {
                          m_callbacks.onDelete(sceneId);
                      }},
                     {texts.addMidiBinding(),
                      [this, sceneId] {
                          // Opens the MIDI binding dialog directly, with an activate-scene action,
                          // rather than through a callback.
                          showAddMidiBindingDialog(MidiAction_ActivateScene(sceneId), this);
                      }},
                 };
             }});
    connect(m_panel, &LibraryListPage::createRequested, this, [this] { m_callbacks.onCreate(); });
    connect(m_panel, &LibraryListPage::rowTapped, this, [this](const QString &key) {
        if (const std::optional<qint64> id = sceneIdOf(key))
            m_callbacks.onSelect(*id);
    });
    // The indices are passed on as they are; m_scenes is not reordered here.
    connect(m_panel, &LibraryListPage::rowMoved, this, [this](int oldIndex, int newIndex) {
        m_callbacks.onReorder(oldIndex, newIndex);
    });
    // The glow is recomputed whenever the onboarding step changes, and once now while the list is
    // still empty.
    connect(&currentOnboardingStep(),
            &ValueNotifierBase::valueChanged,
            this,
            &SceneList::updateAddGlow);
    updateAddGlow();
}

SceneList::~SceneList() = default;

void SceneList::setValues(const QList<SceneItem> &scenes,
                          std::optional<qint64> selectedSceneId,
                          std::optional<qint64> activeSceneId)
{
    // These are stored before setEntries because the row builders read m_scenes and
    // m_activeSceneId.
    m_scenes = scenes;
    m_selectedSceneId = selectedSceneId;
    m_activeSceneId = activeSceneId;
    QList<LibraryListEntry> entries;
    entries.reserve(m_scenes.size());
    for (const SceneItem &scene : std::as_const(m_scenes))
        entries.append({sceneListKey(scene.id()), scene.name()});
    m_panel->setSelectedId(selectedSceneId ? std::optional(sceneListKey(*selectedSceneId))
                                           : std::nullopt);
    m_panel->setEntries(entries);
    updateAddGlow();
}

QWidget *SceneList::buildPlayButton(const LibraryListEntry &entry)
{
    const std::optional<qint64> id = sceneIdOf(entry.id);
    // Both sides are optional: with no active scene, no row counts as active.
    const bool active = id && id == m_activeSceneId;
    auto *button
        = new AppIconButton(new AppIcon(MaterialIcons::playArrow,
                                        playIconSize,
                                        QColor::fromRgba(active ? activeColor : inactiveColor)));
    button->setCursor(Qt::PointingHandCursor);
    // Shows a new user where a scene starts.
    button->setGlow(m_scenes.size() == 1 && !m_activeSceneId);
    // A row with a non-numeric key gets a button that does nothing.
    if (id) {
        connect(button, &AppIconButton::clicked, this, [this, sceneId = *id] {
            m_callbacks.onActivate(sceneId);
        });
    }
    return button;
}

void SceneList::updateAddGlow()
{
    const std::optional<OnboardingStep> step = currentOnboardingStep().value();
    // With no scenes and no onboarding step the button glows; with the step at any value other
    // than scene it does not.
    addButton()->setGlow(m_scenes.isEmpty() && (!step || *step == OnboardingStep::scene));
}

std::optional<qint64> SceneList::sceneIdOf(const QString &key) const
{
    bool ok = false;
    const qint64 id = key.toLongLong(&ok);
    // toLongLong fails on text such as "abc", giving nullopt.
    return ok ? std::optional(id) : std::nullopt;
}

AppIconButton *SceneList::addButton() const
{
    return m_panel->createButton();
}

QList<AppListTile *> SceneList::rows() const
{
    return m_panel->rows();
}

AppListTile *SceneList::row(qint64 sceneId) const
{
    return m_panel->row(sceneListKey(sceneId));
}

AppIconButton *SceneList::playButton(qint64 sceneId) const
{
    AppListTile *tile = row(sceneId);
    // Null when the scene has no row or when its leading widget is not an AppIconButton.
    return tile ? qobject_cast<AppIconButton *>(tile->leading()) : nullptr;
}

AppPulldownButton *SceneList::menu(qint64 sceneId) const
{
    return m_panel->actionMenu(sceneListKey(sceneId));
}
