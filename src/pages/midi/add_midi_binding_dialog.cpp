/*
 * Builds and runs the dialog that binds the next MIDI event to an action. The constructor lays out
 * a title, then a stacked message: its first page is the prompt, and its second holds the port,
 * channel, note and a replacement warning. Listening starts at once. Each event starts a detached
 * handleMidiEvent, which looks up any existing binding and, if the dialog still listens, passes
 * the event and that binding's label to takeOver; takeOver shows the second page and enables Add.
 * Add runs addMidiBindings, which stores the binding and closes the dialog. Hiding the dialog,
 * except by minimising, ends the subscription, so lookups that finish late are dropped.
 */
#include "pages/midi/add_midi_binding_dialog.h"

#include "core/detached_task.h"
#include "core/failure_text.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "data/midi_extensions.h"
#include "l10n/app_localizations.h"
#include "theme/app_spacer.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/dialog_buttons.h"
#include "widgets/dialog_heading.h"
#include "widgets/elided_label.h"

#include <QHideEvent>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Every failure this dialog logs goes through this one logger: the detached lookups, the add and
// the stream's errors.
const Logger &addMidiBindingDialogLog()
{
    return Logger::get(QStringLiteral("kelvora.midi"));
}

// Labels made here show their text literally, never as rich text, and wrap instead of widening the
// dialog; the empty default is for lines that takeOver fills later.
QLabel *addMidiBindingDialogText(const QString &text = {})
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

AddMidiBindingDialog::AddMidiBindingDialog(MidiAction action, QWidget *parent)
    : QWidget(parent)
    , m_action(std::move(action))
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(dialogTitle(texts.addMidiBinding()));
    layout->addStretch(1);

    // Page 0 is the prompt and page 1 the event's details; takeOver switches to page 1 and nothing
    // switches back.
    m_message = new QStackedLayout;
    m_prompt = addMidiBindingDialogText(texts.pressTheButtonOnYourMidiController());
    m_message->addWidget(m_prompt);
    auto *event = new QWidget;
    auto *eventLines = new QVBoxLayout(event);
    eventLines->setContentsMargins(0, 0, 0, 0);
    // Port names come from the devices: plain text, cut to the line.
    m_port = new ElidedLabel;
    eventLines->addWidget(m_port);
    m_channel = addMidiBindingDialogText();
    eventLines->addWidget(m_channel);
    m_note = addMidiBindingDialogText();
    eventLines->addWidget(m_note);
    eventLines->addStretch(1);
    // Stays hidden until takeOver shows an event that is bound already.
    m_warning = addMidiBindingDialogText();
    m_warning->hide();
    eventLines->addWidget(m_warning);
    m_message->addWidget(event);
    layout->addLayout(m_message);

    layout->addStretch(1);
    // Hidden until showFailure reports a failed Add; the next Add hides it again.
    m_failure = addMidiBindingDialogText();
    m_failure->hide();
    layout->addWidget(m_failure);

    m_cancelButton = new AppButton(texts.cancel(), AppButtonStyle::secondary);
    m_addButton = new AppButton(texts.add(), AppButtonStyle::primary);
    // Add is enabled only by takeOver, once an event is shown; addMidiBindings also returns early
    // when no event is shown.
    m_addButton->setEnabled(false);
    layout->addWidget(
        new DialogButtons({m_cancelButton, new AppSpacer(DialogButtons::buttonGap), m_addButton}));
    // Cancel closes with an empty result; outside an AppDialog the click does nothing.
    connect(m_cancelButton, &AppButton::clicked, this, [this] {
        if (AppDialog *dialog = AppDialog::of(this))
            dialog->closeWith(QVariant());
    });
    connect(m_addButton, &AppButton::clicked, this, [this] {
        // The add runs detached. addMidiBindings shows a failure in the dialog and rethrows it, so
        // it also reaches runDetached with this logger and message.
        runDetached(addMidiBindings(),
                    addMidiBindingDialogLog(),
                    QStringLiteral("The MIDI binding could not be added"));
    });

    // Listening begins in the constructor, so events arrive even before the dialog is shown.
    listen();
}

AddMidiBindingDialog::~AddMidiBindingDialog() = default;

