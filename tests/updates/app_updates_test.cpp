/*
 * Tests AppUpdates, which builds an update client through a factory and, through
 * AppUpdateDialogListener, turns the client's state into dialogs, alerts, a failure log file and
 * log warnings. The fixture points XDG_DATA_HOME at a temporary folder so the updater folder lands
 * there. It hands AppUpdates a factory that returns a FakeUpdateClient and records the store's
 * marker path and the folder it was given. Tests drive the fake through setState or its
 * next-result fields, then let queued work run with settle or waitUntil before looking for
 * dialogs. Deferred deletes are flushed before every search, so closed dialogs no longer count.
 */
#include "core/logging/logger.h"
#include "data/updates/app_updates.h"
#include "data/updates/json_file_update_recovery_store.h"
#include "data/updates/update_failure_log.h"
#include "l10n/app_localizations.h"
#include "platform/platform_services.h"
#include "release_fixture.h"
#include "support/await.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/updates/app_update_dialog.h"
#include "widgets/updates/app_update_dialog_listener.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace {

using Kind = UpdateState::Kind;
using ResultKind = ManualCheckResult::Kind;

// A client whose state the test sets, counting the operations it is asked for.
class FakeUpdateClient final : public UpdateClient
{
public:
    const UpdateState &state() const override { return m_state; }
    void setState(const UpdateState &state)
    {
        // The state is stored before the signal is emitted, so any slot that reads state() during
        // stateChanged already sees the new state.
        m_state = state;
        emit stateChanged();
    }

    QFuture<std::shared_ptr<const ManualCheckResult>> checkManually() override
    {
        // The count is taken first, and stateAfterCheck is applied before the result is returned,
        // so listeners see the state the check led to before the caller gets its answer.
        ++checks;
        if (stateAfterCheck)
            setState(*stateAfterCheck);
        // Every operation returns a future that is already finished, so continuations run without
        // waiting on any real work.
        return QtFuture::makeReadyFuture(ManualCheckResult::make(nextResult, nextError));
    }
    QFuture<void> download() override
    {
        ++downloads;
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> installAndRestart() override
    {
        ++installs;
        return QtFuture::makeReadyFuture();
    }
    void skipVersion() override { ++skips; }
    void openFreshInstallDownload() override { ++freshInstallOpens; }

    // A test sets these before a check; each check returns them as they stand, and they are not
    // reset between checks.
    ResultKind nextResult = ResultKind::upToDate;
    std::shared_ptr<const UpdateError> nextError;
    // When set, every later check moves the client to this state; it stays set.
    std::optional<UpdateState> stateAfterCheck;
    // The counters only go up; tests compare them with the number of clicks or checks they made.
    int checks = 0;
    int downloads = 0;
    int installs = 0;
    int skips = 0;
    int freshInstallOpens = 0;

private:
    UpdateState m_state;
};

UpdateState failedWith(const QString &message)
{
    // A plain failure carrying only a message, with no code or details; its report carries the app
    // version.
    return UpdateState::failed(UpdateError::make(message),
                               UpdateProblemReport({.appVersion = QStringLiteral("1.2.0")}));
}

// A shown window holding AppUpdates around the listener around a page, with a fake client.
class AppUpdatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old value is kept so TearDown can put it back; the new one moves the application
        // support directory, and the updater folder with it, into the temporary folder.
        m_previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path()));
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 600);
        m_page = new QWidget;
        m_listener = new AppUpdateDialogListener(m_page);
        m_updates = new AppUpdates(
            m_listener,
            [this](std::unique_ptr<UpdateRecoveryStore> store, const QString &folder) {
                // A dynamic_cast on a reference throws std::bad_cast if the store has any other
                // type, so the test stops rather than read a wrong path.
                m_storePath = dynamic_cast<JsonFileUpdateRecoveryStore &>(*store).markerPath();
                m_updaterFolder = folder;
                auto client = std::make_unique<FakeUpdateClient>();
                // A raw pointer is kept while the unique_ptr goes to whoever called the factory;
                // m_client stays null until that call happens.
                m_client = client.get();
                return client;
            },
            m_window.get());
        auto *layout = new QVBoxLayout(m_window.get());
        layout->addWidget(m_updates);
    }

    void TearDown() override
    {
        // The window is destroyed first, with everything under it, and pending deferred deletes
        // then run while the temporary folder still exists and before XDG_DATA_HOME is put back.
        m_window.reset();
        flushDeletes();
        qputenv("XDG_DATA_HOME", m_previousDataHome);
    }

    void showWindow()
    {
        m_window->show();
        // An ASSERT in a helper returns only from the helper; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // The factory is not called during construction, as the first test checks, so without this
        // wait tests would use a null m_client.
        test::waitUntil([this] { return m_client != nullptr; });
    }

    static void flushDeletes()
    {
        // processEvents does not delete objects scheduled with deleteLater, so without this,
        // closed dialogs would still be found by findChildren.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QList<AppDialog *> openDialogs() const
    {
        flushDeletes();
        return m_window->findChildren<AppDialog *>();
    }

    // Lets queued work run: the listener opens its dialog after the next frame.
    static void settle()
    {
        // Several passes are needed because work run in one pass can post more work, such as a
        // dialog that opens a frame after the state change.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        flushDeletes();
    }

    AppUpdateDialog *updateDialog() const
    {
        const QList<AppDialog *> dialogs = openDialogs();
        // The result is null unless exactly one dialog is open, so waiting for it to be non-null
        // also waits for any earlier dialog to be gone.
        return dialogs.size() == 1 ? dialogs.first()->findChild<AppUpdateDialog *>() : nullptr;
    }

    static QStringList buttonLabels(const QWidget *content)
    {
        QStringList labels;
        for (const AppButton *button : content->findChildren<AppButton *>())
            labels.append(button->text());
        return labels;
    }

    static void click(const QWidget *content, const QString &label)
    {
        // The first button whose text matches is clicked, so labels are expected to be unique
        // within one content widget.
        for (AppButton *button : content->findChildren<AppButton *>()) {
            if (button->text() == label) {
                button->click();
                return;
            }
        }
        // FAIL() returns only from this helper; the test goes on with its next step.
        FAIL() << "no button " << label.toStdString();
    }

    // The failure log sits directly in the folder the factory was given, under the name
    // UpdateFailureLog defines.
    QString failureLogPath() const { return m_updaterFolder + u'/' + UpdateFailureLog::fileName; }

    QTemporaryDir m_dir;
    QByteArray m_previousDataHome;
    std::unique_ptr<QWidget> m_window;
    QWidget *m_page = nullptr;
    AppUpdateDialogListener *m_listener = nullptr;
    AppUpdates *m_updates = nullptr;
    FakeUpdateClient *m_client = nullptr;
    QString m_storePath;
    QString m_updaterFolder;
};

