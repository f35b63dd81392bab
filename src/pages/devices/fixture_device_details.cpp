/*
 * Shows one paired device as a column of two cards above a scrolling warnings area. Each knob move
 * stores the value in m_maxBrightness and restarts a deferred report. When that report fires, the
 * value is sent to the device in a detached task, and each such save counts itself in
 * m_savesInFlight by device id until it is answered. takeDevice serves both setDevice and the
 * configuration refresh: it reloads the facts and warnings, and reloads the knob only when no save
 * for the same device is waiting or in flight.
 */
#include "pages/devices/fixture_device_details.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "pages/devices/fixture_health_icon.h"
#include "widgets/app_button.h"
#include "widgets/app_card.h"
#include "widgets/app_icon.h"
#include "widgets/app_knob.h"
#include "widgets/app_label.h"
#include "widgets/deferred_report.h"
#include "widgets/transparent_scroll_area.h"
#include "widgets/wrapped_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const Logger &deviceDetailsLog()
{
    return Logger::get(QStringLiteral("kelvora.fixture_devices"));
}

// The engine's value as the knob can show it: within 0 to 1, and 0 for a value that is no number.
double knobBrightness(double value)
{
    // For example, NaN gives 0, 1.4 gives 1 and -0.2 gives 0.
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

} // namespace

// A fact's value, right-aligned and selectable for copying; what a device sends beyond the
// row's width is cut with an ellipsis instead of widening the pane.
class FixtureDeviceFactValue final : public QLabel
{
public:
    FixtureDeviceFactValue()
    {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        // An ignored horizontal policy lets the layout make the label narrower than its text,
        // which is why the value is elided.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    void setValue(const QString &value)
    {
        m_value = value;
        showValue();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        showValue();
    }

private:
    void showValue()
    {
        // Elides the stored full value rather than the shown text, so widening the label brings
        // back characters that were cut earlier.
        setText(fontMetrics().elidedText(m_value, Qt::ElideRight, contentsRect().width()));
    }

    QString m_value;
};

// m_maxBrightness is set in the initializers before buildSettings runs in the body, because the
// knob is created with that value.
FixtureDeviceDetails::FixtureDeviceDetails(const FixtureDevice &device, QWidget *parent)
    : QWidget(parent)
    , m_device(device)
    , m_maxBrightness(knobBrightness(device.maxBrightness()))
    , m_saveTimer(new DeferredReport(
          saveDelay, [this] { saveMaxBrightness(); }, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    setMaximumWidth(maxWidth);

    column->addWidget(new AppCard(buildDeviceDetails()));
    column->addWidget(new AppCard(buildSettings()));
    // Warnings are whatever the device sends: however many and long, they scroll below the
    // cards instead of making the pane taller than the window.
    column->addWidget(buildWarningsArea(), 1);

    // The fact labels and the warnings layout exist only after the builders above have run, so
    // these two calls must come after them.
    showFacts();
    buildHealthWarnings();
}

FixtureDeviceDetails::~FixtureDeviceDetails()
{
    // An edit made just before the pane goes is stored, not lost.
    m_saveTimer->flush();
}

void FixtureDeviceDetails::setDevice(const FixtureDevice &device)
{
    if (device == m_device)
        return;
    // Switching to another device sends the waiting edit first, while m_device still names the
    // device it was made on; after takeDevice the save would go to the new device.
    if (device.id() != m_device.id())
        m_saveTimer->flush();
    takeDevice(device);
}

void FixtureDeviceDetails::takeDevice(const FixtureDevice &device)
{
    // Asked before m_device is replaced, because keepsEditedBrightness compares the incoming id
    // with the current one.
    const bool keepBrightness = keepsEditedBrightness(device);
    m_device = device;
    if (!keepBrightness)
        showStoredBrightness();
    showFacts();
    buildHealthWarnings();
}

void FixtureDeviceDetails::showStoredBrightness()
{
    m_maxBrightness = knobBrightness(m_device.maxBrightness());
    m_knob->setValue(m_maxBrightness);
}

bool FixtureDeviceDetails::keepsEditedBrightness(const FixtureDevice &device) const
{
    if (device.id() != m_device.id())
        return false;
    // True for the same device when an edit is still waiting on the timer or a save is sent but
    // unanswered; one save in flight gives a count of 1 and keeps the knob's value.
    return m_saveTimer->isPending() || m_savesInFlight.value(device.id()) > 0;
}

QString FixtureDeviceDetails::brightnessText(double value)
{
    // For example, 0.125 gives floor(12.5 + 0.5) = 13, shown as 13%, and 0.004 gives 0%.
    return QString::number(qint64(std::floor(value * 100 + 0.5))) + QLatin1Char('%');
}

QStringList FixtureDeviceDetails::shownWarnings() const
{
    QStringList texts;
    for (const WrappedText *warning : m_warningTexts)
        texts.append(warning->text());
    return texts;
}

QStringList FixtureDeviceDetails::shownFacts() const
{
    QStringList texts;
    for (const FixtureDeviceFactValue *value : m_factValues)
        texts.append(value->text());
    return texts;
}

void FixtureDeviceDetails::setMaxBrightness(double value)
{
    m_maxBrightness = value;
    // Each knob move restarts the wait, so only the value the knob comes to rest on is sent.
    m_saveTimer->restart();
}

void FixtureDeviceDetails::saveMaxBrightness()
{
    // The device and value are passed by value into the coroutine, so later edits or device
    // changes do not alter this save.
    runDetached(storeMaxBrightness(m_device, m_maxBrightness),
                deviceDetailsLog(),
                QStringLiteral("The maximum brightness of a fixture device could not be saved"));
}

QCoro::Task<> FixtureDeviceDetails::storeMaxBrightness(FixtureDevice device, double value)
{
    // Also runs from the destructor: nothing of the pane is touched once it has gone.
    QPointer<FixtureDeviceDetails> self(this);
    const QString id = device.id();
    // Counted before the first await, so keepsEditedBrightness sees this save from the moment it
    // starts.
    ++m_savesInFlight[id];
    // Lowers the count when the device answers and drops the entry at zero; it goes through self
    // because the pane may be gone by then.
    const auto answered = [self, id] {
        if (self && --self->m_savesInFlight[id] <= 0)
            self->m_savesInFlight.remove(id);
    };
    try {
        co_await resultOf(device.setMaxBrightness(value));
    } catch (...) {
        // Runs before the check below, so this failed save no longer counts as one in flight.
        answered();
        // The knob shows what the device keeps, unless a newer edit is still on its way.
        if (self && self->m_device.id() == id && !self->keepsEditedBrightness(self->m_device))
            self->showStoredBrightness();
        // Rethrown so the task still ends in the error after the knob has been restored.
        throw;
    }
    answered();
    if (self)
        emit self->maxBrightnessSaved(id);
}

QCoro::Task<> FixtureDeviceDetails::refreshDeviceConfig()
{
    QPointer<FixtureDeviceDetails> self(this);
    const std::optional<FixtureDevice> refreshed = co_await resultOf(m_device.refreshConfig());
    // Dropped when the pane is gone, when the read gave nothing, or when the pane has moved on to
    // another device in the meantime.
    if (!self || !refreshed || refreshed->id() != self->m_device.id())
        co_return;
    // Goes through takeDevice, so an edit still waiting or being saved keeps the knob's value.
    self->takeDevice(*refreshed);
}

QWidget *FixtureDeviceDetails::buildDeviceDetails()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    auto *facts = new QWidget;
    auto *column = new QVBoxLayout(facts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The order of these labels must match the values array in showFacts, which fills the labels
    // by index.
    const QString labels[]
        = {l10n.model(), l10n.light(2), l10n.fps(), QStringLiteral("IP Address")};
    for (const QString &text : labels) {
        auto *row = new QHBoxLayout;
        auto *label = new AppLabel(text);
        label->setFixedWidth(labelWidth);
        row->addWidget(label);
        auto *value = new FixtureDeviceFactValue;
        row->addWidget(value, 1);
        m_factValues.append(value);
        column->addLayout(row);
    }
    m_refreshButton = new AppButton(QStringLiteral("Refresh Device"), AppButtonStyle::secondary);
    connect(m_refreshButton, &AppButton::clicked, this, [this] {
        runDetached(refreshDeviceConfig(),
                    deviceDetailsLog(),
                    QStringLiteral("The configuration of a fixture device could not be read"));
    });
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_refreshButton);
    column->addLayout(buttonRow);
    return facts;
}

void FixtureDeviceDetails::showFacts()
{
    QString ipAddress;
    try {
        // An address that cannot be read is logged and shown empty instead of failing the whole
        // pane.
        ipAddress = m_device.networkAddress().ipAddress();
    } catch (const std::exception &e) {
        deviceDetailsLog().warning(QStringLiteral("The address of a fixture device is unknown"),
                                   LogError::fromException(e));
    }
    const QString values[] = {m_device.model(),
                              QString::number(m_device.lightCount()),
                              QString::number(m_device.fps()),
                              ipAddress};
    for (qsizetype i = 0; i < m_factValues.size(); ++i)
        m_factValues[i]->setValue(values[i]);
}

QWidget *FixtureDeviceDetails::buildSettings()
{
    auto *settings = new QWidget;
    auto *row = new QHBoxLayout(settings);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new AppLabel(AppLocalizations::of(this).maxBrightness()), 1);
    // The range is 0 to 1, and the knob's label text comes from brightnessText.
    m_knob = new AppKnob(m_maxBrightness, 0, 1, {0.1, 0.01}, &FixtureDeviceDetails::brightnessText);
    m_knob->setFixedWidth(knobBoxWidth);
    connect(m_knob, &AppKnob::valueChanged, this, &FixtureDeviceDetails::setMaxBrightness);
    row->addWidget(m_knob);
    return settings;
}

