#include "platform/file_dialogs.h"

#include "platform/file_write_error.h"
#include "platform/platform_services.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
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

// The file type's extension, added to a name that does not end in it. Qt's default suffix goes
// only to a name without any dot, and would leave "Strobe v1.2" a file that opening does not offer.
// Case is ignored, as the open dialog's filter ignores it.
QString withExtension(const QString &path, const QString &extension)
{
    const QString ending = u'.' + extension;
    return path.endsWith(ending, Qt::CaseInsensitive) ? path : path + ending;
}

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

    // The file to write, once a save dialog is accepted.
    const QString &chosenFile() const { return m_chosenFile; }

protected:
    // A save dialog adds the extension before it asks whether to replace a file, so that the
    // question names the file that is written; Qt's own question would name the file as typed.
    void accept() override
    {
        const QString typed = selectedFiles().value(0);
        // Opening, and a folder typed to go into, stay with the dialog.
        if (acceptMode() != AcceptSave || typed.isEmpty() || QFileInfo(typed).isDir()) {
            QFileDialog::accept();
            return;
        }
        m_chosenFile = withExtension(typed, defaultSuffix());
        // Accepted past QFileDialog::accept(), which would ask again about the name as typed.
        if (QFileInfo::exists(m_chosenFile))
            askToReplace();
        else
            done(Accepted);
    }

private:
    void askToReplace()
    {
        // Qt's question in its own words, so that its translation applies.
        auto *question
            = new QMessageBox(QMessageBox::Warning,
                              windowTitle(),
                              QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                  .arg(QFileInfo(m_chosenFile).fileName()),
                              QMessageBox::Yes | QMessageBox::No,
                              this);
        question->setDefaultButton(QMessageBox::No);
        question->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(question, &QMessageBox::finished, this, [this](int answer) {
            if (answer == QMessageBox::Yes)
                done(Accepted);
        });
        question->open();
    }

    QString m_chosenFile;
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
        SystemFileDialog *dialog = createDialog();
        // A native dialog asks about the name as typed and closes before the extension is added.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilter(nameFilter({extension}));
        dialog->setDefaultSuffix(extension);
        dialog->selectFile(suggestedName);
        // Once a file is chosen, only its write completes the promise.
        auto chosen = std::make_shared<bool>(false);
        QObject::connect(
            dialog, &QFileDialog::finished, dialog, [dialog, promise, content, chosen](int result) {
                const QString path = dialog->chosenFile();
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
    SystemFileDialog *createDialog() const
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
