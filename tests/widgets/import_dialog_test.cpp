/*
 * Drives the import dialog through its states: choosing files, importing each file in turn,
 * showing an error with Skip or Cancel, and finishing. open passes an import callback that records
 * each path and answers from held, throwing and errors, plus a finish callback that counts its
 * calls. It then finds the AppDialog and its AppImportDialog body, from which tests read state,
 * visible text and buttons. Held imports keep running until release completes their promise, so a
 * test can inspect the busy dialog. TearDown destroys the window and flushes deferred deletes
 * between tests.
 */
#include "support/await.h"
#include "support/futures.h"
#include "theme/app_fonts.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_import_dialog.h"
#include "widgets/app_progress_bar.h"
#include "widgets/wrapped_text.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace {

template<class T>
QFuture<T> ready(T value)
{
    // A future that is already finished, so the callback answers without waiting.
    return QtFuture::makeReadyFuture(std::move(value));
}

// A window with an import dialog over it whose callbacks the test scripts: each path imports
// at once unless `errors` gives its error text, or `held` keeps it running until released.
class ImportDialogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadAppFonts(); }

    void SetUp() override
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 500);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void TearDown() override
    {
        m_window.reset();
        // Objects scheduled with deleteLater are destroyed here rather than left for a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void open(AppImportDialog::ChooseFiles choose)
    {
        showAppImportDialog(
            m_window.get(),
            [this](const QString &path) -> QFuture<std::optional<QString>> {
                // The path is recorded before answering, so imported lists every file the dialog
                // started, including failed and held ones.
                imported.append(path);
                // held is checked first, then throwing, then errors; any other path succeeds.
                if (held.contains(path)) {
                    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
                    // Started but unfinished, so the dialog sees this import as still running
                    // until release.
                    promise->start();
                    m_held[path] = promise;
                    return promise->future();
                }
                // Shown as "Unexpected error: disk gone", unlike an error text returned as a
                // value.
                if (throwing.contains(path))
                    return test::failedFuture<std::optional<QString>>("disk gone");
                if (errors.contains(path))
                    return ready(std::optional<QString>(errors.value(path)));
                // An empty optional means the import succeeded with no error text.
                return ready(std::optional<QString>());
            },
            [this] { ++finishCalls; },
            std::move(choose));
        // Held through QPointers, which become null if the dialog or its body is deleted.
        m_dialog = m_window->findChild<AppDialog *>();
        ASSERT_NE(m_dialog, nullptr);
        m_body = m_dialog->findChild<AppImportDialog *>();
        ASSERT_NE(m_body, nullptr);
    }

    void openWith(const QStringList &paths)
    {
        open([paths] { return ready(std::optional<QStringList>(paths)); });
    }

    void release(const QString &path)
    {
        // std::map::at throws if the path was never started as held.
        auto promise = m_held.at(path);
        // An empty error result is a success, the same as an import that was not held.
        promise->addResult(std::optional<QString>());
        promise->finish();
    }

    void waitForState(ImportDialogState state)
    {
        // The wait also ends if the body is gone, and the assertion then fails at once instead of
        // waiting out the timeout.
        test::waitUntil([&] { return !m_body || m_body->state() == state; });
        ASSERT_TRUE(m_body);
    }

    bool isOpen() const { return m_dialog && m_dialog->isVisible(); }

    QString visibleText() const
    {
        QStringList texts;
        // Widgets hidden in the current state are skipped; e.g. the finished state gives "Import
        // Complete|3 files imported.".
        for (QWidget *widget : m_body->findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(m_body))
                continue;
            if (auto *label = qobject_cast<QLabel *>(widget))
                texts.append(label->text());
            else if (auto *wrapped = qobject_cast<WrappedText *>(widget))
                texts.append(wrapped->text());
        }
        return texts.join(QLatin1Char('|'));
    }

    void click(const QString &label)
    {
        for (AppButton *button : m_body->findChildren<AppButton *>()) {
            // Several states may hold a button with the same text, so only one visible in the body
            // counts.
            if (button->text() == label && button->isVisibleTo(m_body)) {
                button->click();
                return;
            }
        }
        // FAIL returns only from this helper; the test records the failure and carries on.
        FAIL() << "no visible button " << label.toStdString();
    }

    void press(Qt::Key key)
    {
        // The key goes to the focused widget if there is one, otherwise to the dialog itself.
        QWidget *target = m_dialog->focusWidget() ? m_dialog->focusWidget() : m_dialog.data();
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    QStringList imported;
    QMap<QString, QString> errors;
    QStringList held;
    QStringList throwing;
    int finishCalls = 0;
    std::unique_ptr<QWidget> m_window;
    QPointer<QWidget> m_dialog;
    QPointer<AppImportDialog> m_body;
    std::map<QString, std::shared_ptr<QPromise<std::optional<QString>>>> m_held;
};

