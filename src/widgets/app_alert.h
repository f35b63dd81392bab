#pragma once

#include "widgets/app_alert_action.h"
#include "widgets/app_alert_result.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <optional>

class AppButton;
class DialogButtons;

// The body of an alert: the title, the content centred in the remaining height, and the
// buttons. Without actions the only button is "Close"; otherwise Cancel, then the secondary
// and the primary action. An action button runs its handler, waits for it, then closes the
// dialog with its result; all buttons are disabled meanwhile, so the handler runs once. A
// handler that fails is logged and leaves the alert open with its buttons enabled again.
class AppAlert final : public QWidget
{
    Q_OBJECT

public:
    AppAlert(const QString &title,
             QWidget *content,
             std::optional<AppAlertAction> primaryAction = std::nullopt,
             std::optional<AppAlertAction> secondaryAction = std::nullopt,
             QWidget *parent = nullptr);

    DialogButtons *buttonRow() const { return m_buttonRow; }

private:
    AppButton *addButton(QList<QWidget *> &row, const QString &label, AppButtonStyle style);
    QCoro::Task<> runAction(AppAlertAction action, AppAlertResult result);
    void actionFailed(const QString &message, const std::exception_ptr &error);
    void setButtonsEnabled(bool enabled);

    QList<QPointer<AppButton>> m_buttons;
    DialogButtons *m_buttonRow = nullptr;
};

struct AppAlertDialogOptions final
{
    double height = 150;
    std::optional<AppAlertAction> primaryAction = std::nullopt;
    std::optional<AppAlertAction> secondaryAction = std::nullopt;
};

// An alert's content: the text as plain text, wrapped.
QWidget *createAlertText(const QString &text);

// Opens an AppAlert 300 wide in a modal dialog. Completes with the result of the button that
// closed it, or with none after "Close" or a dismissal without a button.
QFuture<std::optional<AppAlertResult>> showAppAlertDialog(QWidget *context,
                                                          QWidget *content,
                                                          const QString &title,
                                                          const AppAlertDialogOptions &options
                                                          = {});
