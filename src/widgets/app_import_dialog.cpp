/*
 * Dialog body that asks for files, imports them one at a time through a callback, and shows
 * progress, a per-file error or a final count. A stacked widget holds four pages whose order
 * matches the states: 0 selecting, 1 importing, 2 error, 3 finished; setState switches page and
 * refreshes its texts. startImportProcess runs the chooser and hands over to importNextFile, which
 * walks m_paths from m_currentIndex and stops on an error until skipFile resumes it. While files
 * are being chosen or imported, the surrounding AppDialog cannot be closed; onFinish runs at most
 * once, from Finish or when the dialog closes after at least one import.
 */
#include "widgets/app_import_dialog.h"

#include "core/failure_text.h"
#include "core/future_result.h"
#include "l10n/app_localizations.h"
#include "theme/app_material.h"
#include "theme/app_spacer.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_progress_bar.h"
#include "widgets/dialog_buttons.h"
#include "widgets/transparent_scroll_area.h"
#include "widgets/wrapped_text.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

namespace {

// Rethrows to read the failure: a std::exception goes through failureText, anything else becomes a
// fixed text.
QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return failureText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Plain text, so a file name is shown literally and never read as markup.
QLabel *textLabel(const QFont &font)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

} // namespace

AppImportDialog::AppImportDialog(ImportFile importFile,
                                 OnFinish onFinish,
                                 ChooseFiles chooseFiles,
                                 QWidget *parent)
    : QWidget(parent)
    , m_importFile(std::move(importFile))
    , m_onFinish(std::move(onFinish))
    , m_chooseFiles(std::move(chooseFiles))
{
    const AppThemeData theme = AppMaterial::themeData();
    const AppLocalizations &texts = AppLocalizations::of(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_title = textLabel(theme.textTheme.headlineSmall);
    m_title->setWordWrap(true);
    layout->addWidget(m_title);
    layout->addSpacing(17);
    m_pages = new QStackedWidget;
    layout->addWidget(m_pages, 1);

    // Empty page shown while the file chooser is open; the order of these addWidget calls fixes
    // the indices setState uses.
    m_pages->addWidget(new QWidget);

    auto *importing = new QWidget;
    auto *importingLayout = new QVBoxLayout(importing);
    importingLayout->setContentsMargins(0, 0, 0, 0);
    importingLayout->setSpacing(0);
    importingLayout->addStretch(1);
    m_progress = new AppProgressBar(0.0);
    importingLayout->addWidget(m_progress);
    importingLayout->addSpacing(16);
    m_progressText = textLabel(theme.textTheme.bodyMedium);
    importingLayout->addWidget(m_progressText);
    importingLayout->addSpacing(8);
    m_pathText = textLabel(theme.textTheme.bodySmall);
    // A long path is cut with an ellipsis instead of widening the fixed-size dialog.
    m_pathText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    importingLayout->addWidget(m_pathText);
    importingLayout->addStretch(1);
    m_pages->addWidget(importing);

    auto *error = new QWidget;
    auto *errorLayout = new QVBoxLayout(error);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    // An engine's error text often holds a long path without spaces: it wraps inside it, and
    // scrolls when it needs more height than the fixed-size dialog has.
    m_errorText = new WrappedText;
    m_errorText->setFont(theme.textTheme.bodyMedium);
    errorLayout->addWidget(transparentScrollArea(m_errorText), 1);
    auto *cancelButton = new AppButton(texts.cancel(), AppButtonStyle::secondary);
    connect(cancelButton, &AppButton::clicked, this, &AppImportDialog::cancel);
    auto *skipButton = new AppButton(texts.skip(), AppButtonStyle::primary);
    connect(skipButton, &AppButton::clicked, this, &AppImportDialog::skipFile);
    errorLayout->addWidget(
        new DialogButtons({cancelButton, new AppSpacer(DialogButtons::buttonGap), skipButton}));
    m_pages->addWidget(error);

    auto *finished = new QWidget;
    auto *finishedLayout = new QVBoxLayout(finished);
    finishedLayout->setContentsMargins(0, 0, 0, 0);
    m_resultText = textLabel(theme.textTheme.bodyMedium);
    m_resultText->setWordWrap(true);
    m_resultText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    finishedLayout->addWidget(m_resultText, 1);
    auto *finishButton = new AppButton(texts.finish(), AppButtonStyle::primary);
    connect(finishButton, &AppButton::clicked, this, &AppImportDialog::finish);
    finishedLayout->addWidget(new DialogButtons({finishButton}));
    m_pages->addWidget(finished);

    setState(ImportDialogState::selectingFiles);
    // Started from the event loop, so that the file chooser opens over the dialog, not before it.
    QMetaObject::invokeMethod(
        this, [this] { startImportProcess(); }, Qt::QueuedConnection);
}

void AppImportDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    AppDialog *dialog = AppDialog::of(this);
    // showEvent can run again and AppDialog::of can be null; the filter and connection are made
    // once per enclosing dialog.
    if (!dialog || dialog == m_dialog)
        return;
    m_dialog = dialog;
    dialog->installEventFilter(this);
    connect(dialog, &AppDialog::closedWith, this, &AppImportDialog::dialogClosed);
}

