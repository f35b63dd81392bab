#pragma once

#include <QDialog>
#include <QFuture>
#include <QPromise>
#include <QVariant>

#include <memory>
#include <optional>

// The size of a dialog's panel: `width` by `height`, or, only when both factors are given, those
// fractions of the size of the window it opens in.
struct AppDialogSize final
{
    double width = 300;
    double height = 200;
    std::optional<double> widthFactor = std::nullopt;
    std::optional<double> heightFactor = std::nullopt;
};

// The window of one modal dialog: a dark rounded panel of a fixed or proportional size holding
// the content inside the application's theme and the dialog's key handling (DialogActions).
// It closes once, with a result (closeWith) or without one (Escape, reject(), or its parent
// going away), deletes itself afterwards, and emits closedWith() exactly once.
class AppDialog final : public QDialog
{
    Q_OBJECT

public:
    static constexpr QRgb panelColor = 0xFF121212;
    static constexpr qreal panelRadius = 8;

    // Opens (open(), never exec()) a new dialog around `content` in the window of `context`, or
    // in the main window when there is no context.
    static AppDialog *present(QWidget *content, QWidget *context, const AppDialogSize &size = {});
    // The dialog whose window holds the widget, or null.
    static AppDialog *of(const QWidget *widget);

    ~AppDialog() override;

    // Closes the dialog with the result; does nothing once it is closed.
    void closeWith(const QVariant &result);
    // Closes it without a result, whatever the code.
    void done(int code) override;

    // Logs a result that the opener did not expect, which it takes as none.
    static void reportUnexpectedResult(const QVariant &result, QMetaType expected);

signals:
    // An invalid variant when the dialog closed without a result.
    void closedWith(const QVariant &result);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppDialog(QWidget *content, const AppDialogSize &size, QWidget *parent);

    void finish(const QVariant &result);
    void applySize();

    AppDialogSize m_size;
    bool m_finished = false;
};

// Opens `content` in a new modal dialog (AppDialog::present). The future completes with the value
// the dialog is closed with, or with none when it closes without one or with a value that is
// not a T.
template<class T = QVariant>
QFuture<std::optional<T>> showAppDialog(QWidget *content,
                                        QWidget *context,
                                        const AppDialogSize &size = {})
{
    auto promise = std::make_shared<QPromise<std::optional<T>>>();
    promise->start();
    QFuture<std::optional<T>> future = promise->future();
    AppDialog *dialog = AppDialog::present(content, context, size);
    QObject::connect(dialog, &AppDialog::closedWith, [promise](const QVariant &result) {
        std::optional<T> value;
        if constexpr (std::is_same_v<T, QVariant>) {
            if (result.isValid())
                value = result;
        } else if (result.metaType() == QMetaType::fromType<T>()) {
            value = result.value<T>();
        } else if (result.isValid()) {
            AppDialog::reportUnexpectedResult(result, QMetaType::fromType<T>());
        }
        promise->addResult(std::move(value));
        promise->finish();
    });
    return future;
}
