/*
 * Builds the release-notes page: a plain-text title with the version, the notes rendered as
 * Markdown in theme fonts taking the spare height, and an OK button. Pressing OK starts
 * acknowledgeRelease and closes the enclosing AppDialog straight away, without waiting for the
 * result. Failures in starting the request, and failures carried by the finished future, are
 * logged as warnings.
 */
#include "widgets/app_release_notes_dialog.h"

#include "core/logging/logger.h"
#include "quor/api/app_releases.h"
#include "theme/app_material.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_markdown.h"
#include "widgets/dialog_buttons.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace {

const Logger &appReleaseNotesDialogLog()
{
    return Logger::get(QStringLiteral("kelvora.release_notes"));
}

// Rethrows only to recover the message. Exceptions not derived from std::exception are logged
// without details.
void logAcknowledgeFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        appReleaseNotesDialogLog().warning(QStringLiteral("Could not acknowledge the release"),
                                           LogError::fromException(e));
    } catch (...) {
        appReleaseNotesDialogLog().warning(QStringLiteral("Could not acknowledge the release"));
    }
}

} // namespace

AppReleaseNotesDialog::AppReleaseNotesDialog(const QString &version,
                                             const QString &notes,
                                             QWidget *parent)
    : QWidget(parent)
{
    const AppThemeData theme = AppMaterial::themeData();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The same text in both languages.
    auto *title = new QLabel(QStringLiteral("Updated to ") + version);
    // Plain text, so the version string is never read as rich-text markup.
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme.textTheme.headlineLarge);
    layout->addWidget(title);

    AppMarkdownStyle style = AppMarkdownStyle::standard();
    style.paragraph = theme.textTheme.bodyMedium;
    style.h1 = theme.textTheme.titleMedium;
    style.h2 = theme.textTheme.titleSmall;
    style.h3.reset();
    // Stretch factor 1 gives the notes all the spare vertical space.
    layout->addWidget(new AppMarkdown(notes, style), 1);
    layout->addSpacing(8);

    // The toolkit's OK label reads the same in English and French.
    auto *ok = new AppButton(QStringLiteral("OK"), AppButtonStyle::primary);
    connect(ok, &AppButton::clicked, this, &AppReleaseNotesDialog::acknowledge);
    layout->addWidget(new DialogButtons({ok}));
}

void AppReleaseNotesDialog::acknowledge()
{
    try {
        QFuture<void> done = acknowledgeRelease();
        // Parented to the application rather than the dialog, so it survives the dialog closing
        // below; it deletes itself once the future finishes.
        auto *watcher = new QFutureWatcher<void>(qApp);
        QObject::connect(watcher, &QFutureWatcher<void>::finished, watcher, [watcher] {
            watcher->deleteLater();
            try {
                // The future is already finished here, so this returns at once; the call only
                // brings out an exception the future carries so it can be logged.
                watcher->future().waitForFinished();
            } catch (...) {
                logAcknowledgeFailure(std::current_exception());
            }
        });
        watcher->setFuture(done);
    } catch (...) {
        // Covers acknowledgeRelease throwing before it returns a future.
        logAcknowledgeFailure(std::current_exception());
    }
    // Closes with an empty result whether or not acknowledging succeeded. Outside an AppDialog
    // nothing closes.
    if (AppDialog *dialog = AppDialog::of(this))
        dialog->closeWith(QVariant());
}
