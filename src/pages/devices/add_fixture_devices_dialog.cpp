/*
 * Runs a dialog that discovers fixture devices, lets the user tick the new ones, and pairs and
 * stores them one by one. The constructor starts reading the already paired devices and starts a
 * discovery that a single-shot timer asks to stop after discoveryDuration. Each report goes
 * through takeReport into m_devices and through syncRow into a checkbox row. Add moves the ticked
 * items into m_queue, and addFixtureDevices works through it; a failed item switches to an error
 * stage, from which retryAddingFixture or skipAddingFixture resume. setState keeps the content
 * pages and the button rows on the same stage, and endDiscovery on closing makes later reports,
 * the paired-list read and the adding loop stop.
 */
#include "pages/devices/add_fixture_devices_dialog.h"

#include "core/detached_task.h"
#include "core/failure_text.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "pages/devices/pairing_failure_text.h"
#include "theme/app_spacer.h"
#include "widgets/app_button.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_dialog.h"
#include "widgets/app_list_tile_text.h"
#include "widgets/dialog_buttons.h"
#include "widgets/dialog_heading.h"
#include "widgets/transparent_scroll_area.h"
#include "widgets/wrapped_text.h"

#include <QHideEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

const Logger &addDevicesLog()
{
    return Logger::get(QStringLiteral("kelvora.fixture_devices"));
}

QString addDevicesTypeName(FixtureType type)
{
    return type == FixtureType::nanoleaf ? QStringLiteral("Nanoleaf") : QStringLiteral("WLED");
}

QCoro::Task<> addDevicesStopDiscovery()
{
    co_await resultOf(stopDiscovery());
}

// The stage pages, in the order of AddFixturesDialogState.
int addDevicesStageIndex(AddFixturesDialogState state)
{
    // Both m_content and m_controls are indexed this way, so a new state needs a page and a button
    // row at the matching position.
    return static_cast<int>(state);
}

} // namespace

AddFixtureDevicesDialog::AddFixtureDevicesDialog(std::function<void()> onFinished, QWidget *parent)
    : QWidget(parent)
    , m_onFinished(std::move(onFinished))
    , m_discoveryTimer(new QTimer(this))
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    layout->addWidget(dialogTitle(l10n.add() + QLatin1Char(' ') + l10n.fixture(2)));

    m_content = new QStackedWidget;
    m_content->addWidget(buildSelectFixtures());
    m_content->addWidget(buildStageText(m_progressText));
    m_content->addWidget(buildStageText(m_errorLabel));
    m_content->addWidget(buildStageText(m_finishedText));
    layout->addWidget(m_content, 1);

    const auto cancelButton = [this, &l10n] {
        auto *button = new AppButton(l10n.cancel(), AppButtonStyle::secondary);
        connect(button, &AppButton::clicked, this, &AddFixtureDevicesDialog::close);
        return button;
    };
    const auto gap = [] {
        return new AppSpacer(DialogButtons::buttonGap);
    };
    m_addButton = new AppButton(l10n.add(), AppButtonStyle::primary);
    m_addButton->setEnabled(false);
    connect(m_addButton, &AppButton::clicked, this, &AddFixtureDevicesDialog::startAddingFixtures);
    m_skipButton = new AppButton(l10n.skip(), AppButtonStyle::primary);
    connect(m_skipButton, &AppButton::clicked, this, &AddFixtureDevicesDialog::skipAddingFixture);
    m_continueButton = new AppButton(l10n.continueLabel(), AppButtonStyle::primary);
    connect(
        m_continueButton, &AppButton::clicked, this, &AddFixtureDevicesDialog::retryAddingFixture);
    m_finishButton = new AppButton(l10n.finish(), AppButtonStyle::primary);
    connect(m_finishButton, &AppButton::clicked, this, &AddFixtureDevicesDialog::finish);

    m_controls = new QStackedWidget;
    m_controls->setFixedHeight(DialogButtons::rowHeight);
    m_controls->addWidget(buildControls({cancelButton(), gap(), m_addButton}));
    // While adding, the button row is empty, so the user cannot start, cancel or finish
    // mid-sequence from the dialog.
    m_controls->addWidget(buildControls({}));
    m_controls->addWidget(
        buildControls({cancelButton(), gap(), m_skipButton, gap(), m_continueButton}));
    m_controls->addWidget(buildControls({m_finishButton}));
    layout->addWidget(m_controls);

    // The Add button stays disabled until this read completes, because updateButtonState needs the
    // paired list.
    runDetached(refreshDevices(),
                addDevicesLog(),
                QStringLiteral("The paired fixture devices could not be read"));
    startFixtureDiscovery();
    // The timer only asks discovery to stop; the subscription is kept, so reports arriving
    // afterwards are still taken until the dialog closes.
    m_discoveryTimer->setSingleShot(true);
    connect(
        m_discoveryTimer, &QTimer::timeout, this, &AddFixtureDevicesDialog::stopFixtureDiscovery);
    m_discoveryTimer->start(discoveryDuration);
}

