/*
 * Builds the About tab's version page and keeps its status line in step with the updater. The
 * status starts from UpdateStatusText with no provider. followUpdates then looks up the AppUpdates
 * provider whenever the page is reparented or shown. It rewires the line to the provider's changed
 * signal and to its current client's stateChanged signal. The update-check button does nothing
 * until a provider has been found.
 */
#include "pages/about/version_information.h"

#include "core/detached_task.h"
#include "core/logging/logger.h"
#include "data/updates/app_updates.h"
#include "l10n/app_localizations.h"
#include "pages/about/update_status_text.h"
#include "platform/platform_services.h"
#include "theme/app_material.h"
#include "widgets/app_button.h"
#include "widgets/app_link_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The community chat's invitation.
const QUrl communityInvitation(QStringLiteral("https://discord.gg/kelvora"));

} // namespace

VersionInformation::VersionInformation(QWidget *parent)
    : QWidget(parent)
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    auto *name = new QLabel(QStringLiteral("Kelvora"), this);
    name->setFont(AppMaterial::themeData().textTheme.titleMedium);
    m_version = new QLabel(QStringLiteral("Version ") + PlatformServices::version(), this);
    m_status = new QLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    auto *community = new AppLinkButton(QStringLiteral("Join our Discord"), this);
    // A failure to open the invitation is only logged; the page shows nothing.
    connect(community, &AppLinkButton::clicked, this, [] {
        if (!PlatformServices::urlOpener().openUrl(communityInvitation))
            Logger::get(QStringLiteral("kelvora.about"))
                .warning(QStringLiteral("The community invitation could not be opened"));
    });

    auto *acknowledgments = new AppButton(l10n.acknowledgments(), AppButtonStyle::secondary, this);
    connect(acknowledgments,
            &AppButton::clicked,
            this,
            &VersionInformation::acknowledgmentsRequested);
    auto *check = new AppButton(QStringLiteral("Check for updates"),
                                AppButtonStyle::secondary,
                                this);
    connect(check, &AppButton::clicked, this, [this] {
        // The check runs detached and a failure is only logged; the status line follows through
        // the client's state signals.
        if (m_updates)
            runDetached(m_updates->checkForUpdates(),
                        Logger::get(QStringLiteral("kelvora.about")),
                        QStringLiteral("The update check did not complete"));
    });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    buttons->addWidget(acknowledgments);
    buttons->addWidget(check);
    buttons->addStretch();

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addStretch();
    column->addWidget(name, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(m_version, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(m_status, 0, Qt::AlignHCenter);
    column->addStretch();
    column->addWidget(community, 0, Qt::AlignHCenter);
    column->addStretch();
    column->addSpacing(35);
    column->addLayout(buttons);
    // No provider is known yet at this point, so this shows the checking text.
    showStatus();
}

QString VersionInformation::statusText() const
{
    return m_status->text();
}

bool VersionInformation::event(QEvent *event)
{
    // The provider is found once the page sits in the shell.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        followUpdates();
    return QWidget::event(event);
}

void VersionInformation::followUpdates()
{
    // The lookup may return the same provider as before, another one, or null; only a change
    // rewires the connections.
    AppUpdates *updates = AppUpdates::of(this);
    if (updates == m_updates)
        return;
    if (m_updates)
        m_updates->disconnect(this);
    m_updates = updates;
    if (m_updates) {
        // The provider may replace its client, so on each change the current client is connected.
        // UniqueConnection keeps repeated changes with the same client from connecting showStatus
        // twice.
        connect(m_updates, &AppUpdates::changed, this, [this] {
            if (UpdateClient *client = m_updates->client())
                connect(client,
                        &UpdateClient::stateChanged,
                        this,
                        &VersionInformation::showStatus,
                        Qt::UniqueConnection);
            showStatus();
        });
        if (UpdateClient *client = m_updates->client())
            connect(client,
                    &UpdateClient::stateChanged,
                    this,
                    &VersionInformation::showStatus,
                    Qt::UniqueConnection);
    }
    showStatus();
}

void VersionInformation::showStatus()
{
    // m_updates is a QPointer, so a destroyed provider reads as null here and the line falls back
    // to the checking text.
    const UpdateClient *client = m_updates ? m_updates->client() : nullptr;
    m_status->setText(UpdateStatusText::of(client, AppLocalizations::of(this)));
}
