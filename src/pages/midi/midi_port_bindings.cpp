/*
 * Shows one row for each binding the owner passes to setBindings, naming each row's scene from a
 * table of scenes read once at construction. Both setBindings and the scene read end in
 * rebuildRows, so rows built before the names arrive are rebuilt with them. A row's menu emits
 * removeRequested with its binding, and removing it is left to the listener.
 */
#include "pages/midi/midi_port_bindings.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "data/midi_extensions.h"
#include "l10n/app_localizations.h"
#include "pages/midi/midi_list_header.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/app_pulldown_button.h"
#include "widgets/transparent_scroll_area.h"

#include <QPointer>
#include <QVBoxLayout>

MidiPortBindings::MidiPortBindings(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    layout->addWidget(midiListHeader(AppLocalizations::of(this).midiBinding(2)));

    const ScrollingColumn column = transparentScrollingColumn();
    m_list = column.rows;
    layout->addWidget(column.area, 1);

    runDetached(refresh(),
                Logger::get(QStringLiteral("kelvora.midi")),
                QStringLiteral("The scene names of the MIDI bindings could not be read"));
}

// Indexes the scenes by id for sceneText; self guards against the widget being deleted during the
// read.
QCoro::Task<> MidiPortBindings::refresh()
{
    QPointer<MidiPortBindings> self(this);
    const QList<SceneItem> scenes = co_await resultOf(Scene::list());
    if (!self)
        co_return;
    QHash<qint64, SceneItem> byId;
    for (const SceneItem &item : scenes)
        byId.insert(item.id(), item);
    self->m_scenes = std::move(byId);
    self->m_scenesLoaded = true;
    self->rebuildRows();
}

void MidiPortBindings::setBindings(const QList<MidiBinding> &bindings)
{
    // An equal list leaves the existing rows in place without rebuilding.
    if (bindings == m_bindings)
        return;
    m_bindings = bindings;
    rebuildRows();
}

QString MidiPortBindings::sceneText(const MidiBinding &binding) const
{
    // Every binding is read as activating a scene: the action is taken as
    // MidiAction_ActivateScene, and its field0 is used as the scene id.
    const qint64 sceneId = binding.action().as<MidiAction_ActivateScene>().field0();
    const auto scene = m_scenes.constFind(sceneId);
    // Example: an id whose scene is named Intro gives "Scene Intro"; an id missing from the table,
    // which is every id before the read finishes, gives "Scene Unknown".
    return QStringLiteral("Scene ")
        + (scene == m_scenes.cend() ? QStringLiteral("Unknown") : scene->name());
}

void MidiPortBindings::rebuildRows()
{
    // Old rows are deleted and the whole list is rebuilt.
    for (AppListTile *row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
    for (const MidiBinding &binding : std::as_const(m_bindings)) {
        m_rows.append(buildRow(binding));
        // Each row goes just before the column's last layout item, so that item stays below the
        // rows.
        m_list->insertWidget(m_list->count() - 1, m_rows.last());
    }
}

AppListTile *MidiPortBindings::buildRow(const MidiBinding &binding)
{
    auto *row = new AppListTile(sceneText(binding));
    auto *event = new AppListTileText(
        QStringLiteral("Channel ") + MidiEventDisplay::channelString(binding.event())
        + QStringLiteral(" Note ") + QString::number(binding.event().note()));
    event->setFixedWidth(eventWidth);
    row->setLeading(event);
    const QString removeLabel = AppLocalizations::of(this).remove();
    // The lambda holds its own copy of the binding, so the menu still reports it after m_bindings
    // changes.
    row->setTrailing(new AppPulldownButton({{removeLabel, [this, binding] {
                                                 emit removeRequested(binding);
                                             }}}));
    return row;
}
