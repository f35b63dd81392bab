#pragma once

#include <QFuture>
#include <QPromise>
#include <QVariant>
#include <QWidget>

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

// The panel of one modal dialog, drawn inside the window on a modal layer (WindowOverlay) above
// everything in it: a dark rounded panel of a fixed or proportional size, centred, holding the
// content inside the application's theme and the dialog's key handling (DialogActions). The page
// stays visible, dimmed, around it and gets no input while it is open.
// It closes once, with a result (closeWith) or without one (Escape, a press beside the panel,
// close(), or the window going away), goes away afterwards, and emits closedWith() exactly once.
// Escape and presses beside the panel ask through close(), so a close event filter can refuse.
class AppDialog final : public QWidget
{
    Q_OBJECT

public:
    // The pages' own background, lighter than any page dimmed by the barrier; the edge sets the
    // panel apart where the page beneath is dark too.
    static constexpr QRgb panelColor = 0xFF282828;
    static constexpr QRgb panelEdgeColor = 0x4DFFFFFF;
    static constexpr qreal panelRadius = 8;
    static constexpr int contentPadding = 12;

    // Opens a new dialog around `content` in the window of `context`, or in the main window when
    // there is no context, and returns at once.
    static AppDialog *present(QWidget *content, QWidget *context, const AppDialogSize &size = {});
    // The dialog that holds the widget, or null.
    static AppDialog *of(const QWidget *widget);

    ~AppDialog() override;

    // Closes the dialog with the result; does nothing once it is closed.
    void closeWith(const QVariant &result);

    // Logs a result that the opener did not expect, which it takes as none.
    static void reportUnexpectedResult(const QVariant &result, QMetaType expected);

signals:
    // An invalid variant when the dialog closed without a result.
    void closedWith(const QVariant &result);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    AppDialog(QWidget *content, const AppDialogSize &size);

    void finish(const QVariant &result);
    void place(QSize area);

    AppDialogSize m_size;
    bool m_finished = false;
};

// Opens `content` in a new modal dialog (AppDialog::present). The future completes with the value
// the dialog is closed with, or with none when it closes without one or with a value that is
// not a T.
template<class T = QVariant>
QFuture<std::optional<T>>
showAppDialog(QWidget *content, QWidget *context, const AppDialogSize &size = {})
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
