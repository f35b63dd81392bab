#include "widgets/updates/app_update_dialog.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_notifier.h"
#include "theme/app_material.h"
#include "theme/app_spacer.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_progress_bar.h"
#include "widgets/app_progress_ring.h"
#include "widgets/dialog_buttons.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int dialogGap = 8;

using Kind = UpdateState::Kind;

const Logger &appUpdateDialogLog()
{
    return Logger::get(QStringLiteral("kelvora.updates"));
}

QLabel *plainLabel(const QString &text)
{
    // Release texts come from the network: never rich text.
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

std::optional<double> progressValue(const UpdateState &state)
{
    if (state.totalBytes() < 1)
        return std::nullopt;
    return static_cast<double>(state.receivedBytes()) / static_cast<double>(state.totalBytes());
}

QString contentKey(const UpdateState &state)
{
    QString key = UpdateState::kindName(state.kind());
    switch (state.kind()) {
    case Kind::available:
        return key + u'|' + state.version() + u'|' + QString::number(state.isMandatory());
    case Kind::readyToInstall:
        return key + u'|' + QString::number(state.cannotPostpone());
    case Kind::freshInstallRequired:
        return key + u'|' + state.freshInstallMessage().value_or(QString()) + u'|'
            + QString::number(state.cannotPostpone());
    case Kind::failed:
        return key + u'|' + QString::number(reinterpret_cast<quintptr>(state.error().get()));
    default:
        return key;
    }
}

} // namespace

AppUpdateDialog::AppUpdateDialog(UpdateClient *client, QWidget *parent)
    : QWidget(parent)
    , m_client(client)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_title = plainLabel(QString());
    m_title->setFont(AppMaterial::themeData().textTheme.titleMedium);
    layout->addWidget(m_title);
    layout->addSpacing(dialogGap);
    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_bodyLayout, 1);
    layout->addSpacing(dialogGap);
    m_buttonLayout = new QVBoxLayout;
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_buttonLayout);

    if (m_client)
        connect(m_client, &UpdateClient::stateChanged, this, &AppUpdateDialog::onStateChanged);
    connect(&AppLocalizations::notifier(), &LocaleNotifier::localeChanged, this, [this] {
        m_contentKey.clear();
        onStateChanged();
    });
    onStateChanged();
}

void AppUpdateDialog::onStateChanged()
{
    const UpdateState state = m_client ? m_client->state() : UpdateState::idle();
    if (contentKey(state) != m_contentKey) {
        buildContent();
        return;
    }
    if (state.kind() == Kind::downloading && m_progressBar)
        m_progressBar->setValue(progressValue(state));
}

