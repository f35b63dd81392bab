#include "platform/file_dialogs.h"

#include "platform/platform_services.h"

#include <QFileDialog>
#include <QMainWindow>
#include <QPointer>
#include <QPromise>
#include <QSaveFile>

#include <stdexcept>

namespace {

template<class T>
void finishOnce(QPromise<T> &promise, const T &result)
{
    if (promise.future().isFinished())
        return;
    promise.addResult(result);
    promise.finish();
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
        if (!extensions.isEmpty()) {
            QStringList patterns;
            for (const QString &extension : extensions)
                patterns.append(QStringLiteral("*.") + extension);
            dialog->setNameFilter(u'(' + patterns.join(u' ') + u')');
        }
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
                                             const QByteArray &content) override
    {
        using Result = std::optional<QString>;
        auto promise = std::make_shared<QPromise<Result>>();
        promise->start();
        QFileDialog *dialog = createDialog();
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->selectFile(suggestedName);
        QObject::connect(dialog,
                         &QFileDialog::finished,
                         dialog,
                         [dialog, promise, content](int result) {
                             const QString path = dialog->selectedFiles().value(0);
                             if (result != QDialog::Accepted || path.isEmpty()) {
                                 finishOnce(*promise, Result());
                                 return;
                             }
                             QSaveFile file(path);
                             if (!file.open(QIODevice::WriteOnly) || file.write(content) < 0
                                 || !file.commit()) {
                                 promise->setException(std::make_exception_ptr(
                                     std::runtime_error(QStringLiteral("Could not write %1: %2")
                                                            .arg(path, file.errorString())
                                                            .toStdString())));
                                 promise->finish();
                                 return;
                             }
                             finishOnce(*promise, Result(path));
                         });
        QObject::connect(dialog, &QObject::destroyed, [promise] { finishOnce(*promise, Result()); });
        dialog->open();
        return promise->future();
    }

private:
    QFileDialog *createDialog() const
    {
        QWidget *parent = m_fixedParent ? m_parent.data() : PlatformServices::mainWindow();
        auto *dialog = new QFileDialog(parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        return dialog;
    }

    QPointer<QWidget> m_parent;
    bool m_fixedParent;
};

} // namespace

std::unique_ptr<FileDialogs> FileDialogs::createSystemDialogs(QWidget *parent)
{
    return std::make_unique<SystemFileDialogs>(parent);
}
