/*
 * The MIDI settings tab's widget: it builds a split pane of the port list and the bindings view,
 * turns their requests into engine calls, and keeps the connected ports, the bindings and the
 * selected port as its own state. Each engine call runs as a coroutine handed to runDetached with
 * the page's logger and a failure message. Every coroutine holds the page in a QPointer, because
 * the page may be destroyed while a call is awaited. After a change it reads the affected list
 * again, and updateViews() pushes the state into both child views.
 */
#include "pages/settings/midi_page.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "pages/midi/add_midi_ports_dialog.h"
#include "pages/midi/midi_port_bindings.h"
#include "pages/midi/midi_port_list.h"
#include "widgets/app_scaffold.h"

#include <QPointer>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Every message of this page goes to this one logger category.
const Logger &midiPageLog()
{
    return Logger::get(QStringLiteral("kelvora.midi"));
}

// Connects the ports one after the other; the first that fails stops the rest. The page, if it
// is still there, reads its ports again either way, so that it shows what did connect.
QCoro::Task<> connectMidiPorts(QList<MidiPortId> ports, std::function<void()> refreshPorts)
{
    // The refresh callback runs exactly once, whether or not a connection throws.
    try {
        for (const MidiPortId &port : ports)
            co_await resultOf(port.connect());
    } catch (...) {
        // Refreshing before the rethrow lets the page show the ports connected before the failure;
        // the rethrow still hands the failure to runDetached.
        refreshPorts();
        throw;
    }
    refreshPorts();
}

} // namespace

MidiPage::MidiPage(QWidget *parent)
    : QWidget(parent)
{
    // The connects below use m_portList and m_portBindings, which only this builder sets, so the
    // builder must have run by then.
    auto *scaffold = new AppScaffold([this](AppScaffold *) {
        m_splitter = new QSplitter(Qt::Horizontal);
        m_splitter->setChildrenCollapsible(false);
        m_portList = new MidiPortList;
        m_portList->setMinimumWidth(paneMinimum);
        m_portBindings = new MidiPortBindings;
        m_portBindings->setMinimumWidth(paneMinimum);
        m_splitter->addWidget(m_portList);
        m_splitter->addWidget(m_portBindings);
        // The bindings take the rest of the width, and give it back first.
        m_splitter->setStretchFactor(0, 0);
        m_splitter->setStretchFactor(1, 1);
        // Both panes start at paneSize (200) and never shrink below paneMinimum (150); only the
        // bindings pane takes width beyond that.
        m_splitter->setSizes({paneSize, paneSize});
        return m_splitter;
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    // Selecting a port makes no engine call; it only filters the bindings already read.
    connect(m_portList, &MidiPortList::portSelected, this, &MidiPage::selectMidiPort);
    connect(m_portList, &MidiPortList::deleteRequested, this, [this](const MidiPortId &port) {
        runDetached(deleteMidiPort(port),
                    midiPageLog(),
                    QStringLiteral("The MIDI port could not be disconnected"));
    });
    connect(m_portList, &MidiPortList::addRequested, this, &MidiPage::addMidiPorts);
    connect(m_portBindings,
            &MidiPortBindings::removeRequested,
            this,
            [this](const MidiBinding &binding) {
                runDetached(deleteBinding(binding),
                            midiPageLog(),
                            QStringLiteral("The MIDI binding could not be removed"));
            });

    // The views first show the empty state: no ports, no selection, no bindings. The two reads
    // below fill them in whichever order they finish.
    updateViews();
    runDetached(
        refreshBindings(), midiPageLog(), QStringLiteral("The MIDI bindings could not be read"));
    runDetached(refreshPorts(), midiPageLog(), QStringLiteral("The MIDI ports could not be read"));
}

QList<MidiBinding> MidiPage::filteredBindings() const
{
    // With no selected port, the result is empty even when bindings exist.
    QList<MidiBinding> shown;
    if (!m_selectedPort)
        return shown;
    for (const MidiBinding &binding : m_bindings) {
        if (binding.event().portId() == *m_selectedPort)
            shown.append(binding);
    }
    return shown;
}

QCoro::Task<> MidiPage::refreshBindings()
{
    // If the page is gone when the await resumes, the result is dropped. If the call throws,
    // nothing is changed and the exception reaches runDetached.
    QPointer<MidiPage> self(this);
    QList<MidiBinding> bindings = co_await resultOf(MidiBinding::list());
    if (!self)
        co_return;
    self->m_bindings = std::move(bindings);
    self->updateViews();
}

QCoro::Task<> MidiPage::refreshPorts()
{
    QPointer<MidiPage> self(this);
    QList<MidiPortId> ports = co_await resultOf(MidiPortId::connected());
    if (!self)
        co_return;
    self->m_connectedPorts = std::move(ports);
    // For example, ports [A, B] with nothing selected select A, and an empty list clears the
    // selection. A selected port missing from a non-empty list stays selected.
    if (!self->m_selectedPort && !self->m_connectedPorts.isEmpty())
        self->m_selectedPort = self->m_connectedPorts.first();
    else if (self->m_selectedPort && self->m_connectedPorts.isEmpty())
        self->m_selectedPort.reset();
    self->updateViews();
}

void MidiPage::selectMidiPort(const MidiPortId &port)
{
    m_selectedPort = port;
    updateViews();
}

QCoro::Task<> MidiPage::deleteMidiPort(MidiPortId port)
{
    // If the disconnect throws, neither list is read again.
    QPointer<MidiPage> self(this);
    co_await resultOf(port.disconnect());
    if (!self)
        co_return;
    // Both lists are read again, as independent tasks that may finish in either order.
    runDetached(
        self->refreshPorts(), midiPageLog(), QStringLiteral("The MIDI ports could not be read"));
    runDetached(self->refreshBindings(),
                midiPageLog(),
                QStringLiteral("The MIDI bindings could not be read"));
}

QCoro::Task<> MidiPage::deleteBinding(MidiBinding binding)
{
    // Only the bindings are read again, and only if the disconnect succeeded and the page still
    // exists.
    QPointer<MidiPage> self(this);
    co_await resultOf(binding.remove());
    if (self)
        runDetached(self->refreshBindings(),
                    midiPageLog(),
                    QStringLiteral("The MIDI bindings could not be read"));
}

void MidiPage::addMidiPorts()
{
    // The dialog's callback may run after the page is gone. The connections are still made then,
    // and only the refresh is skipped.
    QPointer<MidiPage> self(this);
    showAddMidiPortsDialog(this, [self](const QList<MidiPortId> &ports) {
        // Checks self when the connections end rather than when the dialog closes, since the page
        // can go away in between.
        const auto refresh = [self] {
            if (self)
                runDetached(self->refreshPorts(),
                            midiPageLog(),
                            QStringLiteral("The MIDI ports could not be read"));
        };
        runDetached(connectMidiPorts(ports, refresh),
                    midiPageLog(),
                    QStringLiteral("The chosen MIDI ports could not all be connected"));
    });
}

// Must follow every change of the ports, bindings or selection; the child views see nothing else.
void MidiPage::updateViews()
{
    m_portList->setPorts(m_connectedPorts, m_selectedPort);
    m_portBindings->setBindings(filteredBindings());
}