TEST_F(AppUpdatesTest, CreatesTheClientJustAfterItselfWithTheMarkerInTheUpdaterFolder)
{
    // of() finds the AppUpdates that wraps the page.
    EXPECT_EQ(AppUpdates::of(m_page), m_updates);
    // There is no client right after construction; it arrives together with the first changed
    // signal, without the window being shown.
    EXPECT_EQ(m_updates->client(), nullptr);
    QSignalSpy changed(m_updates, &AppUpdates::changed);
    test::waitUntil([&] { return changed.count() == 1; });
    EXPECT_EQ(m_updates->client(), m_client);
    EXPECT_EQ(m_updaterFolder,
              PlatformServices::applicationSupportDirectory() + QStringLiteral("/updater"));
    // The updater folder follows XDG_DATA_HOME into the temporary folder, and the marker file lies
    // inside it.
    EXPECT_TRUE(m_updaterFolder.startsWith(m_dir.path()));
    EXPECT_EQ(m_storePath, m_updaterFolder + QStringLiteral("/pending-install-stable.json"));
}

TEST_F(AppUpdatesTest, WritesEachNewFailureOnceToTheLogFileAndTheLog)
{
    showWindow();
    QStringList warnings;
    // The subscription is kept until the test ends; only WARNING records from the updates logger
    // are gathered.
    const auto subscription = Logger::root().onRecord([&](const LogRecord &record) {
        if (record.loggerName == u"kelvora.updates" && record.level == Level::WARNING)
            warnings.append(record.message);
    });

    const UpdateState failed
        = UpdateState::failed(UpdateError::platform(QStringLiteral("swapFailed"),
                                                    QStringLiteral("Could not swap."),
                                                    QStringLiteral("EXDEV")),
                              UpdateProblemReport({.appVersion = QStringLiteral("1.2.0")}));
    // The file is read straight after setState, without settling, so it must be written
    // synchronously when the state changes.
    m_client->setState(failed);
    const QString text = QString::fromUtf8(readFile(failureLogPath()));
    const QStringList lines = text.split(u'\n');
    ASSERT_GE(lines.size(), 6);
    // The first line is "Failed: " followed by the time; mid(8) skips those 8 characters, and the
    // rest must parse as an ISO time with milliseconds ending in Z, that is, UTC.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Failed: ")));
    EXPECT_TRUE(QDateTime::fromString(lines[0].mid(8), Qt::ISODateWithMs).isValid());
    EXPECT_TRUE(lines[0].endsWith(u'Z'));
    // A platform error gives Error, Code and Details lines, then a blank line before the problem
    // report.
    EXPECT_EQ(lines.mid(1, 4),
              (QStringList{QStringLiteral("Error: Could not swap."),
                           QStringLiteral("Code: swapFailed"),
                           QStringLiteral("Details: EXDEV"),
                           QString()}));
    EXPECT_EQ(lines[5], QStringLiteral("Kelvora update problem report"));
    EXPECT_TRUE(text.endsWith(u'\n'));
    // The warning carries the whole file text, exactly once.
    EXPECT_EQ(warnings, QStringList{text});

    // The same failure announced again writes nothing.
    QFile::remove(failureLogPath());
    m_client->setState(failed);
    EXPECT_FALSE(QFile::exists(failureLogPath()));

    m_client->setState(failedWith(QStringLiteral("The feed could not be read.")));
    const QStringList newLines = QString::fromUtf8(readFile(failureLogPath())).split(u'\n');
    // A failure with only a message has no Code or Details lines, so the blank line follows the
    // Error line directly.
    EXPECT_EQ(newLines.mid(1, 2),
              (QStringList{QStringLiteral("Error: The feed could not be read."), QString()}));
    // One warning per distinct failure; the repeat added none.
    EXPECT_EQ(warnings.size(), 2);
}