void AppUpdateDialog::buildContent()
{
    const UpdateState state = m_client ? m_client->state() : UpdateState::idle();
    m_contentKey = contentKey(state);
    const AppLocalizations &texts = AppLocalizations::of(this);

    delete m_body;
    delete m_buttons;
    m_progressBar = nullptr;
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QList<QWidget *> actions;
    const auto addButton = [&](const QString &label, AppButtonStyle style, auto handler) {
        auto *button = new AppButton(label, style);
        connect(button, &AppButton::clicked, this, handler);
        actions.append(button);
    };
    const auto addGap = [&] {
        actions.append(new AppSpacer(DialogButtons::buttonGap));
    };
    const auto addCentredRing = [&] {
        column->addStretch();
        column->addWidget(new AppProgressRing, 0, Qt::AlignHCenter);
    };

    QString title = texts.updateAvailable();
    switch (state.kind()) {
    case Kind::available:
        column->addWidget(plainLabel(QStringLiteral("Version ") + state.version()));
        if (!state.isMandatory()) {
            addButton(texts.remindMeLater(), AppButtonStyle::secondary, [this] { close(); });
            addGap();
            addButton(texts.skipThisVersion(), AppButtonStyle::secondary, [this] {
                if (m_client)
                    m_client->skipVersion();
                close();
            });
            addGap();
        }
        addButton(texts.download(), AppButtonStyle::primary, [this] {
            runDetached(download(),
                        appUpdateDialogLog(),
                        QStringLiteral("The update download did not complete"));
        });
        break;
    case Kind::downloading:
        column->addWidget(plainLabel(texts.downloadingUpdate()));
        column->addSpacing(dialogGap);
        m_progressBar = new AppProgressBar(progressValue(state));
        column->addWidget(m_progressBar);
        addButton(texts.close(), AppButtonStyle::secondary, [this] { close(); });
        break;
    case Kind::readyToInstall:
        column->addWidget(plainLabel(texts.theUpdateIsReadyToInstall()));
        if (!state.cannotPostpone()) {
            addButton(texts.notNow(), AppButtonStyle::secondary, [this] { close(); });
            addGap();
        }
        addButton(texts.restartNow(), AppButtonStyle::primary, [this] {
            // The outcome shows in the client's state.
            if (m_client)
                m_client->installAndRestart();
        });
        break;
    case Kind::installing: {
        addCentredRing();
        column->addSpacing(dialogGap);
        QLabel *label = plainLabel(texts.installingUpdate());
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
        break;
    }
    case Kind::failed: {
        title = texts.updateFailed();
        column->addWidget(plainLabel(texts.anErrorOccurred()));
        column->addSpacing(dialogGap);
        QLabel *error = plainLabel(state.error() ? state.error()->toString() : QString());
        error->setFont(AppMaterial::themeData().textTheme.bodySmall);
        error->setTextInteractionFlags(Qt::TextSelectableByMouse);
        error->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(error);
        column->addWidget(scroll, 1);
        addButton(texts.close(), AppButtonStyle::secondary, [this] { close(); });
        addGap();
        addButton(texts.retry(), AppButtonStyle::primary, [this] {
            runDetached(
                retry(), appUpdateDialogLog(), QStringLiteral("The update retry did not complete"));
        });
        break;
    }
    case Kind::blockedBySupportPolicy:
        title = texts.updateRequired();
        column->addWidget(plainLabel(texts.thisVersionIsNoLongerSupported()));
        addButton(texts.download(), AppButtonStyle::primary, [this] {
            if (m_client)
                m_client->download();
        });
        break;
    case Kind::freshInstallRequired:
        column->addWidget(plainLabel(state.freshInstallMessage().value_or(
            texts.thisUpdateMustBeInstalledFromAFreshDownload())));
        if (!state.cannotPostpone()) {
            addButton(texts.close(), AppButtonStyle::secondary, [this] { close(); });
            addGap();
        }
        addButton(texts.download(), AppButtonStyle::primary, [this] {
            if (m_client)
                m_client->openFreshInstallDownload();
            close();
        });
        break;
    case Kind::idle:
    case Kind::checking:
        addCentredRing();
        addButton(texts.close(), AppButtonStyle::secondary, [this] { close(); });
        break;
    }
    if (state.kind() != Kind::failed)
        column->addStretch();

    m_title->setText(title);
    m_body = body;
    m_bodyLayout->addWidget(body);
    m_buttons = new DialogButtons(actions);
    m_buttonLayout->addWidget(m_buttons);
}

void AppUpdateDialog::close()
{
    if (AppDialog *dialog = AppDialog::of(this))
        dialog->closeWith(QVariant());
}

QCoro::Task<> AppUpdateDialog::download()
{
    if (!m_client)
        co_return;
    try {
        co_await resultOf(m_client->download());
    } catch (const UpdateError &) {
        // The client's failed state shows and logs it.
    }
}

QCoro::Task<> AppUpdateDialog::retry()
{
    const QPointer<UpdateClient> client = m_client;
    if (!client)
        co_return;
    co_await resultOf(client->checkManually());
    if (!client || client->state().kind() != Kind::available)
        co_return;
    try {
        co_await resultOf(client->download());
    } catch (const UpdateError &) {
        // The client's failed state shows and logs it.
    }
}
