#pragma once

#include "quor/api/midi.h"
#include "quor/stream.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class AppButton;
class ElidedLabel;
class QLabel;
class QStackedLayout;

// Binds a MIDI control to an action: listens to the events of the connected ports while it is
// open, shows the latest one (port, channel counted from 1, note) with a warning when that event
// is bound already, and on Add stores the binding from that event to its action. The event
// stream is listened to from the dialog's creation until it closes.
class AddMidiBindingDialog final : public QWidget
{
    Q_OBJECT

public:
    explicit AddMidiBindingDialog(MidiAction action, QWidget *parent = nullptr);
    ~AddMidiBindingDialog() override;

    const MidiAction &action() const { return m_action; }
    const std::optional<MidiEvent> &shownEvent() const { return m_shownEvent; }
    // The label of the action the shown event is bound to now, or none.
    const std::optional<QString> &existingBinding() const { return m_existingBinding; }
    bool isListening() const { return m_subscription.has_value(); }

    QLabel *prompt() const { return m_prompt; }
    ElidedLabel *portLine() const { return m_port; }
    QLabel *channelLine() const { return m_channel; }
    QLabel *noteLine() const { return m_note; }
    QLabel *replacementWarning() const { return m_warning; }
    // Why the last Add failed; hidden while nothing failed.
    QLabel *failure() const { return m_failure; }
    AppButton *addButton() const { return m_addButton; }
    AppButton *cancelButton() const { return m_cancelButton; }

protected:
    // The dialog's panel hides as it closes, however it closes.
    void hideEvent(QHideEvent *event) override;

private:
    void listen();
    void stopListening();
    QCoro::Task<> handleMidiEvent(MidiEvent event);
    void takeOver(const MidiEvent &event, const std::optional<QString> &existingBinding);
    QCoro::Task<> addMidiBindings();
    void showFailure(const std::exception &error);

    MidiAction m_action;
    std::optional<MidiEvent> m_shownEvent;
    std::optional<QString> m_existingBinding;
    std::optional<quor::StreamSubscription> m_subscription;
    bool m_adding = false;
    QStackedLayout *m_message;
    QLabel *m_prompt;
    ElidedLabel *m_port;
    QLabel *m_channel;
    QLabel *m_note;
    QLabel *m_warning;
    QLabel *m_failure;
    AppButton *m_addButton;
    AppButton *m_cancelButton;
};

// Opens the dialog, 400 by 400, for the action and returns at once.
void showAddMidiBindingDialog(const MidiAction &action, QWidget *context);