AddFixtureDevicesDialog::~AddFixtureDevicesDialog()
{
    // endDiscovery returns at once if a hide has already run it.
    endDiscovery();
}

QWidget *AddFixtureDevicesDialog::buildSelectFixtures()
{
    const ScrollingColumn column = transparentScrollingColumn();
    m_list = column.rows;
    return column.area;
}

// Device names are whatever their owners typed: shown plain, and scrolled when too long for the
// dialog, so that the rest of the text stays readable.
QWidget *AddFixtureDevicesDialog::buildStageText(WrappedText *&text)
{
    // Stores the new label through the reference, so each stage member is set while its page is
    // built.
    text = new WrappedText;
    return transparentScrollArea(text);
}

QWidget *AddFixtureDevicesDialog::buildControls(const QList<QWidget *> &buttons)
{
    return new DialogButtons(buttons);
}

void AddFixtureDevicesDialog::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Not when the whole window is minimised: the dialog is still open then.
    if (!event->spontaneous())
        endDiscovery();
}

bool AddFixtureDevicesDialog::isDiscovering() const
{
    return m_discoverySubscription.has_value();
}

QList<AppCheckbox *> AddFixtureDevicesDialog::shownRows() const
{
    QList<AppCheckbox *> rows;
    // Items m_devices does not count as new are left out, matching the rows that syncRow hides.
    for (const DiscoveredDevices::Item &item : m_devices.newItems())
        rows.append(m_rows.value(item->result.id()).checkbox);
    return rows;
}

QString AddFixtureDevicesDialog::stageText() const
{
    switch (m_state) {
    case AddFixturesDialogState::selectFixtures:
        return {};
    case AddFixturesDialogState::addingFixtures:
        return m_progressText->text();
    case AddFixturesDialogState::showError:
        return m_errorLabel->text();
    case AddFixturesDialogState::finished:
        return m_finishedText->text();
    }
    return {};
}

QCoro::Task<> AddFixtureDevicesDialog::refreshDevices()
{
    // The dialog may be closed or deleted while the paired list is read, so after the await its
    // state is reached only through the guarded pointer.
    QPointer<AddFixtureDevicesDialog> self(this);
    const QList<FixtureDevice> paired = co_await resultOf(FixtureDevice::all());
    if (!self || self->m_closed)
        co_return;
    self->m_devices.setPaired(paired);
    self->buildFixtureList();
    self->updateButtonState();
}

void AddFixtureDevicesDialog::startFixtureDiscovery()
{
    try {
        // startDiscovery may throw; the dialog then stays usable without discovery, and
        // isDiscovering is false.
        m_discoverySubscription = startDiscovery().listen(
            this, [this](const FixtureResult &result) { takeReport(result); });
    } catch (const std::exception &e) {
        addDevicesLog().warning(QStringLiteral("The discovery of fixture devices did not start"),
                                LogError::fromException(e));
    }
}

void AddFixtureDevicesDialog::stopFixtureDiscovery()
{
    runDetached(addDevicesStopDiscovery(),
                addDevicesLog(),
                QStringLiteral("The discovery of fixture devices could not be stopped"));
}

void AddFixtureDevicesDialog::endDiscovery()
{
    // Guarded by m_closed so that the destructor and a hide event stop discovery only once.
    if (m_closed)
        return;
    m_closed = true;
    m_discoveryTimer->stop();
    // Stop is sent only if discovery started, and the subscription is dropped so that no report
    // reaches takeReport after closing.
    if (m_discoverySubscription) {
        stopFixtureDiscovery();
        m_discoverySubscription.reset();
    }
}

void AddFixtureDevicesDialog::takeReport(const FixtureResult &result)
{
    if (m_closed)
        return;
    m_devices.report(result);
    syncRow(m_devices.find(result.id()));
    updateButtonState();
}

