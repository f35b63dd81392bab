/*
 * Drives the main window's quit path end to end: a colour-scheme editor under the menu and
 * navigation state, wrapped in an AppLifecycle whose shutdown callback only counts calls. Each
 * test types an unreported colour, asks to quit through the menu or by closing the window, and
 * clicks an answer in the dialog that appears. All of this runs inside a real event loop started
 * by runApplication. The loop's exit code, the shutdown count and the stored scheme then tell
 * whether the answer saved, discarded or cancelled. The last test builds the full App to show that
 * quitting waits on a navigation guard.
 */
#include "app.h"
#include "app_lifecycle.h"
#include "app_menu.h"
#include "app_services/app_navigation.h"
#include "l10n/app_localizations.h"
#include "pages/library/color_scheme_editor.h"
#include "platform/platform_services.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_text_box.h"
#include "widgets/hex_color_field.h"
#include "widgets/rgb_color_editor.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;

// The user's ways of asking to quit.
enum class QuitRequest { menuQuit, windowClose };

// The main window as the application builds it: the lifecycle above the navigation state and
// the menu, around a colour-scheme editor.
class QuitQuestionWindow final
{
public:
    // shutdowns is captured by reference, so the int passed in must outlive the window. Each call
    // of the shutdown callback adds one and returns a future that is already finished.
    QuitQuestionWindow(const EffectColorScheme &scheme, int &shutdowns)
    {
        editor = new ColorSchemeEditor(scheme, [](const EffectColorScheme &) {});
        menu = new AppMenu(editor);
        auto *navigation = new AppNavigation(menu);
        window = std::make_unique<QMainWindow>();
        // The last callback forwards to navigation->requestNavigation(), so the lifecycle goes
        // through the navigation state before it shuts down.
        window->setCentralWidget(new AppLifecycle(
            navigation,
            [&shutdowns] {
                ++shutdowns;
                return QtFuture::makeReadyFuture();
            },
            [navigation] { return navigation->requestNavigation(); }));
        window->resize(900, 500);
        window->show();
        // The window must be active, or the key clicks in typeColor would not reach the focused
        // field.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void request(QuitRequest request) const
    {
        if (request == QuitRequest::menuQuit)
            menu->quitAction()->trigger();
        else
            window->close();
    }

    // A colour typed into the primary role's field, still waiting for the editor's pause.
    void typeColor(const QString &hex) const
    {
        // The first row of the editor is taken as the primary role. Its hex field's inner editor
        // gets the focus so that the key clicks land there.
        RgbColorEditor *primary = editor->rows().constFirst().editor;
        QWidget *field = primary->hexField()->textBox()->editor();
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, hex);
        QTest::keyClick(field, Qt::Key_Return);
        // This check guards the test's premise: if the report had already gone out, the cases
        // would not cover an edit that is still pending.
        EXPECT_TRUE(primary->hasPendingReport());
    }

    AppDialog *openDialog() const
    {
        // Returns the first visible dialog under the window, or null when there is none; hidden
        // dialogs are skipped.
        for (AppDialog *dialog : window->findChildren<AppDialog *>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    void answer(const QString &button) const
    {
        // Waits for a dialog first, then matches a button by its exact text. Answers must
        // therefore be passed as the localized strings from AppLocalizations.
        test::waitUntil([this] { return openDialog() != nullptr; });
        for (AppButton *candidate : openDialog()->findChildren<AppButton *>()) {
            if (candidate->text() == button) {
                QTest::mouseClick(candidate, Qt::LeftButton, {}, candidate->rect().center());
                return;
            }
        }
        // When no button text matches, the failure is recorded but nothing ends the loop.
        // runApplication is then left to its one-minute timer and returns 2.
        ADD_FAILURE() << "no button " << button.toStdString() << " in the question";
    }

    ColorSchemeEditor *editor = nullptr;
    AppMenu *menu = nullptr;
    std::unique_ptr<QMainWindow> window;
};

class QuitQuestionTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // The scheme holds one primary colour, 1,2,3, which the tests later read back to tell a
        // save from a discard.
        original = EffectColorScheme::create().copyWith(
            {.name = QStringLiteral("Stage"),
             .roles = quor::OrderedMap<ColorRole, RgbColor>::fromEntries(
                 {{ColorRole::primary, RgbColor(1, 2, 3)}})});
        test::await(original.write());
    }

