/*
 * Photographs the application's dialogs over one shared page window. The shots are a plain dialog,
 * an alert without actions, an alert with save and discard actions, a text-input prompt empty and
 * then filled, and an import dialog in its error state. DialogStage owns the window and hands back
 * the dialog opened last once it is visible. After each shot it closes that dialog and runs
 * deferred deletions, so the next lookup finds the new dialog.
 */
#include "scenes.h"
#include "screenshot_writer.h"
#include "support/await.h"
#include "widgets/app_alert.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_import_dialog.h"
#include "widgets/app_label.h"
#include "widgets/app_text_box.h"
#include "widgets/text_input_dialog.h"

#include <QCoreApplication>
#include <QTest>

#include <stdexcept>

namespace {

// The alert action's callback returns an already finished future, so pressing the button completes
// at once and does nothing else.
AppAlertAction action(const QString &label, AppButtonStyle style)
{
    return {label, style, [] {
                return QtFuture::makeReadyFuture();
            }};
}

// A page window for the dialogs to open over.
class DialogStage final
{
public:
    DialogStage()
    {
        m_window.resize(1000, 600);
        m_window.show();
        if (!QTest::qWaitForWindowExposed(&m_window))
            throw std::runtime_error("the page window was never exposed");
    }

    QWidget *context() { return &m_window; }

    // The dialog opened last, once it is shown.
    AppDialog *opened()
    {
        // The last AppDialog child found is taken as the dialog opened most recently. A window
        // with none throws.
        const QList<AppDialog *> dialogs = m_window.findChildren<AppDialog *>();
        if (dialogs.isEmpty())
            throw std::runtime_error("no dialog opened");
        AppDialog *dialog = dialogs.last();
        test::waitUntil([&] { return dialog->isVisible(); });
        return dialog;
    }

    // Writes the window that shows the dialog, then closes the dialog.
    void save(ScreenshotWriter &writer, AppDialog *dialog, const QString &name)
    {
        // The dialog's top-level window is saved, so the shot includes the page behind the dialog.
        writer.save(dialog->window(), name);
        dialog->close();
        // Deferred deletions run right away, so the closed dialog has left the window's children
        // before the next opened() takes the last one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    QWidget m_window;
};

void shootImportError(ScreenshotWriter &writer, DialogStage &stage)
{
    const QString path
        = QStringLiteral("/home/user/Effects/a very long folder name/broken.kveffect");
    // Every callable answers at once: the last returns the single path above, and the first
    // answers a path with an error text. The dialog can therefore reach its error state without
    // any real file.
    showAppImportDialog(
        stage.context(),
        [](const QString &) {
            return QtFuture::makeReadyFuture(
                std::optional<QString>(QStringLiteral("not an effect file")));
        },
        [] {},
        [path] { return QtFuture::makeReadyFuture(std::optional(QStringList{path})); });
    AppDialog *dialog = stage.opened();
    auto *body = dialog->findChild<AppImportDialog *>();
    test::waitUntil([&] { return body->state() == ImportDialogState::showError; });
    stage.save(writer, dialog, QStringLiteral("import_dialog_error"));
}

} // namespace

void shootDialogs(ScreenshotWriter &writer)
{
    DialogStage stage;
    showAppDialog(new AppLabel(QStringLiteral("Any content, centred by its owner.")),
                  stage.context(),
                  {.width = 420, .height = 200});
    stage.save(writer, stage.opened(), QStringLiteral("dialog_plain"));

    showAppAlertDialog(stage.context(),
                       new AppLabel(QStringLiteral("Nothing to see here.")),
                       QStringLiteral("Information"));
    stage.save(writer, stage.opened(), QStringLiteral("dialog_alert_close"));

    showAppAlertDialog(
        stage.context(),
        new AppLabel(QStringLiteral("Discard the changes to \"Ambient\"?")),
        QStringLiteral("Unsaved changes"),
        {.primaryAction = action(QStringLiteral("Save"), AppButtonStyle::primary),
         .secondaryAction = action(QStringLiteral("Discard"), AppButtonStyle::destructive)});
    stage.save(writer, stage.opened(), QStringLiteral("dialog_alert_actions"));

    showTextInputDialog(stage.context(),
                        [](const QString &) {},
                        QStringLiteral("Create"),
                        QStringLiteral("New scene"),
                        {.placeholder = QStringLiteral("Scene name")});
    AppDialog *prompt = stage.opened();
    // The empty prompt is saved without closing it, so the same dialog can be filled in and shot
    // again.
    writer.save(prompt->window(), QStringLiteral("dialog_text_input_empty"));
    QTest::keyClicks(prompt->findChild<TextInputDialog *>()->textBox()->editor(),
                     QStringLiteral("Ambient"));
    stage.save(writer, prompt, QStringLiteral("dialog_text_input"));

    shootImportError(writer, stage);
}
