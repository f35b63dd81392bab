/*
 * Builds an alert: a title, the content centred in the spare height, and a row of buttons.
 * showAppAlertDialog opens it in a modal dialog. With no actions the row holds only Close.
 * Otherwise it holds Cancel, then an optional secondary and an optional primary action, with
 * spacers between them. A click on an action button starts runAction detached. runAction disables
 * every button and awaits the handler's future, then closes the dialog with the action's result.
 * If the handler failed, actionFailed logs the failure and enables the buttons again.
 */
#include "widgets/app_alert.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "theme/app_spacer.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/dialog_buttons.h"
#include "widgets/dialog_heading.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

const Logger &appAlertLog()
{
    return Logger::get(QStringLiteral("kelvora.widgets"));
}

} // namespace

AppAlert::AppAlert(const QString &title,
                   QWidget *content,
                   std::optional<AppAlertAction> primaryAction,
                   std::optional<AppAlertAction> secondaryAction,
                   QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Long titles wrap onto more lines instead of widening the alert.
    layout->addWidget(dialogTitle(title, {.wordWrap = true}));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    // Centred in height between stretches, but given the full width: a layout that centres a
    // word-wrapped label gives it only its size hint's width, which Qt guesses narrow.
    if (content) {
        body->addStretch();
        body->addWidget(content);
        body->addStretch();
    }
    // Stretch 1 gives the body all spare height, keeping the title at the top and the buttons at
    // the bottom.
    layout->addLayout(body, 1);

    const AppLocalizations &texts = AppLocalizations::of(this);
    QList<QWidget *> row;
    if (!primaryAction && !secondaryAction) {
        AppButton *close = addButton(row, texts.close(), AppButtonStyle::primary);
        connect(close, &AppButton::clicked, this, [this] {
            // The alert may not sit inside a dialog, in which case the click does nothing.
            if (AppDialog *dialog = AppDialog::of(this))
                dialog->closeWith(QVariant());
        });
    } else {
        AppButton *cancel = addButton(row, texts.cancel(), AppButtonStyle::secondary);
        connect(cancel, &AppButton::clicked, this, [this] {
            if (AppDialog *dialog = AppDialog::of(this))
                dialog->closeWith(QVariant::fromValue(AppAlertResult::cancel));
        });
        row.append(new AppSpacer(DialogButtons::buttonGap));
        // The inner slot captures action and result by value because it runs long after this
        // constructor has returned; row is captured by reference only for use during construction.
        const auto addAction = [&](const AppAlertAction &action, AppAlertResult result) {
            AppButton *button = addButton(row, action.label, action.style);
            connect(button, &AppButton::clicked, this, [this, action, result] {
                // A click handler cannot await, so the coroutine is handed off to run on its own;
                // runAction catches the handler's own failures itself.
                runDetached(runAction(action, result),
                            appAlertLog(),
                            QStringLiteral("An alert action failed"));
            });
        };
        if (secondaryAction) {
            addAction(*secondaryAction, AppAlertResult::secondary);
            row.append(new AppSpacer(DialogButtons::buttonGap));
        }
        if (primaryAction)
            addAction(*primaryAction, AppAlertResult::primary);
    }
    // For example, with both actions the row is Cancel, gap, secondary, gap, primary.
    m_buttonRow = new DialogButtons(row);
    layout->addWidget(m_buttonRow);
}

AppButton *AppAlert::addButton(QList<QWidget *> &row, const QString &label, AppButtonStyle style)
{
    auto *button = new AppButton(label, style);
    row.append(button);
    m_buttons.append(button);
    return button;
}

void AppAlert::setButtonsEnabled(bool enabled)
{
    // A guarded pointer turns null once its button is deleted, so such buttons are skipped.
    for (const QPointer<AppButton> &button : std::as_const(m_buttons)) {
        if (button)
            button->setEnabled(enabled);
    }
}

QCoro::Task<> AppAlert::runAction(AppAlertAction action, AppAlertResult result)
{
    // The dialog may destroy the alert while the handler's future is pending; after the wait only
    // the QPointer can tell whether this is still alive.
    const QPointer<AppAlert> self(this);
    setButtonsEnabled(false);
    std::exception_ptr failure;
    try {
        // Not a conditional inside co_await: g++ 12 then releases the future's state twice.
        const QFuture<void> done = action.handler ? action.handler() : QtFuture::makeReadyFuture();
        // An exception from the handler or the wait is only stored here. It is handled after the
        // liveness check below, so a destroyed alert is never touched.
        co_await resultOf(done);
    } catch (...) {
        failure = std::current_exception();
    }
    // The alert went with its dialog meanwhile.
    if (!self)
        co_return;
    if (failure) {
        // An empty failureMessage falls back to one naming the label; a button labelled Delete
        // logs: The alert action "Delete" failed.
        actionFailed(action.failureMessage.isEmpty()
                         ? QStringLiteral("The alert action \"%1\" failed").arg(action.label)
                         : action.failureMessage,
                     failure);
    } else if (AppDialog *dialog = AppDialog::of(this)) {
        dialog->closeWith(QVariant::fromValue(result));
    } else {
        // Without a dialog nothing closes, so the buttons are enabled again to keep the alert
        // usable.
        setButtonsEnabled(true);
    }
}

void AppAlert::actionFailed(const QString &message, const std::exception_ptr &error)
{
    std::optional<LogError> detail;
    try {
        // Rethrowing recovers the exception's type. A std::exception yields its details through
        // LogError::fromException; anything else gets a placeholder entry.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        detail = LogError::fromException(e);
    } catch (...) {
        detail = LogError{
            QStringLiteral("unknown"), QStringLiteral("a non-standard exception"), {}, {}};
    }
    appAlertLog().warning(message, detail);
    setButtonsEnabled(true);
}

QWidget *createAlertText(const QString &text)
{
    auto *label = new QLabel(text);
    // Plain text shows markup such as <b> literally instead of letting Qt detect it as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QFuture<std::optional<AppAlertResult>> showAppAlertDialog(QWidget *context,
                                                          QWidget *content,
                                                          const QString &title,
                                                          const AppAlertDialogOptions &options)
{
    auto *alert = new AppAlert(title, content, options.primaryAction, options.secondaryAction);
    constexpr int width = 300;
    // The alert keeps its width; buttons that wrap onto more lines make it taller by those lines,
    // so that its content keeps its room.
    const int buttons = alert->buttonRow()->heightFor(width - 2 * AppDialog::contentPadding);
    return showAppDialog<AppAlertResult>(
        alert,
        context,
        {.width = width, .height = options.height + buttons - DialogButtons::rowHeight});
}
