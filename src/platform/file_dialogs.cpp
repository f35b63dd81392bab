#include "platform/file_dialogs.h"

#include "platform/file_write_error.h"
#include "platform/platform_services.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QMainWindow>
#include <QMimeDatabase>
#include <QPointer>
#include <QPromise>
#include <QSaveFile>
#include <QThreadPool>

namespace {

template<class T>
void finishOnce(QPromise<T> &promise, const T &result)
{
    if (promise.future().isFinished())
        return;
    promise.addResult(result);
    promise.finish();
}

// Names a file's type from its name alone. The dialog asks for types on the UI thread, and
// telling a type by content reads the file: in a folder such as /proc that read may never end.
class NameOnlyIconProvider final : public QFileIconProvider
{
public:
    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = m_mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeDatabase m_mimes;
};

// The provider is a base, so that it is destroyed after the dialog's file model, which uses it
// up to its end.
struct NameOnlyIconProviderHolder
{
    NameOnlyIconProvider nameOnlyIconProvider;
};

class SystemFileDialog final : private NameOnlyIconProviderHolder, public QFileDialog
{
public:
    explicit SystemFileDialog(QWidget *parent)
        : QFileDialog(parent)
    {
        setIconProvider(&nameOnlyIconProvider);
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowModality(Qt::WindowModal);
    }
};

// One filter for the open and the save dialog, so that a file saved can be found to open.
QString nameFilter(const QStringList &extensions)
{
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    return u'(' + patterns.join(u' ') + u')';
}

// Writes the chosen file away from the UI thread: a slow or blocking file system must not freeze
// the window.
void writeChosenFile(std::shared_ptr<QPromise<std::optional<QString>>> promise,
                     QString path,
                     QByteArray content)
{
    QThreadPool::globalInstance()->start([promise, path, content] {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) < 0 || !file.commit()) {
            promise->setException(
                std::make_exception_ptr(FileWriteError(path, file.errorString())));
        } else {
            promise->addResult(std::optional<QString>(path));
        }
        promise->finish();
    });
}

class SystemFileDialogs final : public FileDialogs
{
public:
    explicit SystemFileDialogs(QWidget *parent)
        : m_parent(parent)
        , m_fixedParent(parent != nullptr)
    {}

    QFuture<QStringList> openFiles(const QStringList &extensions, bool allowMultiple) override
    {
        auto promise = std::make_shared<QPromise<QStringList>>();
        promise->start();
        QFileDialog *dialog = createDialog();
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        if (!extensions.isEmpty())
            dialog->setNameFilter(nameFilter(extensions));
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, promise](int result) {
            finishOnce(*promise,
                       result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
        });
        // A dialog taken down with its window counts as cancelled.
        QObject::connect(dialog, &QObject::destroyed, [promise] {
            finishOnce(*promise, QStringList());
        });
        dialog->open();
        return promise->future();
    }

    QFuture<std::optional<QString>> saveFile(const QString &suggestedName,
                                             const QString &extension,
                                             const QByteArray &content) override
    {
        using Result = std::optional<QString>;
        auto promise = std::make_shared<QPromise<Result>>();
        promise->start();
        QFileDialog *dialog = createDialog();
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilter(nameFilter({extension}));
        // Added before the dialog asks whether to replace a file, so it asks about the right one.
        dialog->setDefaultSuffix(extension);
        dialog->selectFile(suggestedName);
        // Once a file is chosen, only its write completes the promise.
        auto chosen = std::make_shared<bool>(false);
        QObject::connect(
            dialog, &QFileDialog::finished, dialog, [dialog, promise, content, chosen](int result) {
                const QString path = dialog->selectedFiles().value(0);
                if (result != QDialog::Accepted || path.isEmpty()) {
                    finishOnce(*promise, Result());
                    return;
                }
                *chosen = true;
                writeChosenFile(promise, path, content);
            });
        QObject::connect(dialog, &QObject::destroyed, [promise, chosen] {
            if (!*chosen)
                finishOnce(*promise, Result());
        });
        dialog->open();
        return promise->future();
    }

private:
    QFileDialog *createDialog() const
    {
        QWidget *parent = m_fixedParent ? m_parent.data() : PlatformServices::mainWindow();
        return new SystemFileDialog(parent);
    }

    QPointer<QWidget> m_parent;
    bool m_fixedParent;
};

} // namespace

std::unique_ptr<FileDialogs> FileDialogs::createSystemDialogs(QWidget *parent)
{
    return std::make_unique<SystemFileDialogs>(parent);
}
