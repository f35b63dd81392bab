/*
 * Shows an UpdateClient's state as the body of a dialog. On each state change a content key is
 * computed. When it differs from the key of the last build, the title, body and button row are
 * rebuilt through buildStateContent and one helper per state kind; otherwise only the download
 * progress bar is updated. A locale change clears the key, which forces a rebuild with the new
 * texts. Buttons act on the client or close the enclosing AppDialog, and download and retry run as
 * detached coroutines.
 */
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
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include <functional>

namespace {

// The gap that separates the title, body and buttons, and the items inside some bodies.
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
    // Plain text, so any markup in the text shows literally instead of being interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

std::optional<double> progressValue(const UpdateState &state)
{
    // A total below 1 gives no value instead of a division by zero; otherwise 512 of 2048 bytes
    // gives 0.25.
    if (state.totalBytes() < 1)
        return std::nullopt;
    return static_cast<double>(state.receivedBytes()) / static_cast<double>(state.totalBytes());
}

// The failure's full text: selectable, scrolled, since it can be long, and wrapped inside a run
// too long for a line (a path or an address), so that all of it can be read.
QWidget *errorReport(const UpdateState &state)
{
    auto *error = new QPlainTextEdit(state.error() ? state.error()->toString() : QString());
    error->setReadOnly(true);
    // Breaks even a long run with no spaces so that no horizontal scrolling is needed.
    error->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    error->setFont(AppMaterial::themeData().textTheme.bodySmall);
    error->setFrameShape(QFrame::NoFrame);
    error->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // It reads as the dialog's text, not as a field to type in.
    error->viewport()->setAutoFillBackground(false);
    error->document()->setDocumentMargin(0);
    // Focus only by clicking, so Tab moves between the buttons and skips the report.
    error->setFocusPolicy(Qt::ClickFocus);
    return error;
}

QString contentKey(const UpdateState &state)
{
    // The key holds the kind's name plus only the fields that shape the built content. A
    // downloading state's key is just the kind, so progress alone never causes a rebuild. An
    // optional version 2.1, for example, gives the kind's name followed by "|2.1|0".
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
        // The error object's address, so a new error object rebuilds the content and the same
        // shared one does not.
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

    // Without a client, the dialog shows the idle content and changes only with the locale.
    if (m_client)
        connect(m_client, &UpdateClient::stateChanged, this, &AppUpdateDialog::onStateChanged);
    connect(&AppLocalizations::notifier(), &LocaleNotifier::localeChanged, this, [this] {
        // A cleared key can no longer match, so the next call rebuilds with the new locale's
        // texts.
        m_contentKey.clear();
        onStateChanged();
    });
    onStateChanged();
}

void AppUpdateDialog::onStateChanged()
{
    // A missing client reads as idle.
    const UpdateState state = m_client ? m_client->state() : UpdateState::idle();
    if (contentKey(state) != m_contentKey) {
        buildContent();
        return;
    }
    // m_progressBar is set only by buildDownloading and is cleared on every rebuild, so it exists
    // only while the downloading content is shown.
    if (state.kind() == Kind::downloading && m_progressBar)
        m_progressBar->setValue(progressValue(state));
}

// What one state's content is built into: the dialog's title, the body's column and the row of
// actions.
struct AppUpdateDialog::Content
{
    // Used as the context of each button connection, so the handlers stop with the dialog.
    AppUpdateDialog *dialog;
    const AppLocalizations &texts;
    QVBoxLayout *column;
    QString title;
    // Buttons and spacers in display order, given to DialogButtons as they are.
    QList<QWidget *> actions{};

    void addButton(const QString &label, AppButtonStyle style, const std::function<void()> &handler)
    {
        auto *button = new AppButton(label, style);
        QObject::connect(button, &AppButton::clicked, dialog, handler);
        actions.append(button);
    }

    void addGap() { actions.append(new AppSpacer(DialogButtons::buttonGap)); }

    void addCentredRing()
    {
        // This stretch, together with the one buildContent adds after the body, centres the ring
        // vertically.
        column->addStretch();
        column->addWidget(new AppProgressRing, 0, Qt::AlignHCenter);
    }

    void addClosingButton(const QString &label)
    {
        // The content is gone once built: the button keeps the dialog only.
        addButton(label, AppButtonStyle::secondary, [owner = dialog] { owner->close(); });
    }