// Subscribes to the MIDI event stream. Each event gets its own detached lookup, so several may run
// at once, and the last one to finish decides what is shown. A std::exception reported by the
// stream and one thrown while subscribing are logged with the same warning.
void AddMidiBindingDialog::listen()
{
    // Takes an exception_ptr so it can serve both as the stream's error callback and in the catch
    // below; rethrowing it is how the std::exception inside is reached.
    const auto logFailure = [](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            addMidiBindingDialogLog().warning(QStringLiteral("The MIDI events stopped"),
                                              LogError::fromException(e));
        }
    };
    try {
        m_subscription = createMidiEventStream().listen(
            this,
            [this](const MidiEvent &event) {
                runDetached(handleMidiEvent(event),
                            addMidiBindingDialogLog(),
                            QStringLiteral("The binding of a MIDI event could not be looked up"));
            },
            logFailure);
    } catch (...) {
        // When subscribing throws, m_subscription stays empty, so isListening is false and every
        // later lookup is dropped.
        logFailure(std::current_exception());
    }
}

void AddMidiBindingDialog::stopListening()
{
    // Dropping the subscription stops the events and makes isListening false, which every lookup
    // still running checks before it touches the dialog.
    m_subscription.reset();
}

void AddMidiBindingDialog::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Not when the whole window is minimised: the dialog is still open then.
    if (!event->spontaneous())
        stopListening();
}

// The event is taken by value, so the coroutine frame keeps its own copy after the caller's
// reference is gone. self guards each resume, because the dialog may be deleted while this waits;
// isListening also drops answers that arrive after the dialog hid. Example: an event bound already
// yields that binding's label, so takeOver shows the warning; an unbound event yields none, and no
// warning is shown.
QCoro::Task<> AddMidiBindingDialog::handleMidiEvent(MidiEvent event)
{
    QPointer<AddMidiBindingDialog> self(this);
    const std::optional<MidiBinding> binding = co_await resultOf(MidiBinding::forEvent(event));
    std::optional<QString> description;
    // The second lookup is skipped when there is no binding, or when the dialog is gone or has
    // stopped listening.
    if (binding && self && self->isListening())
        description = co_await resultOf(MidiActionDisplay::localString(binding->action(), self));
    // An answer for a dialog that has closed meanwhile is dropped.
    if (self && self->isListening())
        self->takeOver(event, description);
}

// Remembers the event as the one Add will store and shows it on page 1; each later event replaces
// it.
void AddMidiBindingDialog::takeOver(const MidiEvent &event,
                                    const std::optional<QString> &existingBinding)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_shownEvent = event;
    m_existingBinding = existingBinding;
    m_port->setText(event.portId().name());
    m_channel->setText(texts.midiChannel(MidiEventDisplay::channelString(event)));
    m_note->setText(texts.midiNote(QString::number(event.note())));
    // std::max gives the elision at least 1 pixel of width while the dialog has no width yet, such
    // as before it is laid out.
    if (existingBinding) {
        // The bound scene's name is the user's: cut so that the sentence keeps its end.
        const QString name = m_warning->fontMetrics().elidedText(
            *existingBinding, Qt::ElideRight, std::max(width(), 1));
        m_warning->setText(texts.thisWillReplaceBindingTo(name));
    }
    // An unbound event hides the warning again, so a warning from an earlier event never stays.
    m_warning->setVisible(existingBinding.has_value());
    m_message->setCurrentIndex(1);
    m_addButton->setEnabled(true);
}

// Stores the binding from the shown event to the dialog's action, then closes the dialog. m_adding
// makes a second press do nothing while an add runs. On failure the flag is reset and the reason
// shown, so the user can press Add again, and the exception is rethrown for runDetached to log.
QCoro::Task<> AddMidiBindingDialog::addMidiBindings()
{
    if (!m_shownEvent || m_adding)
        co_return;
    QPointer<AddMidiBindingDialog> self(this);
    m_adding = true;
    m_failure->hide();
    try {
        co_await resultOf(MidiBinding(*m_shownEvent, m_action).add());
    } catch (const std::exception &e) {
        if (self) {
            self->m_adding = false;
            self->showFailure(e);
        }
        throw;
    }
    // If the dialog was deleted during the add, none of its members may be touched.
    if (!self)
        co_return;
    m_adding = false;
    if (AppDialog *dialog = AppDialog::of(this))
        dialog->closeWith(QVariant());
}

// The reason from failureText goes into the localised sentence; the label stays visible until the
// next Add hides it.
void AddMidiBindingDialog::showFailure(const std::exception &error)
{
    m_failure->setText(AppLocalizations::of(this).couldNotAddTheMidiBinding(failureText(error)));
    m_failure->show();
}

// Each call makes a new dialog, which starts listening anew.
void showAddMidiBindingDialog(const MidiAction &action, QWidget *context)
{
    showAppDialog(new AddMidiBindingDialog(action), context, {.width = 400, .height = 400});
}
