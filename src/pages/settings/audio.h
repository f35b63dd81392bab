#pragma once

#include "quor/api/audio.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class AppDropDown;
class ChannelLevels;

// The Audio tab: the engine's input device, chosen from a drop-down, and the device's channels
// with their switches and live meters. It keeps only what it last read from the engine.
class Audio final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int dropDownWidth = 250;

    explicit Audio(QWidget *parent = nullptr);

    const QList<AudioConfig> &devices() const { return m_devices; }
    const std::optional<AudioConfig> &currentDevice() const { return m_currentDevice; }
    AppDropDown *deviceDropDown() const { return m_dropDown; }
    ChannelLevels *channelLevels() const { return m_channels; }

    // The devices the drop-down offers: the available ones and, when it is not among them, the
    // current one; sorted by name, then id.
    static QList<AudioConfig> audioDeviceList(const QList<AudioConfig> &devices,
                                              const std::optional<AudioConfig> &current);

private:
    QCoro::Task<> loadDevices();
    QCoro::Task<> refreshActiveDevice();
    QCoro::Task<> setAudioDevice(QString id);
    QCoro::Task<> setChannelEnabled(int index, bool enabled);
    void updateDeviceDropDown();
    void setCurrentDevice(const AudioConfig &device);

    QList<AudioConfig> m_devices;
    std::optional<AudioConfig> m_currentDevice;
    AppDropDown *m_dropDown;
    ChannelLevels *m_channels;
};
