#pragma once

#include "pages/settings/channel_level.h"
#include "quor/api/audio.h"
#include "quor/stream.h"

#include <QList>
#include <QWidget>

#include <optional>

class AppToggle;
class ChannelMeter;
class ElidedLabel;
class QVBoxLayout;

// The current device's channels, one row each: the channel's switch, its index and name, and a
// live meter of its level. The levels come from one engine stream, opened with the widget and
// cancelled when it goes; the stream always describes the engine's current device.
class ChannelLevels final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double meterWidth = 200;
    static constexpr QRgb meterColor = 0xFF529852;
    static constexpr int labelWidth = 50;

    explicit ChannelLevels(QWidget *parent = nullptr);

    // The rows follow the device's channels; none shows no rows.
    void setDevice(const std::optional<AudioConfig> &device);
    const QList<ChannelLevel> &levels() const { return m_levels; }
    // The meter's level of the channel: meterLevel() of its latest level, 0 before it has one.
    double channelMeterLevel(int index) const;
    // A level in decibels on the meter's 0 to 100: -60 dB and below give 0, 0 dB and above 100.
    static double meterLevel(double decibels);

    QList<AppToggle *> switches() const;
    QList<ChannelMeter *> meters() const;

signals:
    // The user flipped the switch of the channel at `index` (0-based); the switch keeps showing
    // the device's state until the owner hands over a new device.
    void channelEnabledChanged(int index, bool enabled);

private:
    struct Row
    {
        QWidget *row;
        AppToggle *toggle;
        ElidedLabel *label;
        ChannelMeter *meter;
    };

    void setupLevelsStream();
    void applyLevels(const QList<double> &decibels);
    Row buildChannel(int index, const Channel &channel);
    void clearRows();

    std::optional<AudioConfig> m_device;
    QList<ChannelLevel> m_levels;
    QList<Row> m_rows;
    QVBoxLayout *m_column;
    quor::StreamSubscription m_subscription;
};
