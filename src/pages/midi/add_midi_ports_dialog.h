#pragma once

#include "quor/api/midi.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

class AppButton;
class AppCheckbox;
class PickList;
class QTimer;

// Lists the MIDI input ports that exist but are not connected, each with a checkbox, and hands
// the ticked ones to its callback on Add; it connects nothing itself. While it is open it reads
// the existing ports again every second, so that a controller plugged in meanwhile shows up and
// one unplugged goes away.
class AddMidiPortsDialog final : public QWidget
{
    Q_OBJECT

public:
    using AddCallback = std::function<void(const QList<MidiPortId> &)>;

    static constexpr int refreshIntervalMs = 1000;

    explicit AddMidiPortsDialog(AddCallback onAdd, QWidget *parent = nullptr);

    // The listed ports, in their order on screen.
    const QList<MidiPortId> &shownPorts() const { return m_shownPorts; }
    QList<AppCheckbox *> checkboxes() const;
    AppButton *addButton() const { return m_addButton; }
    AppButton *cancelButton() const { return m_cancelButton; }
    // Whether the one-second re-read runs.
    bool isRefreshing() const;

protected:
    // The dialog's panel hides as it closes, however it closes.
    void hideEvent(QHideEvent *event) override;

private:
    QCoro::Task<> loadData();
    QHash<MidiPortId, bool> mergePortItems(const QList<MidiPortId> &available) const;
    void startAutoRefresh();
    void stopAutoRefresh();
    QCoro::Task<> refreshDevices();
    QList<MidiPortId> newMidiPorts() const;
    void buildMidiPortList();
    void storeChoices();
    void updateButtonState();
    void addMidiPorts();

    AddCallback m_onAdd;
    QHash<MidiPortId, bool> m_choices;
    QList<MidiPortId> m_connected;
    bool m_addEnabled = false;
    QTimer *m_refreshTimer = nullptr;
    bool m_refreshRunning = false;
    QList<MidiPortId> m_shownPorts;
    PickList *m_list;
    AppButton *m_addButton;
    AppButton *m_cancelButton;
};

// Opens the dialog at 0.6 of the window's width and 0.9 of its height and returns at once;
// `onAdd` runs when the user presses Add, after the dialog has closed.
void showAddMidiPortsDialog(QWidget *context, AddMidiPortsDialog::AddCallback onAdd);