TEST_F(ImportDialogTest, AllFilesImportedThenFinishTellsTheCaller)
{
    openWith({"a.kvmix", "b.kvmix", "c.kvmix"});
    waitForState(ImportDialogState::finished);
    EXPECT_EQ(imported, QStringList({"a.kvmix", "b.kvmix", "c.kvmix"}));
    EXPECT_EQ(visibleText(), "Import Complete|3 files imported.");
    // Reaching the finished state does not yet call finish; dismissing with Return does.
    EXPECT_EQ(finishCalls, 0);

    press(Qt::Key_Return);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(finishCalls, 1);
}

TEST_F(ImportDialogTest, FailedFileShowsErrorAndSkipGoesOn)
{
    errors["b.kvmix"] = "not a mix";
    openWith({"a.kvmix", "b.kvmix", "c.kvmix"});
    waitForState(ImportDialogState::showError);
    EXPECT_EQ(visibleText(), "Importing Files|Error importing b.kvmix: not a mix");
    // Importing stops at the failing file: c has not been started.
    EXPECT_EQ(imported, QStringList({"a.kvmix", "b.kvmix"}));

    // Return on the error goes on as Skip does: c is imported and the count is 2 of 3.
    press(Qt::Key_Return);
    waitForState(ImportDialogState::finished);
    EXPECT_EQ(imported, QStringList({"a.kvmix", "b.kvmix", "c.kvmix"}));
    EXPECT_EQ(visibleText(), "Import Complete|2 files imported.");
    click("Finish");
    EXPECT_EQ(finishCalls, 1);
}