bool AppImportDialog::eventFilter(QObject *watched, QEvent *event)
{
    // While selecting or importing, a close request is ignored and Escape is swallowed; on the
    // error or finished page both pass through.
    if (watched == m_dialog && !canDismiss()) {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppImportDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updatePathText();
}

bool AppImportDialog::canDismiss() const
{
    return m_state == ImportDialogState::showError || m_state == ImportDialogState::finished;
}

QCoro::Task<> AppImportDialog::startImportProcess()
{
    // The dialog can be destroyed while an await is pending, so after each resumption the guard is
    // checked before any member is touched.
    const QPointer<AppImportDialog> self = this;
    std::optional<QStringList> chosen;
    try {
        chosen = co_await resultOf(m_chooseFiles());
    } catch (...) {
        // The message is built before the guard check because it reads no member.
        const QString message = errorText(std::current_exception());
        if (!self)
            co_return;
        m_errorMessage = QStringLiteral("Error selecting files: ") + message;
        setState(ImportDialogState::showError);
        co_return;
    }
    if (!self)
        co_return;
    // A cancelled or empty choice closes the dialog without an error page, and with nothing
    // imported dialogClosed reports nothing.
    if (!chosen || chosen->isEmpty()) {
        closeDialog();
        co_return;
    }
    m_paths = *chosen;
    setState(ImportDialogState::importing);
    co_await importNextFile();
}

QCoro::Task<> AppImportDialog::importNextFile()
{
    const QPointer<AppImportDialog> self = this;
    // Starts from m_currentIndex, so after a skip the loop continues with the next path;
    // m_importedCount counts only successes, e.g. three files with the second skipped end on the
    // finished page with 2.
    while (m_currentIndex < m_paths.size()) {
        m_currentPath = m_paths.at(m_currentIndex);
        m_errorMessage.reset();
        setState(ImportDialogState::importing);
        std::optional<QString> error;
        try {
            // The callback's result is an optional text: a value is that file's error message,
            // none means it was imported; a thrown exception becomes an error too.
            error = co_await resultOf(m_importFile(*m_currentPath));
        } catch (...) {
            const QString message = errorText(std::current_exception());
            if (!self)
                co_return;
            error = QStringLiteral("Unexpected error: ") + message;
        }
        if (!self)
            co_return;
        if (error) {
            m_errorMessage = *error;
            setState(ImportDialogState::showError);
            // The index stays on the failed file, so skipFile must advance it before the loop
            // resumes.
            co_return;
        }
        ++m_importedCount;
        ++m_currentIndex;
    }
    setState(ImportDialogState::finished);
}

void AppImportDialog::skipFile()
{
    // Buttons of other pages can still fire, so a skip acts only on the error page.
    if (m_state != ImportDialogState::showError)
        return;
    m_errorMessage.reset();
    ++m_currentIndex;
    setState(ImportDialogState::importing);
    importNextFile();
}

void AppImportDialog::cancel()
{
    closeDialog();
}

void AppImportDialog::finish()
{
    if (m_state != ImportDialogState::finished)
        return;
    // Set before closing, so the closedWith that follows does not run onFinish a second time.
    m_finishReported = true;
    if (m_onFinish)
        m_onFinish();
    closeDialog();
}

void AppImportDialog::dialogClosed()
{
    // Closing by any other way still reports the work done, e.g. Cancel on an error after one file
    // succeeded calls onFinish once.
    if (m_finishReported || m_importedCount == 0)
        return;
    m_finishReported = true;
    if (m_onFinish)
        m_onFinish();
}

void AppImportDialog::closeDialog()
{
    if (AppDialog *dialog = AppDialog::of(this))
        dialog->closeWith(QVariant());
}

void AppImportDialog::setState(ImportDialogState state)
{
    m_state = state;
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_title->setText(state == ImportDialogState::finished ? texts.importComplete()
                                                          : texts.importingFiles());
    switch (state) {
    case ImportDialogState::selectingFiles:
        m_pages->setCurrentIndex(0);
        break;
    case ImportDialogState::importing: {
        const qsizetype total = m_paths.size();
        // The bar shows files done before the current one, e.g. index 1 of 4 gives 0.25 and the
        // text counts it as file 2 of 4.
        m_progress->setValue(total > 0 ? double(m_currentIndex) / double(total) : 0.0);
        m_progressText->setText(texts.importingFile(m_currentIndex + 1, total));
        updatePathText();
        m_pages->setCurrentIndex(1);
        break;
    }
    case ImportDialogState::showError: {
        const QString message = m_errorMessage.value_or(QString());
        // A failure while choosing has no current path yet, so only the message is shown.
        m_errorText->setText(m_currentPath ? texts.errorImporting(*m_currentPath, message)
                                           : message);
        m_pages->setCurrentIndex(2);
        break;
    }
    case ImportDialogState::finished:
        m_resultText->setText(texts.filesImported(m_importedCount));
        m_pages->setCurrentIndex(3);
        break;
    }
}

void AppImportDialog::updatePathText()
{
    const QString path = m_currentPath.value_or(QString());
    // Before layout the label is 0 wide and the full path is set; resizeEvent calls this again to
    // elide it to the real width.
    const int width = m_pathText->contentsRect().width();
    m_pathText->setToolTip(path);
    m_pathText->setText(
        width > 0 ? m_pathText->fontMetrics().elidedText(path, Qt::ElideRight, width) : path);
}

void showAppImportDialog(QWidget *context,
                         AppImportDialog::ImportFile importFile,
                         AppImportDialog::OnFinish onFinish,
                         AppImportDialog::ChooseFiles chooseFiles)
{
    auto *dialog = new AppImportDialog(std::move(importFile),
                                       std::move(onFinish),
                                       std::move(chooseFiles));
    // The dialog is a fixed 200 by 200, which is why the path elides and the error text scrolls.
    showAppDialog(dialog, context, {.width = 200, .height = 200});
}