// A check without a feed failed nothing: the last real failure's log stays for the user to send.
TEST_F(AppUpdatesTest, ACheckWithoutAFeedLeavesTheLastFailureLog)
{
    showWindow();
    QStringList warnings;
    const auto subscription = Logger::root().onRecord([&](const LogRecord &record) {
        // Records at WARNING or above count here, so any such record about the no-feed failure
        // would show up.
        if (record.loggerName == u"kelvora.updates" && record.level >= Level::WARNING)
            warnings.append(record.message);
    });
    m_client->setState(failedWith(QStringLiteral("The feed could not be read.")));
    const QByteArray written = readFile(failureLogPath());
    ASSERT_FALSE(written.isEmpty());

    m_client->setState(failedWith(UpdateError::noFeedConfiguredMessage));
    // The file keeps the earlier failure byte for byte, and no new warning is logged.
    EXPECT_EQ(readFile(failureLogPath()), written);
    EXPECT_EQ(warnings.size(), 1);
}

// A check that the feed setting stopped has nothing to try again; every other failure asks to.
TEST_F(AppUpdatesTest, AnnouncesEveryManualCheckAndAlertsForUpToDateAndFailed)
{
    showWindow();
    // valueChanged counts every announced manual check, including repeated equal results.
    QSignalSpy announced(m_updates->manualCheck(), &ValueNotifierBase::valueChanged);
    // Up to date is tried twice, so an equal result must be announced again. A feed read failure
    // gets the generic title and a try-again text, while the two feed-setting failures show their
    // own sentence as the title with no content.
    const struct
    {
        ResultKind result;
        std::shared_ptr<const UpdateError> error;
        QString title;
        QString content;
    } cases[] = {
        {ResultKind::upToDate, nullptr, QStringLiteral("Up to date."), QString()},
        {ResultKind::upToDate, nullptr, QStringLiteral("Up to date."), QString()},
        {ResultKind::failed,
         UpdateError::make(QStringLiteral("The update feed could not be read: timed out.")),
         QStringLiteral("Update failed"),
         QStringLiteral("An error occurred. Please try again.")},
        {ResultKind::failed,
         UpdateError::make(QStringLiteral("No update feed is configured.")),
         QStringLiteral("No update feed is configured."),
         QString()},
        {ResultKind::failed,
         UpdateError::make(
             QStringLiteral("The update feed address is not valid: it must be an https address.")),
         QStringLiteral("The configured update feed address is not valid."),
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        m_client->nextResult = c.result;
        m_client->nextError = c.error;
        // The check uses the fake's next result; the state does not change, so only the alert
        // opens.
        m_updates->checkForUpdates();
        test::waitUntil([&] { return openDialogs().size() == 1; });
        AppDialog *alert = openDialogs().first();
        QStringList texts;
        for (const QLabel *label : alert->findChildren<QLabel *>())
            texts.append(label->text());
        EXPECT_TRUE(texts.contains(c.title));
        // When no content is expected, this also checks that no label in the alert is empty.
        EXPECT_EQ(texts.contains(c.content), !c.content.isEmpty());
        EXPECT_EQ(buttonLabels(alert), QStringList{QStringLiteral("Close")});
        // Closing with an empty value and then settling removes the alert before the next case
        // waits for exactly one dialog.
        alert->closeWith(QVariant());
        settle();
    }
    EXPECT_EQ(announced.count(), qsizetype(std::size(cases)));

    // An available result is announced too, but it opens no alert.
    m_client->nextResult = ResultKind::available;
    m_client->nextError = nullptr;
    m_updates->checkForUpdates();
    settle();
    EXPECT_EQ(announced.count(), qsizetype(std::size(cases)) + 1);
    EXPECT_TRUE(openDialogs().isEmpty());
}

TEST_F(AppUpdatesTest, OpensTheDialogOnEnteringTheGroupOnly)
{
    showWindow();
    m_client->setState(UpdateState::available(QStringLiteral("1.3.0"), false));
    // The listener marks a dialog as pending as soon as the state changes; the dialog itself opens
    // later, once queued work runs.
    EXPECT_TRUE(m_listener->isDialogPending());
    test::waitUntil([&] { return updateDialog() != nullptr; });

    // Moving within the group keeps the one dialog, which follows the state.
    m_client->setState(UpdateState::readyToInstall(false));
    settle();
    // There is still one dialog: it switched to the ready state's buttons instead of a second
    // dialog opening.
    ASSERT_EQ(openDialogs().size(), 1);
    EXPECT_EQ(buttonLabels(updateDialog()),
              (QStringList{QStringLiteral("Not now"), QStringLiteral("Restart now")}));

    click(updateDialog(), QStringLiteral("Not now"));
    settle();
    // Closing with Not now clears the pending mark, and going back to available, still within the
    // group, does not reopen the dialog.
    EXPECT_TRUE(openDialogs().isEmpty());
    EXPECT_FALSE(m_listener->isDialogPending());
    m_client->setState(UpdateState::available(QStringLiteral("1.3.0"), false));
    settle();
    EXPECT_TRUE(openDialogs().isEmpty());

    // A download that ends while the dialog is closed opens it again, ready to install.
    m_client->setState(UpdateState::downloading(10, 100));
    // readyToInstall(true) offers only Restart now, with no Not now.
    m_client->setState(UpdateState::readyToInstall(true));
    test::waitUntil([&] { return updateDialog() != nullptr; });
    EXPECT_EQ(buttonLabels(updateDialog()), QStringList{QStringLiteral("Restart now")});
    click(updateDialog(), QStringLiteral("Restart now"));
    // Restart now asks the client to install, once, with no settling needed.
    EXPECT_EQ(m_client->installs, 1);
}

TEST_F(AppUpdatesTest, TheDialogShowsEachStateWithItsTextsAndButtons)
{
    showWindow();
    const struct
    {
        const char *what;
        UpdateState state;
        QString title;
        QString body;
        QStringList buttons;
    } cases[] = {
        {"available",
         UpdateState::available(QStringLiteral("1.3.0"), false),
         QStringLiteral("Update available"),
         QStringLiteral("Version 1.3.0"),
         {QStringLiteral("Remind me later"),
          QStringLiteral("Skip this version"),
          QStringLiteral("Download")}},
        {"mandatory",
         UpdateState::available(QStringLiteral("1.3.0"), true),
         QStringLiteral("Update available"),
         QStringLiteral("Version 1.3.0"),
         {QStringLiteral("Download")}},
        {"downloading",
         UpdateState::downloading(1, 4),
         QStringLiteral("Update available"),
         QStringLiteral("Downloading update…"),
         {QStringLiteral("Close")}},
        {"ready",
         UpdateState::readyToInstall(false),
         QStringLiteral("Update available"),
         QStringLiteral("The update is ready to install."),
         {QStringLiteral("Not now"), QStringLiteral("Restart now")}},
        {"installing",
         UpdateState::installing(),
         QStringLiteral("Update available"),
         QStringLiteral("Installing update…"),
         {}},
        {"failed",
         failedWith(QStringLiteral("<b>Bad</b> archive")),
         QStringLiteral("Update failed"),
         QStringLiteral("<b>Bad</b> archive"),
         {QStringLiteral("Close"), QStringLiteral("Retry")}},
        {"blocked",
         UpdateState::blockedBySupportPolicy(),
         QStringLiteral("Update required"),
         QStringLiteral("This version is no longer supported. Please update to continue."),
         {QStringLiteral("Download")}},
        {"fresh install",
         UpdateState::freshInstallRequired(std::nullopt, false),
         QStringLiteral("Update available"),
         QStringLiteral("This update must be installed from a fresh download."),
         {QStringLiteral("Close"), QStringLiteral("Download")}},
        {"fresh install with a message",
         UpdateState::freshInstallRequired(QStringLiteral("<i>Reinstall</i>"), true),
         QStringLiteral("Update available"),
         QStringLiteral("<i>Reinstall</i>"),
         {QStringLiteral("Download")}},
        {"checking",
         UpdateState::checking(),
         QStringLiteral("Update available"),
         QString(),
         {QStringLiteral("Close")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_client->setState(c.state);
        // Each dialog is built straight on the client and shows its current state, so no listener
        // or settling is involved; it is destroyed at the end of each pass.
        AppUpdateDialog dialog(m_client);
        EXPECT_EQ(dialog.titleLabel()->text(), c.title);
        // Buttons are compared in the order findChildren returns them; the installing state has
        // none.
        EXPECT_EQ(buttonLabels(&dialog), c.buttons);
        // The checking case has no body text, so only its title and buttons are checked.
        if (!c.body.isEmpty()) {
            bool found = false;
            // The tagged texts in the failed and fresh-install cases must reach a label exactly as
            // given, and that label must be plain text.
            for (const QLabel *label : dialog.body()->findChildren<QLabel *>()) {
                if (label->text() == c.body) {
                    found = true;
                    // Texts from the network are never read as markup.
                    EXPECT_EQ(label->textFormat(), Qt::PlainText);
                }
            }
            // A text view shows its text as it is.
            for (const QPlainTextEdit *view : dialog.body()->findChildren<QPlainTextEdit *>())
                found = found || view->toPlainText() == c.body;
            EXPECT_TRUE(found);
        }
    }
}

TEST_F(AppUpdatesTest, TheProgressBarFollowsTheDownloadAndRunsWithoutATotal)
{
    showWindow();
    // A total of 0 leaves the bar without a value, running with no known end.
    m_client->setState(UpdateState::downloading(5, 0));
    AppUpdateDialog dialog(m_client);
    AppProgressBar *bar = dialog.progressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), std::nullopt);
    // The same bar is updated rather than replaced; 50 of 200 gives 0.25.
    m_client->setState(UpdateState::downloading(50, 200));
    EXPECT_EQ(dialog.progressBar(), bar);
    EXPECT_EQ(bar->value(), 0.25);
}

// The lines the view lays its text out in; each must fit the width the view shows.
QStringList shownLines(const QPlainTextEdit &view)
{
    QStringList lines;
    const int width = view.viewport()->width();
    for (QTextBlock block = view.document()->firstBlock(); block.isValid(); block = block.next()) {
        // The returned rectangle is unused; asking for it makes the document layout lay out the
        // block, so block.layout() has its lines.
        view.document()->documentLayout()->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QString text = block.text().mid(line.textStart(), line.textLength());
            // Every line's natural width must fit within the viewport, so no line runs past the
            // visible edge.
            EXPECT_LE(line.naturalTextWidth(), width) << text.toStdString();
            lines.append(text);
        }
    }
    return lines;
}

