#pragma once

#include "app_services/app_event_subscription.h"
#include "core/single_child_provider.h"
#include "quor/api/audio.h"
#include "quor/api/engine_status.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppLocalizations;
class ElidedLabel;
class SignalGraph;

// Shows its child with a small status panel over it in the bottom-left corner of the window's
// content: the current audio input device, an icon for an engine problem, and the live signal
// graph. The panel sits in a window layer above the pages. Every application event reads the
// device again, until the lifecycle above tells the engine to shut down.
class StatusWidget final : public SingleChildProvider
{
    Q_OBJECT

public:
    static constexpr int panelMargin = 20;
    static constexpr int panelWidth = 250;
    static constexpr int panelHeight = 60;
    static constexpr int graphHeight = 35;
    static constexpr int iconSize = 15;
    static constexpr QRgb iconColor = 0xFFEF5552;
    static constexpr QRgb panelColor = 0x80000000;
    static constexpr qreal panelRadius = 10;

    // The icon shown for an engine status, with its tooltip.
    struct StatusIcon
    {
        char32_t glyph;
        std::optional<QString> tooltip;

        bool operator==(const StatusIcon &other) const = default;
    };

    explicit StatusWidget(QWidget *child, QWidget *parent = nullptr);
    ~StatusWidget() override;

    // None while the engine runs or its status is not known yet.
    static std::optional<StatusIcon> statusIcon(const std::optional<EngineStatus> &status,
                                                const AppLocalizations &l10n);

    QWidget *panel() const { return m_panel; }
    const std::optional<EngineStatus> &engineStatus() const { return m_engineStatus; }
    const std::optional<AudioConfig> &audioDevice() const { return m_audioDevice; }
    // The device name as shown, or "Initializing..." before the first read.
    QString deviceText() const;
    // The status icon's tooltip bubble text, or none while no icon or no tooltip is shown.
    std::optional<QString> shownTooltip() const;
    std::optional<char32_t> shownIcon() const;

private:
    QCoro::Task<> initEngineStatus();
    QCoro::Task<> refreshAudioDevice();
    void setEngineStatus(const EngineStatus &status);
    void updateStatusIcon();

    QWidget *m_panel = nullptr;
    ElidedLabel *m_deviceLabel = nullptr;
    QWidget *m_iconSlot = nullptr;
    QPointer<QWidget> m_icon;
    std::optional<StatusIcon> m_shownIcon;
    SignalGraph *m_graph = nullptr;
    std::optional<EngineStatus> m_engineStatus;
    AppEventSubscription m_eventSubscription;
    std::optional<AudioConfig> m_audioDevice;
};