    RgbColor storedPrimary() const
    {
        // Reads every stored scheme and picks the one with the original's id. A missing scheme or
        // role gives 0,0,0, which no case expects.
        for (const EffectColorScheme &scheme : test::await(EffectColorScheme::readAll())) {
            if (scheme.id() == original.id())
                return scheme.roles().value(ColorRole::primary, RgbColor(0, 0, 0));
        }
        return RgbColor(0, 0, 0);
    }

    // Runs the application's event loop with `steps` started in it, until something ends the
    // loop; returns its exit code (2 when it hangs).
    static int runApplication(const std::function<void()> &steps)
    {
        // steps runs on the loop's first pass. Capturing it by reference holds because exec below
        // does not return until the loop ends. An exception is turned into a recorded failure and
        // exit code 2.
        QTimer::singleShot(0, qApp, [&steps] {
            try {
                steps();
            } catch (const std::exception &e) {
                ADD_FAILURE() << e.what();
                QCoreApplication::exit(2);
            }
        });
        // hang lives in this call's frame, so its timer is stopped when the call returns and
        // cannot end a later run.
        QTimer hang;
        hang.setSingleShot(true);
        QObject::connect(&hang, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        hang.start(std::chrono::minutes(1));
        return QCoreApplication::exec();
    }

    // Replaced in SetUp before any test reads it.
    EffectColorScheme original{QString(), QString(), {}};
    int shutdowns = 0;
};

// Stands for the application when it keeps running: the loop ends by the test's hand.
constexpr int stillRunning = 3;

TEST_F(QuitQuestionTest, UnsavedChangesAskBeforeQuittingAndTheAnswerDecides)
{
    const AppLocalizations &texts = AppLocalizations::of();
    const struct
    {
        QuitRequest request;
        QString answer;
        RgbColor stored;
    } cases[] = {
        {QuitRequest::menuQuit, texts.dontSave(), RgbColor(1, 2, 3)},
        {QuitRequest::menuQuit, texts.save(), RgbColor(0xAA, 0xBB, 0xCC)},
        {QuitRequest::windowClose, texts.dontSave(), RgbColor(1, 2, 3)},
        {QuitRequest::windowClose, texts.save(), RgbColor(0xAA, 0xBB, 0xCC)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.request == QuitRequest::menuQuit ? "Quit" : "close")
                                        << " " << c.answer.toStdString());
        // Each case rewrites the original, so a previous Save case's 0xAA,0xBB,0xCC does not carry
        // into the next case.
        test::await(original.write());
        shutdowns = 0;
        QuitQuestionWindow main(original, shutdowns);
        bool shownWhileAsking = false;
        const int code = runApplication([&] {
            // Typed but not yet reported: the question takes it in first.
            main.typeColor(QStringLiteral("aabbcc"));
            main.request(c.request);
            test::waitUntil([&] { return main.openDialog() != nullptr; });
            // Read while the dialog is open: the window must still be showing, not closed before
            // the answer.
            shownWhileAsking = main.window->isVisible();
            EXPECT_EQ(shutdowns, 0);
            main.answer(c.answer);
        });
        // Exit code 0 means the application itself ended the loop after the answer; 2 would mean a
        // hang or an exception.
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(shownWhileAsking) << "the window waits for the answer";
        EXPECT_EQ(shutdowns, 1);
        // Save stores the typed aabbcc, that is 0xAA,0xBB,0xCC; Don't Save keeps 1,2,3.
        EXPECT_EQ(storedPrimary(), c.stored);
        if (c.request == QuitRequest::windowClose) {
            EXPECT_FALSE(main.window->isVisible());
        }
    }
}