// A failure that names a long path shows all of it: a run too long for a line is broken inside
// rather than cut off at the dialog's edge, whatever the language.
TEST_F(AppUpdatesTest, TheDialogShowsTheWholeFailureTextHoweverLongItsWords)
{
    showWindow();
    // After "link: " comes a run of 80 characters with no space (12 for share/cache/, 64 from the
    // repeated part, 4 for .bin), so any break that falls in it must be inside a word.
    const QString failure
        = QStringLiteral(
              "The update archive contains a hard link to a folder or link: share/cache/")
        + QStringLiteral("0123456789abcdef").repeated(4) + QStringLiteral(".bin");
    for (const char *language : {"en", "fr"}) {
        SCOPED_TRACE(language);
        // The locale is switched before the dialog opens, and the title and Close label are then
        // looked up through AppLocalizations.
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(language)));
        // Available opens the dialog first; the failure then moves that same dialog to the failed
        // state.
        m_client->setState(UpdateState::available(QStringLiteral("1.3.0"), false));
        test::waitUntil([&] { return updateDialog() != nullptr; });
        m_client->setState(failedWith(failure));
        settle();
        AppUpdateDialog *content = updateDialog();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->titleLabel()->text(), AppLocalizations::of().updateFailed());

        const auto *view = content->body()->findChild<QPlainTextEdit *>();
        ASSERT_NE(view, nullptr) << "no view shows the failure";
        EXPECT_TRUE(view->textInteractionFlags() & Qt::TextSelectableByMouse);
        const QWidget *dialog = openDialogs().first();
        // The view lies wholly inside the dialog window, not cut off at its edge.
        EXPECT_TRUE(dialog->rect().contains(QRect(view->mapTo(dialog, QPoint()), view->size())));
        const QStringList lines = shownLines(*view);
        EXPECT_GT(lines.size(), 1);
        // Joined with nothing, the lines must give back the exact text, so no character is dropped
        // at a break; more than one line shows that it wrapped.
        EXPECT_EQ(lines.join(QString()).toStdString(), failure.toStdString());

        click(content, AppLocalizations::of().close());
        settle();
        EXPECT_TRUE(openDialogs().isEmpty());
    }
}

