/*
 * One row is shown per channel of the current audio device: a switch, a fixed-width label and a
 * level meter. The meters are fed from the engine's level stream. setDevice rebuilds the rows only
 * when the channel count changes; otherwise it updates switches and labels in place. applyLevels
 * maps each incoming list of decibel values to meter percentages by channel index. Switch flips
 * are not applied here; they are emitted as channelEnabledChanged with the channel index for the
 * owner to act on.
 */
#include "pages/settings/channel_levels.h"

#include "core/logging/logger.h"
#include "quor/api/audio_levels.h"
#include "widgets/app_toggle.h"
#include "widgets/channel_meter.h"
#include "widgets/elided_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const Logger &channelLevelsLog()
{
    return Logger::get(QStringLiteral("kelvora.audio"));
}

// Levels at or below this value show an empty meter.
constexpr double meterFloorDb = -60;

} // namespace

ChannelLevels::ChannelLevels(QWidget *parent)
    : QWidget(parent)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setupLevelsStream();
}

void ChannelLevels::setupLevelsStream()
{
    const auto logFailure = [](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            channelLevelsLog().warning(QStringLiteral("The audio levels stopped"),
                                       LogError::fromException(e));
        }
    };
    try {
        // The subscription is kept in a member. Each item goes to applyLevels, and a failure while
        // setting up or streaming goes to the same log.
        m_subscription = createLevelsStream().listen(
            this, [this](const AudioLevels &item) { applyLevels(item.levels()); }, logFailure);
    } catch (...) {
        logFailure(std::current_exception());
    }
}

void ChannelLevels::applyLevels(const QList<double> &decibels)
{
    QList<ChannelLevel> levels;
    levels.reserve(decibels.size());
    for (double value : decibels)
        levels.append(ChannelLevel{value});
    // The list is replaced whole and may have more or fewer entries than there are rows.
    m_levels = std::move(levels);
    // Only the values change: each meter repaints once at the next frame, however many items
    // arrived before it.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows[i].meter->setLevel(channelMeterLevel(int(i)));
}

double ChannelLevels::channelMeterLevel(int index) const
{
    // A channel with no reported level shows an empty meter.
    if (index < 0 || index >= m_levels.size())
        return 0;
    return meterLevel(m_levels[index].level);
}

double ChannelLevels::meterLevel(double decibels)
{
    // Worked values: 0 dB gives 100, -30 gives 50 and -60 gives 0. -90 gives -50, clamped to 0,
    // and +6 gives 110, clamped to 100.
    return std::clamp((1 - decibels / meterFloorDb) * 100, 0.0, 100.0);
}

void ChannelLevels::setDevice(const std::optional<AudioConfig> &device)
{
    // An equal device changes nothing, so the rows are neither rebuilt nor relabelled.
    if (device == m_device)
        return;
    // Same count keeps the rows, as in 2 channels to 2, which are only relabelled. A change from 2
    // to 4, or from no device to a device, rebuilds them.
    const bool sameChannels
        = device && m_device && device->channels().size() == m_device->channels().size();
    m_device = device;
    if (!sameChannels) {
        clearRows();
        if (m_device) {
            for (qsizetype i = 0; i < m_device->channels().size(); ++i) {
                m_rows.append(buildChannel(int(i), m_device->channels()[i]));
                m_column->addWidget(m_rows.last().row);
            }
        }
    }
    // With no device the rows were just cleared, so this loop does not run and m_device is not
    // read.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Channel &channel = m_device->channels()[i];
        m_rows[i].toggle->setValue(channel.enabled());
        m_rows[i].label->setText(QString::number(i) + QStringLiteral(": ") + channel.name());
    }
}

ChannelLevels::Row ChannelLevels::buildChannel(int index, const Channel &channel)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *toggle = new AppToggle(channel.enabled(), row);
    // The index is captured per row, so each switch always reports its own channel position.
    connect(toggle, &AppToggle::valueChanged, this, [this, index](bool enabled) {
        emit channelEnabledChanged(index, enabled);
    });
    // Names come from the device: shown as plain text and cut to the box.
    auto *label
        = new ElidedLabel(QString::number(index) + QStringLiteral(": ") + channel.name(), row);
    label->setFixedWidth(labelWidth);
    // The meter starts at the last known level instead of empty until the next stream item.
    auto *meter
        = new ChannelMeter(meterWidth, channelMeterLevel(index), QColor::fromRgba(meterColor), row);
    layout->addWidget(toggle);
    layout->addWidget(label);
    layout->addWidget(meter);
    layout->addStretch(1);
    return {row, toggle, label, meter};
}

void ChannelLevels::clearRows()
{
    // Deleting the row widget also deletes its child switch, label and meter.
    for (const Row &row : std::as_const(m_rows))
        delete row.row;
    m_rows.clear();
}

QList<AppToggle *> ChannelLevels::switches() const
{
    QList<AppToggle *> toggles;
    for (const Row &row : m_rows)
        toggles.append(row.toggle);
    return toggles;
}

QList<ChannelMeter *> ChannelLevels::meters() const
{
    QList<ChannelMeter *> all;
    for (const Row &row : m_rows)
        all.append(row.meter);
    return all;
}