TEST_F(QuitQuestionTest, CancelKeepsTheApplicationRunningAndTheNextRequestAsksAgain)
{
    const AppLocalizations &texts = AppLocalizations::of();
    for (const QuitRequest request : {QuitRequest::menuQuit, QuitRequest::windowClose}) {
        SCOPED_TRACE(request == QuitRequest::menuQuit ? "Quit" : "close");
        QuitQuestionWindow main(original, shutdowns);
        const int code = runApplication([&] {
            main.typeColor(QStringLiteral("aabbcc"));
            main.request(request);
            main.answer(texts.cancel());
            test::waitUntil([&] { return main.openDialog() == nullptr; });
            // After Cancel nothing in the application ends the loop, so the test ends it with
            // stillRunning. Any other code means the application quit or hung.
            QCoreApplication::exit(stillRunning);
        });
        EXPECT_EQ(code, stillRunning);
        EXPECT_EQ(shutdowns, 0) << "the engine keeps running";
        EXPECT_TRUE(main.window->isVisible());
        // The typed colour is still an unsaved change, which is why the second run on the same
        // window must ask again.
        EXPECT_TRUE(main.editor->session()->isDirty());
        EXPECT_EQ(storedPrimary(), RgbColor(1, 2, 3));

        // A second loop on the same window: the question must appear again, and Don't Save must
        // now quit with code 0.
        EXPECT_EQ(runApplication([&] {
                      main.request(request);
                      main.answer(texts.dontSave());
                  }),
                  0);
        EXPECT_EQ(shutdowns, 1);
        shutdowns = 0;
    }
}

TEST_F(QuitQuestionTest, WithoutUnsavedChangesQuitIsImmediate)
{
    for (const QuitRequest request : {QuitRequest::menuQuit, QuitRequest::windowClose}) {
        SCOPED_TRACE(request == QuitRequest::menuQuit ? "Quit" : "close");
        shutdowns = 0;
        QuitQuestionWindow main(original, shutdowns);
        bool asked = false;
        // aboutToQuit is emitted as the loop ends. A dialog visible at that moment would mean the
        // application asked even though nothing was unsaved.
        const QMetaObject::Connection watch = QObject::connect(
            qApp, &QCoreApplication::aboutToQuit, [&] { asked = main.openDialog() != nullptr; });
        EXPECT_EQ(runApplication([&] { main.request(request); }), 0);
        // Disconnected each round because the lambda captures this iteration's locals.
        QObject::disconnect(watch);
        EXPECT_FALSE(asked);
        EXPECT_EQ(shutdowns, 1);
    }
}

TEST_F(QuitQuestionTest, TheApplicationAsksItsNavigationGuardBeforeQuitting)
{
    // Every engine call answers at once, so App reaches its home page without a real engine; only
    // shutdownEngine is counted.
    AppEngineCalls calls;
    calls.readUIConfig = [] {
        return QtFuture::makeReadyFuture(UIConfig(900, 500));
    };
    calls.readOnboardingState = [] {
        return QtFuture::makeReadyFuture(OnboardingState(true, std::nullopt));
    };
    calls.initializeEngine = [] {
        return QtFuture::makeReadyFuture();
    };
    calls.shutdownEngine = [this] {
        ++shutdowns;
        return QtFuture::makeReadyFuture();
    };
    QMainWindow window;
    PlatformServices::setMainWindow(&window);
    auto *app = new App(calls, 0ms);
    window.setCentralWidget(app);
    window.show();
    test::waitUntil([app] { return app->home() != nullptr; });
    AppNavigation *navigation = AppNavigation::of(app->home());
    QObject page;
    int asks = 0;
    // The guard counts its calls and answers false. That answer must stop the quit, so the test
    // ends the loop itself with stillRunning, and no shutdown happens.
    navigation->setNavigationGuard(&page, [&asks]() -> QCoro::Task<std::optional<bool>> {
        ++asks;
        co_return false;
    });
    QAction *quit = AppMenu::of(app->home())->quitAction();

    EXPECT_EQ(runApplication([&] {
                  quit->trigger();
                  test::waitUntil([&] { return asks == 1; });
                  QCoreApplication::exit(stillRunning);
              }),
              stillRunning);
    EXPECT_EQ(shutdowns, 0);

    // With the guard removed the same action quits: code 0 and one shutdown, while asks stays at
    // 1.
    navigation->clearNavigationGuard();
    EXPECT_EQ(runApplication([&] { quit->trigger(); }), 0);
    EXPECT_EQ(shutdowns, 1);
    EXPECT_EQ(asks, 1);
    // Cleared so that later tests do not see a window that is about to be destroyed.
    PlatformServices::setMainWindow(nullptr);
}

} // namespace
