#include "core/logging/logger.h"
#include "platform/file_dialogs.h"
#include "platform/file_write_error.h"
#include "platform/url_opener.h"
#include "support/await.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The dialog that the last call opened over `window`.
QFileDialog *openDialog(QWidget &window)
{
    QFileDialog *dialog = nullptr;
    test::waitUntil([&] {
        dialog = window.findChild<QFileDialog *>();
        return dialog && dialog->isVisible();
    });
    return dialog;
}

class SystemFileDialogsTest : public ::testing::Test
{
protected:
    QTemporaryDir m_dir;
    QMainWindow m_window;
    const std::unique_ptr<FileDialogs> m_dialogs = FileDialogs::createSystemDialogs(&m_window);
};

TEST_F(SystemFileDialogsTest, SaveCreatesTheChosenFileWithTheContent)
{
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("glow.kveffect"));
    QFuture<std::optional<QString>> saved
        = m_dialogs->saveFile(QStringLiteral("glow"), QStringLiteral("kveffect"), "{}");
    QFileDialog *dialog = openDialog(m_window);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    dialog->selectFile(path);
    static_cast<QDialog *>(dialog)->accept();

    EXPECT_EQ(test::await(saved), std::optional(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{}"));
}

// The name an export suggests has no extension. The file saved under it, or under a name typed
// with the extension, has the type that the open dialog offers for that extension.
TEST_F(SystemFileDialogsTest, ASavedFileIsOfTheTypeThatOpeningOffers)
{
    const struct
    {
        const char *extension;
        // What the user types over the suggested name "e1"; nothing when it is kept.
        const char *typed;
        const char *written;
    } cases[] = {
        {"kveffect", nullptr, "e1.kveffect"},
        {"kvmix", nullptr, "e1.kvmix"},
        {"kveffect", "glow.kveffect", "glow.kveffect"},
        {"kvmix", "glow.kvmix", "glow.kvmix"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.extension) + ", typed " + (c.typed ? c.typed : "nothing"));
        const QString extension = QString::fromLatin1(c.extension);
        QFuture<std::optional<QString>> saved
            = m_dialogs->saveFile(QStringLiteral("e1"), extension, "{}");
        QFileDialog *dialog = openDialog(m_window);
        const QStringList saveFilters = dialog->nameFilters();
        dialog->setDirectory(m_dir.path());
        if (c.typed) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->clear();
            QTest::keyClicks(name, QString::fromLatin1(c.typed));
        }
        static_cast<QDialog *>(dialog)->accept();
        const std::optional<QString> path = test::await(saved);
        EXPECT_EQ(path, QDir(m_dir.path()).filePath(QString::fromLatin1(c.written)));
        EXPECT_TRUE(path && QFile::exists(*path));

        QFuture<QStringList> chosen = m_dialogs->openFiles({extension}, true);
        dialog = openDialog(m_window);
        EXPECT_EQ(dialog->nameFilters(), saveFilters) << "the same type offered";
        const QString filter = dialog->nameFilters().value(0);
        const QStringList patterns
            = filter.mid(filter.indexOf(u'(') + 1).chopped(1).split(u' ', Qt::SkipEmptyParts);
        EXPECT_TRUE(QDir::match(patterns, QString::fromLatin1(c.written))) << filter.toStdString();
        dialog->reject();
        EXPECT_EQ(test::await(chosen), QStringList());
        if (path)
            QFile::remove(*path);
    }
}

