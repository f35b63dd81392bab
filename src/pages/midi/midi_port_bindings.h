#pragma once

#include "quor/api/midi.h"
#include "quor/api/scene.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QWidget>

class AppListTile;
class QVBoxLayout;

// The bindings of the selected port under the heading "MIDI Bindings": each row shows the
// event's channel (counted from 1) and note, the scene it activates, and "Remove" in its menu.
// It reads the scene names once, when it is created.
class MidiPortBindings final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int eventWidth = 150;

    explicit MidiPortBindings(QWidget *parent = nullptr);

    void setBindings(const QList<MidiBinding> &bindings);
    QList<AppListTile *> rows() const { return m_rows; }
    // Whether the scene names have been read.
    bool scenesLoaded() const { return m_scenesLoaded; }
    // "Scene " and the scene's name, or a placeholder when no scene has the binding's id.
    QString sceneText(const MidiBinding &binding) const;

signals:
    void removeRequested(const MidiBinding &binding);

private:
    QCoro::Task<> refresh();
    void rebuildRows();
    AppListTile *buildRow(const MidiBinding &binding);

    QList<MidiBinding> m_bindings;
    QHash<qint64, SceneItem> m_scenes;
    bool m_scenesLoaded = false;
    QList<AppListTile *> m_rows;
    QVBoxLayout *m_list;
};
