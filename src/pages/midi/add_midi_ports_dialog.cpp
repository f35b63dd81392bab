/*
 * Builds the dialog that offers the unconnected MIDI input ports for ticking. The constructor
 * starts a detached loadData. loadData reads the available and connected ports, merges them into
 * m_choices (port to tick) and builds the list, then starts a one-second timer whose
 * refreshDevices reads only the available ports again. Ticks flow from the PickList into m_choices
 * through storeChoices, which also enables Add while any port is ticked. Add hands the ticked
 * ports to the callback and closes; hiding the dialog stops the timer.
 */
#include "pages/midi/add_midi_ports_dialog.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "theme/app_spacer.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/dialog_buttons.h"
#include "widgets/dialog_heading.h"
#include "widgets/pick_list.h"

#include <QHideEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

const Logger &addMidiPortsDialogLog()
{
    return Logger::get(QStringLiteral("kelvora.midi"));
}

} // namespace

AddMidiPortsDialog::AddMidiPortsDialog(AddCallback onAdd, QWidget *parent)
    : QWidget(parent)
    , m_onAdd(std::move(onAdd))
    , m_list(new PickList(PickList::Mode::tickAnyAsListRows))
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    layout->addWidget(dialogTitle(l10n.addMidiPorts()));

    layout->addWidget(m_list, 1);
    // Each tick change is copied into m_choices at once, so the ticks outlive a rebuild of the
    // list.
    connect(m_list, &PickList::tickedChanged, this, &AddMidiPortsDialog::storeChoices);

    m_cancelButton = new AppButton(l10n.cancel(), AppButtonStyle::secondary);
    m_addButton = new AppButton(l10n.add(), AppButtonStyle::primary);
    // Disabled until updateButtonState finds a ticked port.
    m_addButton->setEnabled(false);
    layout->addWidget(
        new DialogButtons({m_cancelButton, new AppSpacer(DialogButtons::buttonGap), m_addButton}));
    connect(m_cancelButton, &AppButton::clicked, this, [this] {
        if (AppDialog *dialog = AppDialog::of(this))
            dialog->closeWith(QVariant());
    });
    connect(m_addButton, &AppButton::clicked, this, &AddMidiPortsDialog::addMidiPorts);

    // Until this first read returns, the list is empty and no timer exists; if it fails,
    // runDetached logs it and the re-reading never starts.
    runDetached(
        loadData(), addMidiPortsDialogLog(), QStringLiteral("The MIDI ports could not be read"));
}

void AddMidiPortsDialog::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Not when the whole window is minimised: the dialog is still open then.
    if (!event->spontaneous())
        stopAutoRefresh();
}

// False before the first read has finished, since the timer is only created then, and false again
// once hiding has stopped it.
bool AddMidiPortsDialog::isRefreshing() const
{
    return m_refreshTimer && m_refreshTimer->isActive();
}

// Reads the available ports, then the connected ones, checking self after each wait because the
// dialog can be deleted meanwhile. The merged choices are computed before the second wait but
// stored only after it, so a failed second read leaves the dialog unchanged.
QCoro::Task<> AddMidiPortsDialog::loadData()
{
    QPointer<AddMidiPortsDialog> self(this);
    const QList<MidiPortId> available = co_await resultOf(MidiPortId::available());
    if (!self)
        co_return;
    QHash<MidiPortId, bool> choices = self->mergePortItems(available);
    QList<MidiPortId> connected = co_await resultOf(MidiPortId::connected());
    if (!self)
        co_return;
    self->m_choices = std::move(choices);
    self->m_connected = std::move(connected);
    self->buildMidiPortList();
    self->startAutoRefresh();
}

// Returns m_choices brought up to date with a read and changes nothing itself. New ports join
// unticked, known ports keep their ticks, and ports missing from the read are dropped. Example:
// choices {A ticked, B unticked} with available [A, C] give {A ticked, C unticked}.
QHash<MidiPortId, bool> AddMidiPortsDialog::mergePortItems(const QList<MidiPortId> &available) const
{
    QHash<MidiPortId, bool> choices = m_choices;
    for (const MidiPortId &port : available) {
        if (!choices.contains(port))
            choices.insert(port, false);
    }
    // An unplugged port goes, tick and all: it can no longer be handed over.
    choices.removeIf([&available](const QHash<MidiPortId, bool>::iterator &entry) {
        return !available.contains(entry.key());
    });
    return choices;
}

// The timer is the dialog's child, so it is deleted with the dialog; the only caller is loadData,
// once.
void AddMidiPortsDialog::startAutoRefresh()
{
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(refreshIntervalMs);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] {
        // A read still under way is not joined by another.
        if (m_refreshRunning)
            return;
        runDetached(refreshDevices(),
                    addMidiPortsDialogLog(),
                    QStringLiteral("The MIDI ports could not be read again"));
    });
    m_refreshTimer->start();
}

