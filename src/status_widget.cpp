/*
 * Shows its child, with a panel kept over the window's bottom-left corner that holds the audio
 * device's name, an icon when the engine is not running, and a signal graph. The device is read at
 * construction and again after each app event until shutdown begins. The engine status is read
 * once and then followed through EngineStatusChanged events. statusIcon maps each status to a
 * glyph and an optional tooltip, and the icon widget is rebuilt only when that result changes.
 */
#include "status_widget.h"

#include "app_lifecycle.h"
#include "app_services/app_events.h"
#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "widgets/app_icon.h"
#include "widgets/app_tooltip.h"
#include "widgets/elided_label.h"
#include "widgets/material_icons.h"
#include "widgets/signal_graph.h"
#include "widgets/window_overlay.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const Logger &statusWidgetLog()
{
    return Logger::get(QStringLiteral("kelvora.status"));
}

} // namespace

StatusWidget::StatusWidget(QWidget *child, QWidget *parent)
    : SingleChildProvider(child, parent)
{
    m_panel = new QWidget(this);
    m_panel->resize(panelWidth, panelHeight);
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *row = new QWidget(m_panel);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(10, 0, 10, 0);
    rowLayout->setSpacing(0);
    m_deviceLabel = new ElidedLabel(QString(), row);
    rowLayout->addWidget(m_deviceLabel, 1);
    m_iconSlot = new QWidget(row);
    auto *iconLayout = new QHBoxLayout(m_iconSlot);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(m_iconSlot);
    column->addWidget(row, 1);

    m_graph = new SignalGraph(QSizeF(0, 0), QSizeF(0, 0), QSizeF(10, 10), QSizeF(10, 10), m_panel);
    m_graph->setFixedSize(panelWidth, graphHeight);
    column->addWidget(m_graph);

    m_deviceLabel->setText(deviceText());
    // Over the child and everything else in the window, below the dialogs.
    WindowOverlay::keepPanel(this,
                             m_panel,
                             {.color = QColor::fromRgba(panelColor), .borderRadius = panelRadius},
                             Qt::AlignLeft | Qt::AlignBottom,
                             panelMargin);

    // This read starts at once, unlike the status read, because it does not need AppEvents.
    runDetached(refreshAudioDevice(),
                statusWidgetLog(),
                QStringLiteral("The audio device could not be read"));
    // It needs AppEvents, which is above it only once the whole stack is assembled.
    QTimer::singleShot(0, this, [this] {
        runDetached(initEngineStatus(),
                    statusWidgetLog(),
                    QStringLiteral("The engine status could not be read"));
    });
}

StatusWidget::~StatusWidget() = default;

std::optional<StatusWidget::StatusIcon>
StatusWidget::statusIcon(const std::optional<EngineStatus> &status, const AppLocalizations &l10n)
{
    // No status yet, or Running, shows no icon. Stopped gives a pause glyph with no tooltip. An
    // Error is either AudioDeviceNotFound, which gets the localized not-connected text, or is
    // taken as Unexpected, whose own text becomes the tooltip.
    if (!status || status->is<EngineStatus_Running>())
        return std::nullopt;
    if (status->is<EngineStatus_Stopped>())
        return StatusIcon{MaterialIcons::pause, std::nullopt};
    const EngineError &error = status->as<EngineStatus_Error>().field0();
    if (error.is<EngineError_AudioDeviceNotFound>())
        return StatusIcon{MaterialIcons::powerOff, l10n.audioDeviceNotConnected()};
    return StatusIcon{MaterialIcons::warning, error.as<EngineError_Unexpected>().field0()};
}

QString StatusWidget::deviceText() const
{
    // Not translated: the same text in every language.
    return m_audioDevice ? m_audioDevice->name() : QStringLiteral("Initializing...");
}

std::optional<QString> StatusWidget::shownTooltip() const
{
    if (auto *tooltip = qobject_cast<AppTooltip *>(m_icon.data()))
        return tooltip->text();
    return std::nullopt;
}

std::optional<char32_t> StatusWidget::shownIcon() const
{
    if (!m_shownIcon)
        return std::nullopt;
    return m_shownIcon->glyph;
}

QCoro::Task<> StatusWidget::initEngineStatus()
{
    QPointer<StatusWidget> self(this);
    // The listener is registered before the engine is asked, so a status change that arrives
    // during the await below is still applied.
    m_eventSubscription = AppEvents::of(this)->listen(this, [this](const AppEvent &event) {
        if (event.is<AppEvent_EngineStatusChanged>())
            setEngineStatus(event.as<AppEvent_EngineStatusChanged>().field0());
        // Events still come while the engine shuts down (its own "stopped" among them); a read
        // then would open the store the shutdown closed.
        if (AppLifecycle::shutdownBegun(this))
            return;
        // Every event, not only a status change, triggers a new device read.
        runDetached(refreshAudioDevice(),
                    statusWidgetLog(),
                    QStringLiteral("The audio device could not be read"));
    });
    const EngineStatus status = co_await resultOf(getEngineStatus());
    if (self)
        self->setEngineStatus(status);
}

QCoro::Task<> StatusWidget::refreshAudioDevice()
{
    QPointer<StatusWidget> self(this);
    const AudioConfig device = co_await resultOf(::audioDevice());
    if (!self)
        co_return;
    // The write goes through self after the await, since the widget may have been destroyed while
    // it waited.
    self->m_audioDevice = device;
    self->m_deviceLabel->setText(self->deviceText());
}

void StatusWidget::setEngineStatus(const EngineStatus &status)
{
    m_engineStatus = status;
    updateStatusIcon();
}

void StatusWidget::updateStatusIcon()
{
    const std::optional<StatusIcon> icon = statusIcon(m_engineStatus, AppLocalizations::of(this));
    // The optional StatusIcon values are compared with ==, so a status that maps to the same glyph
    // and tooltip keeps the current widget. Two Error statuses with the same unexpected text are
    // one example.
    if (icon == m_shownIcon)
        return;
    m_shownIcon = icon;
    // Deleting the old widget also takes it out of the slot's layout. When no icon is wanted, the
    // slot is left empty.
    delete m_icon;
    if (!icon)
        return;
    auto *glyph = new AppIcon(icon->glyph, iconSize, QColor::fromRgba(iconColor));
    // A tooltip wraps the glyph, so m_icon is the outer widget, and shownTooltip finds the text by
    // casting m_icon to AppTooltip.
    m_icon = icon->tooltip ? new AppTooltip(glyph, *icon->tooltip) : static_cast<QWidget *>(glyph);
    m_iconSlot->layout()->addWidget(m_icon);
}