// Where and why, for the caller to tell the user in the user's language.
TEST_F(SystemFileDialogsTest, AFileThatCannotBeWrittenFailsWithItsPathAndTheReason)
{
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("missing/glow.kveffect"));
    QFuture<std::optional<QString>> saved
        = m_dialogs->saveFile(QStringLiteral("glow"), QStringLiteral("kveffect"), "{}");
    QFileDialog *dialog = openDialog(m_window);
    // Typed into the folder shown, as a user does: a path in a folder that does not exist is
    // otherwise taken relative to wherever the dialog happens to be.
    dialog->setDirectory(m_dir.path());
    dialog->selectFile(QStringLiteral("missing/glow.kveffect"));
    static_cast<QDialog *>(dialog)->accept();

    try {
        test::await(saved);
        ADD_FAILURE() << "the write did not fail";
    } catch (const FileWriteError &error) {
        EXPECT_EQ(error.path(), path);
        EXPECT_FALSE(error.reason().isEmpty());
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Could not write %1: %2").arg(path, error.reason()));
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SystemFileDialogsTest, OpenListsTheChosenFilesAndNothingWhenCancelled)
{
    QStringList paths;
    for (const char *name : {"a.kvmix", "b.kvmix"}) {
        paths.append(QDir(m_dir.path()).filePath(QString::fromLatin1(name)));
        QFile file(paths.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QFuture<QStringList> chosen = m_dialogs->openFiles({QStringLiteral("kvmix")}, true);
    QFileDialog *dialog = openDialog(m_window);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("(*.kvmix)")});
    dialog->setDirectory(m_dir.path());
    dialog->selectFile(QStringLiteral("\"a.kvmix\" \"b.kvmix\""));
    static_cast<QDialog *>(dialog)->accept();
    EXPECT_EQ(test::await(chosen), paths);

    QFuture<QStringList> cancelled = m_dialogs->openFiles({QStringLiteral("kvmix")}, false);
    openDialog(m_window)->reject();
    EXPECT_EQ(test::await(cancelled), QStringList());
}

// Typing a folder such as /proc into the dialog lists files whose content never ends or blocks
// its reader; the dialog names their types on the UI thread, so from the name alone.
TEST_F(SystemFileDialogsTest, FileTypesComeFromTheNameNotTheContent)
{
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("notes"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.close();
    const QFileInfo info(path);
    const QMimeDatabase mimes;
    const QString byName = mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    ASSERT_NE(byName, mimes.mimeTypeForFile(info, QMimeDatabase::MatchContent).comment());

    QFuture<std::optional<QString>> saved
        = m_dialogs->saveFile(QStringLiteral("x"), QStringLiteral("kvmix"), {});
    QFileDialog *dialog = openDialog(m_window);
    EXPECT_EQ(dialog->iconProvider()->type(info), byName);
    dialog->reject();
    EXPECT_EQ(test::await(saved), std::nullopt);

    QFuture<QStringList> chosen = m_dialogs->openFiles({}, false);
    dialog = openDialog(m_window);
    EXPECT_EQ(dialog->iconProvider()->type(info), byName);
    dialog->reject();
    EXPECT_EQ(test::await(chosen), QStringList());
}

TEST(SystemFileDialogsGoneTest, DialogTakenDownWithItsWindowCountsAsCancelled)
{
    auto window = std::make_unique<QMainWindow>();
    const auto dialogs = FileDialogs::createSystemDialogs(window.get());
    QFuture<QStringList> chosen = dialogs->openFiles({}, false);
    QFuture<std::optional<QString>> saved
        = dialogs->saveFile(QStringLiteral("x"), QStringLiteral("kvmix"), {});
    window.reset();
    EXPECT_EQ(test::await(chosen), QStringList());
    EXPECT_EQ(test::await(saved), std::nullopt);
}

TEST(SystemUrlOpenerTest, RefusesAddressesOtherThanWebOnes)
{
    std::vector<QString> warnings;
    const auto subscription = Logger::root().onRecord([&](const LogRecord &record) {
        if (record.loggerName == u"kelvora.platform")
            warnings.push_back(record.message);
    });
    const std::unique_ptr<UrlOpener> opener = UrlOpener::createSystemOpener();
    for (const char *address : {"file:///etc/passwd", "javascript:alert(1)", "ssh://host", ""}) {
        SCOPED_TRACE(address);
        warnings.clear();
        EXPECT_FALSE(opener->openUrl(QUrl(QString::fromLatin1(address))));
        EXPECT_EQ(warnings.size(), 1u);
    }
}

} // namespace
