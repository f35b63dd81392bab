#pragma once

#include "quor/api/midi.h"

#include <QList>
#include <QWidget>

#include <optional>

class AppIconButton;
class AppListTile;
class QVBoxLayout;

// The connected MIDI ports under the heading "MIDI Ports" with an add button; each row selects
// its port on a tap and offers "Delete" in its menu. It shows what it is given and reports the
// user's wishes; the owner does the work.
class MidiPortList final : public QWidget
{
    Q_OBJECT

public:
    explicit MidiPortList(QWidget *parent = nullptr);

    void setPorts(const QList<MidiPortId> &ports, const std::optional<MidiPortId> &selected);
    QList<AppListTile *> rows() const { return m_rows; }
    AppIconButton *addButton() const { return m_addButton; }

signals:
    void portSelected(const MidiPortId &port);
    void deleteRequested(const MidiPortId &port);
    void addRequested();

private:
    AppListTile *buildRow(const MidiPortId &port);

    QList<MidiPortId> m_ports;
    QList<AppListTile *> m_rows;
    QVBoxLayout *m_list;
    AppIconButton *m_addButton;
};