// An engine's error names the file by its whole path, without a space for many characters, and
// may run longer than the dialog is high.
TEST_F(ImportDialogTest, AnErrorTextWrapsInsideTheDialogEvenWithinLongWords)
{
    const QString path
        = QStringLiteral("/home/someone/Documents/lighting/exports/2026/f2.kveffect");
    // The path holds no space, and the repeated sentence makes the text taller than the dialog.
    errors[path] = QStringLiteral("EngineException(%1: expected value at line 1 column 1; %2)")
                       .arg(path, QStringLiteral("the file holds no effect ").repeated(8));
    openWith({path});
    waitForState(ImportDialogState::showError);
    const QList<WrappedText *> texts = m_body->findChildren<WrappedText *>();
    ASSERT_EQ(texts.size(), 1);
    WrappedText *text = texts.first();
    EXPECT_EQ(text->text(), QStringLiteral("Error importing %1: %2").arg(path, errors[path]));

    // Every line fits the dialog's width, and together they are the whole text.
    const QRect dialog = m_dialog->rect();
    // The text's rectangle is mapped into the dialog's coordinates, so its edges compare with the
    // dialog's own.
    const QRect shown(text->mapTo(m_dialog.data(), QPoint()), text->size());
    EXPECT_GE(shown.left(), dialog.left());
    EXPECT_LE(shown.right(), dialog.right());
    const QStringList lines = text->shownLines();
    EXPECT_GT(lines.size(), 1);
    for (const QString &line : lines)
        EXPECT_LE(text->fontMetrics().horizontalAdvance(line.trimmed()), text->width())
            << line.toStdString();
    // Joined with nothing between them, the lines give back the full text: wrapping neither drops
    // nor adds characters.
    EXPECT_EQ(lines.join(QString()), text->text());

    // What the dialog's height cannot hold is reached by scrolling.
    auto *scroll = qobject_cast<QScrollArea *>(text->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    // The text gets at least the height its width needs, so nothing is clipped; scrolled to the
    // end, its bottom edge is inside the viewport.
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_LE(text->mapTo(scroll->viewport(), QPoint(0, text->height())).y(),
              scroll->viewport()->height());
}

TEST_F(ImportDialogTest, SkipOnTheLastFileFinishes)
{
    errors["b.kvmix"] = "broken";
    openWith({"a.kvmix", "b.kvmix"});
    waitForState(ImportDialogState::showError);
    click("Skip");
    waitForState(ImportDialogState::finished);
    EXPECT_EQ(visibleText(), "Import Complete|1 file imported.");
}

// Files imported before a cancel are stored, so the caller must still refresh its list; with
// nothing imported there is nothing to refresh.
TEST_F(ImportDialogTest, CancelTellsTheCallerOnlyWhenSomethingWasImported)
{
    const struct
    {
        // Failing at b leaves a imported, so finish is called once; failing at a leaves nothing
        // imported, so finish is not called.
        const char *failing;
        int finishCalls;
    } cases[] = {{"b.kvmix", 1}, {"a.kvmix", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failing);
        imported.clear();
        finishCalls = 0;
        errors = {{c.failing, "bad"}};
        openWith({"a.kvmix", "b.kvmix", "c.kvmix"});
        waitForState(ImportDialogState::showError);
        click("Cancel");
        EXPECT_FALSE(isOpen());
        EXPECT_EQ(finishCalls, c.finishCalls);
        // Cancel stops the run before c is started.
        EXPECT_FALSE(imported.contains("c.kvmix"));
        // The old dialog is deleted here, so the next pass's findChild finds the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ImportDialogTest, EscapeAfterAnImportTellsTheCaller)
{
    errors["b.kvmix"] = "bad";
    openWith({"a.kvmix", "b.kvmix"});
    waitForState(ImportDialogState::showError);
    press(Qt::Key_Escape);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(finishCalls, 1);
}

TEST_F(ImportDialogTest, ChoosingNothingClosesWithoutResult)
{
    // A cancelled choice (no list) and an empty list both close without importing.
    const std::optional<QStringList> choices[] = {std::nullopt, QStringList()};
    for (const auto &choice : choices) {
        open([choice] { return ready(choice); });
        test::waitUntil([&] { return !isOpen(); });
        EXPECT_TRUE(imported.isEmpty());
        EXPECT_EQ(finishCalls, 0);
        // Without this flush, the next open could find the closing dialog instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ImportDialogTest, FailedChoiceShowsErrorAndSkipEndsWithNothing)
{
    // A failing choice shows its message as a selection error; Skip then ends with no files
    // imported.
    open([] { return test::failedFuture<std::optional<QStringList>>("no access"); });
    waitForState(ImportDialogState::showError);
    EXPECT_EQ(visibleText(), "Importing Files|Error selecting files: no access");
    click("Skip");
    waitForState(ImportDialogState::finished);
    EXPECT_EQ(visibleText(), "Import Complete|No files imported.");
}

TEST_F(ImportDialogTest, FailingImportCallbackIsAnUnexpectedError)
{
    throwing = {"x.kveffect"};
    openWith({"x.kveffect"});
    waitForState(ImportDialogState::showError);
    EXPECT_EQ(visibleText(),
              "Importing Files|Error importing x.kveffect: Unexpected error: disk gone");
}

// While a file is being chosen or imported, the dialog cannot be dismissed, and the progress
// shows which file of how many is running.
TEST_F(ImportDialogTest, ProgressAndNoDismissalWhileBusy)
{
    auto choice = std::make_shared<QPromise<std::optional<QStringList>>>();
    choice->start();
    open([choice] { return choice->future(); });
    // Lets the dialog pick up the pending choice and enter selectingFiles.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_body->state(), ImportDialogState::selectingFiles);
    // Escape, close() and a click on the window beside the dialog are each tried; the dialog stays
    // open.
    press(Qt::Key_Escape);
    m_dialog->close();
    QWidget *beside = m_window->childAt(QPoint(2, 2));
    ASSERT_NE(beside, nullptr);
    QTest::mouseClick(beside, Qt::LeftButton, {}, beside->mapFrom(m_window.get(), QPoint(2, 2)));
    EXPECT_TRUE(isOpen());

    // The callback checks held when it is called, so held is set before the choice finishes.
    held = {"a.kvmix", "c.kvmix"};
    choice->addResult(QStringList{"a.kvmix", "b.kvmix", "c.kvmix"});
    choice->finish();
    waitForState(ImportDialogState::importing);
    auto *progress = m_body->findChild<AppProgressBar *>();
    // Progress stays at zero while the first file runs.
    EXPECT_EQ(progress->value(), 0.0);
    EXPECT_TRUE(visibleText().contains("Importing file 1 of 3|a.kvmix"));
    press(Qt::Key_Escape);
    m_dialog->close();
    EXPECT_TRUE(isOpen());

    release("a.kvmix");
    // Releasing a lets b succeed at once and c start held, so three paths are recorded while
    // progress shows two of three done.
    test::waitUntil([&] { return imported.size() == 3; });
    EXPECT_DOUBLE_EQ(*progress->value(), 2.0 / 3.0);
    EXPECT_TRUE(visibleText().contains("Importing file 3 of 3|c.kvmix"));
    release("c.kvmix");
    waitForState(ImportDialogState::finished);
}

} // namespace
