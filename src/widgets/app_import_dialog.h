#pragma once

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AppDialog;
class AppLabel;
class AppProgressBar;
class QLabel;
class QStackedWidget;
class WrappedText;

enum class ImportDialogState {
    selectingFiles,
    importing,
    showError,
    finished,
};

// The body of the import dialog: asks the caller for files, imports them one after the other
// through the caller's callback, stops at a file that fails so that the user can skip it or give
// up, and ends with the number of imported files. It knows nothing about file formats.
//
// While files are being chosen or imported it cannot be dismissed. The on-finish callback runs
// when the user presses Finish, and also when the dialog closes any other way after at least one
// file was imported, so that the caller can show what is already stored.
class AppImportDialog final : public QWidget
{
    Q_OBJECT

public:
    // None or an empty list when the user chose nothing.
    using ChooseFiles = std::function<QFuture<std::optional<QStringList>>()>;
    // Completes with an error text for the user, or with none when the file was imported.
    using ImportFile = std::function<QFuture<std::optional<QString>>(const QString &path)>;
    using OnFinish = std::function<void()>;

    AppImportDialog(ImportFile importFile,
                    OnFinish onFinish,
                    ChooseFiles chooseFiles,
                    QWidget *parent = nullptr);

    ImportDialogState state() const { return m_state; }
    int importedCount() const { return m_importedCount; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> startImportProcess();
    QCoro::Task<> importNextFile();
    void skipFile();
    void cancel();
    void finish();
    void dialogClosed();
    void setState(ImportDialogState state);
    void closeDialog();
    bool canDismiss() const;
    void updatePathText();

    ImportFile m_importFile;
    OnFinish m_onFinish;
    ChooseFiles m_chooseFiles;

    ImportDialogState m_state = ImportDialogState::selectingFiles;
    QStringList m_paths;
    int m_currentIndex = 0;
    int m_importedCount = 0;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_currentPath;
    bool m_finishReported = false;

    // As a QWidget: its filter still sees events while the dialog is being destroyed.
    QPointer<QWidget> m_dialog;
    QLabel *m_title = nullptr;
    QStackedWidget *m_pages = nullptr;
    AppProgressBar *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    QLabel *m_pathText = nullptr;
    WrappedText *m_errorText = nullptr;
    QLabel *m_resultText = nullptr;
};

// Opens an AppImportDialog 200 by 200 in a modal dialog and returns at once.
void showAppImportDialog(QWidget *context,
                         AppImportDialog::ImportFile importFile,
                         AppImportDialog::OnFinish onFinish,
                         AppImportDialog::ChooseFiles chooseFiles);