void AddFixtureDevicesDialog::updateButtonState()
{
    // Add is enabled only once the paired list has been read and at least one item is ticked.
    m_addEnabled = m_devices.pairedLoaded() && !m_devices.ticked().isEmpty();
    m_addButton->setEnabled(m_addEnabled);
}

void AddFixtureDevicesDialog::buildFixtureList()
{
    // Runs after the paired list arrives, so rows already made from early reports are synced
    // again, and their visibility may change.
    for (const DiscoveredDevices::Item &item : m_devices.all())
        syncRow(item);
}

void AddFixtureDevicesDialog::syncRow(const DiscoveredDevices::Item &item)
{
    const FixtureResult &result = item->result;
    // A device reported again keeps its row; only its texts, tick and visibility are refreshed.
    auto row = m_rows.find(result.id());
    if (row == m_rows.end()) {
        auto *label = new AppListTileText(result.address().name(),
                                          addDevicesTypeName(result.fixtureType()));
        // As high as its text, so that the row centres it beside the box.
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *checkbox = new AppCheckbox(item->selected, CheckboxSize::regular, label);
        const QString id = result.id();
        connect(checkbox, &AppCheckbox::valueChanged, this, [this, id](bool ticked) {
            setTicked(id, ticked);
        });
        // Rows come in the order of first report; the column ends with its stretch.
        m_list->insertWidget(m_list->count() - 1, checkbox);
        row = m_rows.insert(result.id(), {checkbox, item});
    }
    // The label is always the AppListTileText built above, which makes the static_cast hold.
    auto *label = static_cast<AppListTileText *>(row->checkbox->label());
    if (label->title() != result.address().name())
        label->setTitle(result.address().name());
    label->setSubtitle(addDevicesTypeName(result.fixtureType()));
    row->checkbox->setValue(item->selected);
    // Rows of items that m_devices does not count as new stay in the list but are hidden.
    row->checkbox->setVisible(m_devices.isNew(item));
}

void AddFixtureDevicesDialog::setTicked(const QString &id, bool ticked)
{
    const DiscoveredDevices::Item item = m_devices.find(id);
    // A tick for an id that m_devices does not know is ignored.
    if (!item)
        return;
    item->selected = ticked;
    syncRow(item);
    updateButtonState();
}

void AddFixtureDevicesDialog::startAddingFixtures()
{
    // Works only from the selection stage, so a second click cannot start a second sequence.
    if (m_state != AddFixturesDialogState::selectFixtures)
        return;
    // The ticked items are copied into the queue, and m_total stays fixed for the whole sequence,
    // retries and skips included.
    m_queue = m_devices.ticked();
    m_total = int(m_queue.size());
    setState(AddFixturesDialogState::addingFixtures);
    runDetached(addFixtureDevices(),
                addDevicesLog(),
                QStringLiteral("The chosen fixture devices could not be added"));
}

QCoro::Task<> AddFixtureDevicesDialog::addFixtureDevices()
{
    QPointer<AddFixtureDevicesDialog> self(this);
    // Checked after every await: the loop continues only while the dialog exists, is open and is
    // still adding.
    const auto goesOn = [&self] {
        return self && !self->m_closed && self->m_state == AddFixturesDialogState::addingFixtures;
    };
    // A call that fails stops the sequence as a refused pairing does, so the user can retry,
    // skip or cancel instead of facing the progress for ever.
    const auto callFailed = [&self, &goesOn](const DiscoveredDevices::Item &item,
                                             const QString &what,
                                             const std::exception &e) {
        addDevicesLog().warning(what, LogError::fromException(e));
        if (goesOn())
            self->failed(item,
                         AppLocalizations::of(self).errorAddingFixture(
                             item->result.address().name(), failureText(e)));
    };
    while (goesOn() && !self->m_queue.isEmpty()) {
        // Items are taken from the back, so they are paired in the reverse of the ticked order,
        // and a retried item appended at the back comes next.
        const DiscoveredDevices::Item item = self->m_queue.takeLast();
        self->showProgress();
        std::optional<PairingResult> paired;
        try {
            // An exception from pairing ends this run through callFailed, which shows the error
            // stage only if the dialog is still adding.
            paired = co_await resultOf(item->result.pair());
        } catch (const std::exception &e) {
            callFailed(item, QStringLiteral("A fixture device could not be paired"), e);
            co_return;
        }
        const PairingResult &result = *paired;
        // No device means the pairing was refused. A specific error gets pairingFailureText;
        // otherwise the result's own text is wrapped in the generic message.
        if (!result.device()) {
            if (goesOn()) {
                const AppLocalizations &l10n = AppLocalizations::of(self);
                self->failed(item,
                             result.error()
                                 ? pairingFailureText(l10n, item->result, *result.error())
                                 : l10n.errorAddingFixture(item->result.address().name(),
                                                           result.toString()));
            }
            co_return;
        }
        // A device paired is stored even when the dialog has closed meanwhile.
        try {
            co_await resultOf(result.device()->add());
        } catch (const std::exception &e) {
            callFailed(item, QStringLiteral("A paired fixture device could not be stored"), e);
            co_return;
        }
        // m_added counts a stored device even when the dialog closed meanwhile, as long as the
        // dialog still exists.
        if (!self)
            co_return;
        ++self->m_added;
    }
    // An empty queue, including one left empty by a skip, leads to the finished stage.
    if (goesOn())
        self->setState(AddFixturesDialogState::finished);
}