// Stops the timer without deleting it, so isRefreshing turns false; a null timer means the first
// read never finished.
void AddMidiPortsDialog::stopAutoRefresh()
{
    if (m_refreshTimer)
        m_refreshTimer->stop();
}

// Reads the available ports again and merges them. m_refreshRunning is cleared through self on
// both success and failure, so a failed read does not block later timer ticks; the failure is
// rethrown for runDetached to log. The connected ports are not read again here.
QCoro::Task<> AddMidiPortsDialog::refreshDevices()
{
    QPointer<AddMidiPortsDialog> self(this);
    m_refreshRunning = true;
    const auto finished = [self] {
        if (self)
            self->m_refreshRunning = false;
    };
    QList<MidiPortId> available;
    try {
        available = co_await resultOf(MidiPortId::available());
    } catch (...) {
        finished();
        throw;
    }
    finished();
    if (!self)
        co_return;
    self->m_choices = self->mergePortItems(available);
    self->buildMidiPortList();
}

// Lists the ports in m_choices that are not connected, sorted by name with a case-sensitive
// comparison, so the order does not follow the hash. Example: names b, A, a come out as A, a, b.
// Pointers to the hash keys are sorted instead of copies; they stay valid because m_choices does
// not change during this call.
QList<MidiPortId> AddMidiPortsDialog::newMidiPorts() const
{
    std::vector<const MidiPortId *> listed;
    for (auto entry = m_choices.cbegin(); entry != m_choices.cend(); ++entry) {
        if (!m_connected.contains(entry.key()))
            listed.push_back(&entry.key());
    }
    std::sort(listed.begin(), listed.end(), [](const MidiPortId *a, const MidiPortId *b) {
        return QString::compare(a->name(), b->name(), Qt::CaseSensitive) < 0;
    });
    QList<MidiPortId> ports;
    for (const MidiPortId *port : listed)
        ports.append(*port);
    return ports;
}

QList<AppCheckbox *> AddMidiPortsDialog::checkboxes() const
{
    return m_list->checkboxes();
}

void AddMidiPortsDialog::buildMidiPortList()
{
    const QList<MidiPortId> ports = newMidiPorts();
    // The rows stay while the ports do: a re-read must not take a row from under the pointer.
    if (ports == m_shownPorts)
        return;
    // Stored before the entries are built, so storeChoices reads the ticks against the same port
    // order the PickList shows.
    m_shownPorts = ports;
    QList<PickList::Entry> entries;
    for (const MidiPortId &port : ports)
        entries.append({.key = port.uniqueId().toString(),
                        .name = port.name(),
                        .ticked = m_choices.value(port, false)});
    m_list->setEntries(entries);
}

// Reads the ticks back for the shown ports only; choices for ports that are not shown are left as
// they are.
void AddMidiPortsDialog::storeChoices()
{
    const QList<MidiPortId> ticked = m_list->ticked(m_shownPorts);
    for (const MidiPortId &port : std::as_const(m_shownPorts))
        m_choices.insert(port, ticked.contains(port));
    updateButtonState();
}

void AddMidiPortsDialog::updateButtonState()
{
    // QHash's const iterators yield values, so the lambda sees each tick; one ticked port is
    // enough to enable Add.
    m_addEnabled
        = std::any_of(m_choices.cbegin(), m_choices.cend(), [](bool ticked) { return ticked; });
    m_addButton->setEnabled(m_addEnabled);
}

// Collects every ticked port in m_choices, in the hash's order, and passes them to the callback.
// An exception from the callback is logged, and the dialog closes either way; with no callback it
// only closes.
void AddMidiPortsDialog::addMidiPorts()
{
    QList<MidiPortId> ticked;
    for (auto entry = m_choices.cbegin(); entry != m_choices.cend(); ++entry) {
        if (entry.value())
            ticked.append(entry.key());
    }
    if (m_onAdd) {
        try {
            m_onAdd(ticked);
        } catch (const std::exception &e) {
            addMidiPortsDialogLog().warning(QStringLiteral("The chosen MIDI ports were not taken"),
                                            LogError::fromException(e));
        }
    }
    if (AppDialog *dialog = AppDialog::of(this))
        dialog->closeWith(QVariant());
}

void showAddMidiPortsDialog(QWidget *context, AddMidiPortsDialog::AddCallback onAdd)
{
    showAppDialog(new AddMidiPortsDialog(std::move(onAdd)),
                  context,
                  {.widthFactor = 0.6, .heightFactor = 0.9});
}