QWidget *FixtureDeviceDetails::buildWarningsArea()
{
    auto *content = new QWidget;
    m_warnings = new QVBoxLayout(content);
    m_warnings->setContentsMargins(AppCard::outerMargin, 0, AppCard::outerMargin, 0);
    m_warnings->setSpacing(6);
    // This stretch always stays last and pushes the warning rows to the top; buildHealthWarnings
    // inserts rows just before it.
    m_warnings->addStretch(1);
    m_warningsArea = transparentScrollArea(content);
    return m_warningsArea;
}

void FixtureDeviceDetails::buildHealthWarnings()
{
    // Every row goes; the closing stretch stays.
    while (m_warnings->count() > 1) {
        // Each row widget is deleted together with its layout item, so no old row remains inside
        // the content.
        QLayoutItem *item = m_warnings->takeAt(0);
        delete item->widget();
        delete item;
    }
    m_warningTexts.clear();
    // Any health other than a warning leaves only the stretch in the area.
    if (!m_device.health().is<FixtureHealth_Warning>())
        return;
    for (const QString &text : m_device.health().as<FixtureHealth_Warning>().field0()) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(FixtureHealthIcon::warningIcon(warningIconSize), 0, Qt::AlignTop);
        auto *warning = new WrappedText(text);
        layout->addWidget(warning, 1);
        m_warningTexts.append(warning);
        // Inserting at count() - 1 puts the row just above the stretch, which keeps the warnings
        // in the device's order.
        m_warnings->insertWidget(m_warnings->count() - 1, row);
    }
}
