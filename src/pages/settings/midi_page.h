#pragma once

#include "quor/api/midi.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class MidiPortBindings;
class MidiPortList;
class QSplitter;

// The MIDI tab: the connected ports on the left and the bindings of the selected port on the
// right, in a split pane. It owns the data and every engine call of the tab, and reads the
// affected list again after each change.
class MidiPage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int paneSize = 200;
    static constexpr int paneMinimum = 150;

    explicit MidiPage(QWidget *parent = nullptr);

    const std::optional<MidiPortId> &selectedPort() const { return m_selectedPort; }
    const QList<MidiPortId> &connectedPorts() const { return m_connectedPorts; }
    const QList<MidiBinding> &bindings() const { return m_bindings; }
    MidiPortList *portList() const { return m_portList; }
    MidiPortBindings *portBindings() const { return m_portBindings; }
    QSplitter *splitter() const { return m_splitter; }

    // The selected port's bindings, in the engine's order; none without a selection.
    QList<MidiBinding> filteredBindings() const;

private:
    QCoro::Task<> refreshPorts();
    QCoro::Task<> refreshBindings();
    void selectMidiPort(const MidiPortId &port);
    QCoro::Task<> deleteMidiPort(MidiPortId port);
    QCoro::Task<> deleteBinding(MidiBinding binding);
    void addMidiPorts();
    void updateViews();

    std::optional<MidiPortId> m_selectedPort;
    QList<MidiPortId> m_connectedPorts;
    QList<MidiBinding> m_bindings;
    QSplitter *m_splitter;
    MidiPortList *m_portList;
    MidiPortBindings *m_portBindings;
};