void AddFixtureDevicesDialog::failed(const DiscoveredDevices::Item &item, const QString &text)
{
    // The failed item is kept for a retry, and the text for the error page that setState shows.
    m_failedItem = item;
    m_errorText = text;
    setState(AddFixturesDialogState::showError);
}

void AddFixtureDevicesDialog::retryAddingFixture()
{
    if (m_state != AddFixturesDialogState::showError || !m_failedItem)
        return;
    // Returned to the back of the queue, the item is the next one taken; m_failedItem is cleared
    // so it cannot be queued twice.
    m_queue.append(std::exchange(m_failedItem, nullptr));
    m_errorText.clear();
    setState(AddFixturesDialogState::addingFixtures);
    runDetached(addFixtureDevices(),
                addDevicesLog(),
                QStringLiteral("The chosen fixture devices could not be added"));
}

void AddFixtureDevicesDialog::skipAddingFixture()
{
    if (m_state != AddFixturesDialogState::showError)
        return;
    // Drops the failed item and resumes with the rest; if nothing is left, the new run moves
    // straight to the finished stage.
    m_failedItem = nullptr;
    m_errorText.clear();
    setState(AddFixturesDialogState::addingFixtures);
    runDetached(addFixtureDevices(),
                addDevicesLog(),
                QStringLiteral("The chosen fixture devices could not be added"));
}

// Texts are filled before the stacks switch, so each page appears with its content. The finished
// text counts only devices stored, for example 2 when one of 3 was skipped.
void AddFixtureDevicesDialog::setState(AddFixturesDialogState state)
{
    m_state = state;
    const AppLocalizations &l10n = AppLocalizations::of(this);
    switch (state) {
    case AddFixturesDialogState::selectFixtures:
    case AddFixturesDialogState::addingFixtures:
        break;
    case AddFixturesDialogState::showError:
        m_errorLabel->setText(m_errorText);
        break;
    case AddFixturesDialogState::finished:
        m_finishedText->setText(l10n.fixturesAdded(m_added));
        break;
    }
    m_content->setCurrentIndex(addDevicesStageIndex(state));
    m_controls->setCurrentIndex(addDevicesStageIndex(state));
}

// With 3 ticked, taking the first leaves 2 queued, so the text reads 1 of 3; a retried item
// re-enters the queue and shows the same number again.
void AddFixtureDevicesDialog::showProgress()
{
    // The device being paired counts as taken from the queue.
    m_progressText->setText(
        AppLocalizations::of(this).addingFixture(m_total - m_queue.size(), m_total));
}

void AddFixtureDevicesDialog::close()
{
    // Without an enclosing AppDialog nothing happens; otherwise that dialog closes with an empty
    // result.
    if (AppDialog *dialog = AppDialog::of(this))
        dialog->closeWith(QVariant());
}

void AddFixtureDevicesDialog::finish()
{
    // A throwing callback is logged, and the dialog still closes.
    if (m_onFinished) {
        try {
            m_onFinished();
        } catch (const std::exception &e) {
            addDevicesLog().warning(QStringLiteral("The devices page was not told of new devices"),
                                    LogError::fromException(e));
        }
    }
    close();
}

void showAddFixtureDevicesDialog(QWidget *context,
                                 std::function<void()> onFinished,
                                 double height,
                                 double width)
{
    // Height comes before width in the parameters, the reverse of the options' order.
    showAppDialog(new AddFixtureDevicesDialog(std::move(onFinished)),
                  context,
                  {.width = width, .height = height});
}