TEST_F(AppUpdatesTest, TheDialogButtonsAskTheClient)
{
    showWindow();
    m_client->setState(UpdateState::available(QStringLiteral("1.3.0"), false));
    test::waitUntil([&] { return updateDialog() != nullptr; });
    // Skip this version tells the client and closes the dialog.
    click(updateDialog(), QStringLiteral("Skip this version"));
    settle();
    EXPECT_EQ(m_client->skips, 1);
    EXPECT_TRUE(openDialogs().isEmpty());

    // Each later state is preceded by checking, after which the next state opens a new dialog.
    m_client->setState(UpdateState::checking());
    m_client->setState(UpdateState::freshInstallRequired(std::nullopt, false));
    test::waitUntil([&] { return updateDialog() != nullptr; });
    // In the fresh-install state, Download opens the fresh-install download rather than calling
    // download().
    click(updateDialog(), QStringLiteral("Download"));
    settle();
    EXPECT_EQ(m_client->freshInstallOpens, 1);
    EXPECT_TRUE(openDialogs().isEmpty());

    m_client->setState(UpdateState::checking());
    m_client->setState(UpdateState::blockedBySupportPolicy());
    test::waitUntil([&] { return updateDialog() != nullptr; });
    // When the version is blocked, Download calls download() on the client.
    click(updateDialog(), QStringLiteral("Download"));
    EXPECT_EQ(m_client->downloads, 1);

    // Retry checks without an alert and downloads what the check found.
    m_client->setState(failedWith(QStringLiteral("Offline")));
    // The spy is created only now, so it counts just what Retry announces.
    QSignalSpy announced(m_updates->manualCheck(), &ValueNotifierBase::valueChanged);
    m_client->nextResult = ResultKind::available;
    m_client->stateAfterCheck = UpdateState::available(QStringLiteral("1.3.0"), false);
    // Retry runs checkManually, whose stateAfterCheck makes the update available; the download
    // that follows is the second one, which waitUntil catches.
    click(updateDialog(), QStringLiteral("Retry"));
    test::waitUntil([&] { return m_client->downloads == 2; });
    EXPECT_EQ(m_client->checks, 1);
    // No manual-check announcement is made, so no alert appears.
    EXPECT_EQ(announced.count(), 0);
}

} // namespace