    // A button that closes the dialog, before the buttons that act.
    void addDismissButton(const QString &label)
    {
        addClosingButton(label);
        addGap();
    }
};

void AppUpdateDialog::buildContent()
{
    const UpdateState state = m_client ? m_client->state() : UpdateState::idle();
    m_contentKey = contentKey(state);

    // Removes the previous content. The progress bar lived inside the old body, so its pointer is
    // cleared too.
    delete m_body;
    delete m_buttons;
    m_progressBar = nullptr;
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const AppLocalizations &texts = AppLocalizations::of(this);
    // The default title; the failed and blocked states replace it.
    Content content{this, texts, column, texts.updateAvailable()};
    buildStateContent(content, state);
    // Failed content gets no closing stretch, so its error report, which has stretch 1, takes the
    // spare height.
    if (state.kind() != Kind::failed)
        column->addStretch();

    m_title->setText(content.title);
    m_body = body;
    m_bodyLayout->addWidget(body);
    m_buttons = new DialogButtons(content.actions);
    m_buttonLayout->addWidget(m_buttons);
}

void AppUpdateDialog::buildStateContent(Content &content, const UpdateState &state)
{
    switch (state.kind()) {
    case Kind::available:
        buildAvailable(content, state);
        break;
    case Kind::downloading:
        buildDownloading(content, state);
        break;
    case Kind::readyToInstall:
        buildReadyToInstall(content, state);
        break;
    case Kind::installing:
        buildInstalling(content);
        break;
    case Kind::failed:
        buildFailed(content, state);
        break;
    case Kind::blockedBySupportPolicy:
        buildBlockedBySupportPolicy(content);
        break;
    case Kind::freshInstallRequired:
        buildFreshInstallRequired(content, state);
        break;
    // Idle and checking show a ring and a single Close button.
    case Kind::idle:
    case Kind::checking:
        content.addCentredRing();
        content.addClosingButton(content.texts.close());
        break;
    }
}

void AppUpdateDialog::buildAvailable(Content &content, const UpdateState &state)
{
    const AppLocalizations &texts = content.texts;
    content.column->addWidget(plainLabel(QStringLiteral("Version ") + state.version()));
    // A mandatory update offers only Download. An optional one comes first with Remind me later
    // (which closes), then Skip this version (which skips and closes), then a gap.
    if (!state.isMandatory()) {
        content.addDismissButton(texts.remindMeLater());
        content.addButton(texts.skipThisVersion(), AppButtonStyle::secondary, [this] {
            if (m_client)
                m_client->skipVersion();
            close();
        });
        content.addGap();
    }
    // Download does not close the dialog; the client's next state rebuilds the content into the
    // downloading view.
    content.addButton(texts.download(), AppButtonStyle::primary, [this] {
        runDetached(download(),
                    appUpdateDialogLog(),
                    QStringLiteral("The update download did not complete"));
    });
}

void AppUpdateDialog::buildDownloading(Content &content, const UpdateState &state)
{
    content.column->addWidget(plainLabel(content.texts.downloadingUpdate()));
    content.column->addSpacing(dialogGap);
    // Kept so that onStateChanged can update the bar without a rebuild.
    m_progressBar = new AppProgressBar(progressValue(state));
    content.column->addWidget(m_progressBar);
    content.addClosingButton(content.texts.close());
}

void AppUpdateDialog::buildReadyToInstall(Content &content, const UpdateState &state)
{
    const AppLocalizations &texts = content.texts;
    content.column->addWidget(plainLabel(texts.theUpdateIsReadyToInstall()));
    // When the update cannot be postponed, only Restart now is offered.
    if (!state.cannotPostpone())
        content.addDismissButton(texts.notNow());
    content.addButton(texts.restartNow(), AppButtonStyle::primary, [this] {
        // The outcome shows in the client's state.
        if (m_client)
            m_client->installAndRestart();
    });
}

void AppUpdateDialog::buildInstalling(Content &content)
{
    // Installing adds no actions, so the button row is built from an empty list.
    content.addCentredRing();
    content.column->addSpacing(dialogGap);
    QLabel *label = plainLabel(content.texts.installingUpdate());
    label->setAlignment(Qt::AlignHCenter);
    content.column->addWidget(label);
}

void AppUpdateDialog::buildFailed(Content &content, const UpdateState &state)
{
    const AppLocalizations &texts = content.texts;
    content.title = texts.updateFailed();
    content.column->addWidget(plainLabel(texts.anErrorOccurred()));
    content.column->addSpacing(dialogGap);
    // Stretch 1 gives the report the body's spare height.
    content.column->addWidget(errorReport(state), 1);
    content.addDismissButton(texts.close());
    content.addButton(texts.retry(), AppButtonStyle::primary, [this] {
        runDetached(
            retry(), appUpdateDialogLog(), QStringLiteral("The update retry did not complete"));
    });
}

void AppUpdateDialog::buildBlockedBySupportPolicy(Content &content)
{
    content.title = content.texts.updateRequired();
    content.column->addWidget(plainLabel(content.texts.thisVersionIsNoLongerSupported()));
    // The only action in this state. It calls download() directly without awaiting its result, and
    // offers no way to close.
    content.addButton(content.texts.download(), AppButtonStyle::primary, [this] {
        if (m_client)
            m_client->download();
    });
}

void AppUpdateDialog::buildFreshInstallRequired(Content &content, const UpdateState &state)
{
    const AppLocalizations &texts = content.texts;
    content.column->addWidget(plainLabel(
        state.freshInstallMessage().value_or(texts.thisUpdateMustBeInstalledFromAFreshDownload())));
    if (!state.cannotPostpone())
        content.addDismissButton(texts.close());
    content.addButton(texts.download(), AppButtonStyle::primary, [this] {
        if (m_client)
            m_client->openFreshInstallDownload();
        // Closes after asking the client to open the fresh-install download.
        close();
    });
}

void AppUpdateDialog::close()
{
    // Does nothing when the widget is not inside an AppDialog.
    if (AppDialog *dialog = AppDialog::of(this))
        dialog->closeWith(QVariant());
}

QCoro::Task<> AppUpdateDialog::download()
{
    if (!m_client)
        co_return;
    try {
        // UpdateError is swallowed. Any other exception leaves the task, which runDetached was
        // given a logger and message for.
        co_await resultOf(m_client->download());
    } catch (const UpdateError &) {
        // The client's failed state shows and logs it.
    }
}

QCoro::Task<> AppUpdateDialog::retry()
{
    // Copied into the coroutine frame, so that the checks after each suspension do not read the
    // dialog's members.
    const QPointer<UpdateClient> client = m_client;
    if (!client)
        co_return;
    // A failing check is not caught here and leaves the task.
    co_await resultOf(client->checkManually());
    // The client may have been destroyed during the check. The download follows only if the check
    // left it available, for example not when no newer version was found.
    if (!client || client->state().kind() != Kind::available)
        co_return;
    try {
        co_await resultOf(client->download());
    } catch (const UpdateError &) {
        // The client's failed state shows and logs it.
    }
}
