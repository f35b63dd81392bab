/*
 * The audio tab builds a heading, a device drop-down and a scrollable column of channel rows, and
 * turns their use into engine calls. Two detached reads fill m_devices and m_currentDevice
 * independently, and both feed updateDeviceDropDown, which rebuilds the items from audioDeviceList
 * each time. Choosing a device or flipping a channel switch starts a detached engine call. On
 * success the chosen device is applied, or the device is re-read, and that also updates the
 * channel rows. Each coroutine holds a QPointer and applies its result only if the tab still
 * exists.
 */
#include "pages/settings/audio.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "pages/settings/channel_levels.h"
#include "theme/app_material.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_label.h"
#include "widgets/floating_container.h"
#include "widgets/transparent_scroll_area.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const Logger &audioLog()
{
    return Logger::get(QStringLiteral("kelvora.audio"));
}

} // namespace

Audio::Audio(QWidget *parent)
    : QWidget(parent)
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    auto *pane = new QWidget;
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *heading = new AppLabel(l10n.audio());
    heading->setFont(AppMaterial::themeData().textTheme.headlineSmall);
    column->addWidget(heading);

    auto *deviceRow = new QHBoxLayout;
    deviceRow->setSpacing(10);
    deviceRow->addWidget(new AppLabel(l10n.inputDevice()));
    m_dropDown = new AppDropDown;
    m_dropDown->setButtonWidth(dropDownWidth);
    // The value is the device id, stored as each item's value in updateDeviceDropDown.
    connect(m_dropDown, &AppDropDown::selected, this, [this](const QVariant &value) {
        runDetached(setAudioDevice(value.toString()),
                    audioLog(),
                    QStringLiteral("The audio device could not be changed"));
    });
    deviceRow->addWidget(m_dropDown);
    deviceRow->addStretch(1);
    column->addLayout(deviceRow);

    auto *channelsHeading = new AppLabel(l10n.channels());
    QFont bold = channelsHeading->font();
    bold.setBold(true);
    channelsHeading->setFont(bold);
    column->addWidget(channelsHeading);

    m_channels = new ChannelLevels;
    connect(m_channels, &ChannelLevels::channelEnabledChanged, this, [this](int index, bool on) {
        runDetached(setChannelEnabled(index, on),
                    audioLog(),
                    QStringLiteral("The audio channel could not be switched"));
    });
    column->addWidget(transparentScrollArea(m_channels), 1);

    auto *container = new FloatingContainer(pane);
    container->setPadding(QMargins(20, 20, 20, 20));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);

    // Both reads start together; each reply applies itself alone, in whatever order they come.
    runDetached(loadDevices(), audioLog(), QStringLiteral("The audio devices could not be read"));
    runDetached(
        refreshActiveDevice(), audioLog(), QStringLiteral("The audio device could not be read"));
}

QList<AudioConfig> Audio::audioDeviceList(const QList<AudioConfig> &devices,
                                          const std::optional<AudioConfig> &current)
{
    // The current device is added only when no listed device has its id; only ids are compared.
    QList<AudioConfig> shown = devices;
    if (current && std::none_of(devices.begin(), devices.end(), [&current](const AudioConfig &d) {
            return d.id() == current->id();
        }))
        shown.append(*current);
    // Names are compared by code unit, with the id breaking ties. For example, "Zoom" sorts before
    // "mic", and two devices named "Mic" with ids "a" and "b" come out a, then b.
    std::stable_sort(shown.begin(), shown.end(), [](const AudioConfig &a, const AudioConfig &b) {
        const int byName = QString::compare(a.name(), b.name(), Qt::CaseSensitive);
        return byName != 0 ? byName < 0 : QString::compare(a.id(), b.id(), Qt::CaseSensitive) < 0;
    });
    return shown;
}

QCoro::Task<> Audio::loadDevices()
{
    QPointer<Audio> self(this);
    QList<AudioConfig> devices = co_await resultOf(::audioDeviceList());
    if (!self)
        co_return;
    // The items are rebuilt with the current device if it is already known, whichever read
    // returned first.
    self->m_devices = std::move(devices);
    self->updateDeviceDropDown();
}

QCoro::Task<> Audio::refreshActiveDevice()
{
    QPointer<Audio> self(this);
    // The engine's device is applied whole; it is the source of the channel states shown.
    const AudioConfig device = co_await resultOf(audioDevice());
    if (self)
        self->setCurrentDevice(device);
}

QCoro::Task<> Audio::setAudioDevice(QString id)
{
    // The id is looked up in m_devices, not in the shown list, so a current device that was only
    // appended to the list is not found.
    const auto chosen = std::find_if(
        m_devices.begin(), m_devices.end(), [&id](const AudioConfig &d) { return d.id() == id; });
    // The current device is listed even when the engine no longer offers it; choosing it
    // changes nothing.
    if (chosen == m_devices.end())
        co_return;
    const AudioConfig device = *chosen;
    QPointer<Audio> self(this);
    // The device becomes current only after the engine accepts it; a throw skips the update.
    co_await resultOf(::setAudioDevice(device));
    if (self)
        self->setCurrentDevice(device);
}

QCoro::Task<> Audio::setChannelEnabled(int index, bool enabled)
{
    QPointer<Audio> self(this);
    // On success the device is re-read, so the switches show the engine's state. A failed call
    // throws before the re-read.
    co_await resultOf(::setChannelEnabled(quint32(index), enabled));
    if (self)
        co_await self->refreshActiveDevice();
}

void Audio::setCurrentDevice(const AudioConfig &device)
{
    m_currentDevice = device;
    updateDeviceDropDown();
    // Passes the device on to the channel rows, which either rebuild or relabel.
    m_channels->setDevice(m_currentDevice);
}

void Audio::updateDeviceDropDown()
{
    QList<AppDropDownItem> items;
    for (const AudioConfig &device : audioDeviceList(m_devices, m_currentDevice))
        items.append({device.id(), device.name(), {}, {}});
    m_dropDown->setItems(items);
    // An empty QVariant is passed while no device has been read yet.
    m_dropDown->setSelection(m_currentDevice ? QVariant(m_currentDevice->id()) : QVariant());
}
