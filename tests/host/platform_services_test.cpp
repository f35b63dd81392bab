#include "core/logging/logger.h"
#include "platform/file_dialogs.h"
#include "platform/file_write_error.h"
#include "platform/url_opener.h"
#include "support/await.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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

// Types `name` over the name the dialog shows, as a user does.
void typeName(QFileDialog &dialog, const QString &name)
{
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QTest::keyClicks(edit, name);
}

// Answers each question a save dialog asks whether to replace a file, and keeps its text. It
// looks on a timer, since a question may hold the dialog in an event loop of its own.
class ReplaceQuestions final
{
public:
    ReplaceQuestions(QWidget *dialog, QMessageBox::StandardButton answer)
    {
        m_timer.callOnTimeout([this, dialog = QPointer(dialog), answer] {
            const QList<QMessageBox *> questions
                = dialog ? dialog->findChildren<QMessageBox *>() : QList<QMessageBox *>();
            for (QMessageBox *question : questions) {
                if (question->isVisible()) {
                    asked.append(question->text());
                    question->button(answer)->click();
                }
            }
        });
        m_timer.start(10);
    }

    QStringList asked;

private:
    QTimer m_timer;
};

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

// The name an export suggests has no extension. The file saved under it, under a name typed with
// a dot, or under one typed with the extension, has the type that the open dialog offers for that
// extension.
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
        {"kveffect", "Strobe v1.2", "Strobe v1.2.kveffect"},
        {"kvmix", "Strobe v1.2", "Strobe v1.2.kvmix"},
        {"kveffect", "Strobe v1.2.kveffect", "Strobe v1.2.kveffect"},
        {"kveffect", "Glow.KVEFFECT", "Glow.KVEFFECT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.extension) + ", typed " + (c.typed ? c.typed : "nothing"));
        const QString extension = QString::fromLatin1(c.extension);
        QFuture<std::optional<QString>> saved
            = m_dialogs->saveFile(QStringLiteral("e1"), extension, "{}");
        QFileDialog *dialog = openDialog(m_window);
        const QStringList saveFilters = dialog->nameFilters();
        dialog->setDirectory(m_dir.path());
        if (c.typed)
            typeName(*dialog, QString::fromLatin1(c.typed));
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

// The question whether to replace a file is asked only when the file to be written exists, and
// names that file, with the extension added to the name typed.
TEST_F(SystemFileDialogsTest, TheReplaceQuestionNamesTheFileWritten)
{
    const struct
    {
        const char *existing;
        const char *typed;
        QMessageBox::StandardButton answer;
        // The file the question names; nothing when none is asked.
        const char *asked;
        // The file written; nothing when none is.
        const char *written;
    } cases[] = {
        {"Strobe v1.2.kveffect",
         "Strobe v1.2",
         QMessageBox::Yes,
         "Strobe v1.2.kveffect",
         "Strobe v1.2.kveffect"},
        {"Strobe v1.2.kveffect", "Strobe v1.2", QMessageBox::No, "Strobe v1.2.kveffect", nullptr},
        {"Strobe v1.2", "Strobe v1.2", QMessageBox::Yes, nullptr, "Strobe v1.2.kveffect"},
        {"glow.kveffect", "glow", QMessageBox::Yes, "glow.kveffect", "glow.kveffect"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.existing) + ", typed " + c.typed + ", answered "
                     + (c.answer == QMessageBox::Yes ? "yes" : "no"));
        const QTemporaryDir dir;
        const QString existing = QDir(dir.path()).filePath(QString::fromLatin1(c.existing));
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
        file.close();

        QFuture<std::optional<QString>> saved
            = m_dialogs->saveFile(QStringLiteral("e1"), QStringLiteral("kveffect"), "new");
        const QPointer<QFileDialog> dialog = openDialog(m_window);
        dialog->setDirectory(dir.path());
        typeName(*dialog, QString::fromLatin1(c.typed));
        ReplaceQuestions questions(dialog, c.answer);
        static_cast<QDialog *>(dialog)->accept();
        test::waitUntil([&] { return saved.isFinished() || !questions.asked.isEmpty(); });
        if (c.answer == QMessageBox::No && !questions.asked.isEmpty()) {
            // Left open to choose another name.
            EXPECT_TRUE(dialog->isVisible());
            dialog->reject();
        }

        const std::optional<QString> path = test::await(saved);
        if (c.written)
            EXPECT_EQ(path, QDir(dir.path()).filePath(QString::fromLatin1(c.written)));
        else
            EXPECT_EQ(path, std::nullopt);
        if (c.asked) {
            EXPECT_EQ(questions.asked.size(), 1);
            EXPECT_TRUE(questions.asked.value(0).contains(QString::fromLatin1(c.asked)))
                << questions.asked.join(u'|').toStdString();
        } else {
            EXPECT_EQ(questions.asked.size(), 0) << questions.asked.join(u'|').toStdString();
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), path == existing ? QByteArray("new") : QByteArray("old"))
            << "the file that was there";
        file.close();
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
