/*
 * Tests the app's dialog layer: showAppDialog sizing, its result future and every way of closing,
 * the overlay that blocks the page, focus and lookups. Also covered are the DialogButtons row
 * layout and wrapping, Enter handling through DialogActions and its controller, alert dialogs with
 * asynchronous actions, and the text input dialog. DialogTest gives each test a shown 1000 by 600
 * window with a context widget inside. It finds the opened dialog among the window's children and
 * flushes deferred deletes, because dialogs delete themselves later. AlertTest and TextInputTest
 * build on it with button lookup, pending actions and an `open` helper that records submitted
 * texts.
 */
#include "core/logging/logger.h"
#include "core/provider_lookup.h"
#include "l10n/app_localizations.h"
#include "support/await.h"
#include "support/render.h"
#include "theme/app_fonts.h"
#include "theme/app_spacer.h"
#include "widgets/app_alert.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_label.h"
#include "widgets/app_text_box.h"
#include "widgets/dialog_actions.h"
#include "widgets/dialog_buttons.h"
#include "widgets/text_input_dialog.h"
#include "widgets/window_overlay.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A shown page window for dialogs to open over, with a widget inside it as their context.
class DialogTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite, before any test.
    static void SetUpTestSuite() { loadAppFonts(); }

    void SetUp() override
    {
        // Dialogs open over this window; their size factors are taken from its 1000 by 600.
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 600);
        m_context = new QWidget(m_window.get());
        m_window->show();
        // Dialogs are opened over an already exposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void TearDown() override
    {
        // Some tests switch to French; the next test starts from English again.
        AppLocalizations::setCurrent(QLocale(QStringLiteral("en")));
        // Deleting the window also deletes any dialogs still open as its children, and the flush
        // then runs their pending deferred deletes.
        m_window.reset();
        flushDeletes();
    }

    // The dialog that the last showAppDialog opened.
    AppDialog *openedDialog() const
    {
        const QList<AppDialog *> dialogs = m_window->findChildren<AppDialog *>();
        // nullptr when no dialog is open, which the ASSERT_TRUE checks in callers catch.
        return dialogs.isEmpty() ? nullptr : dialogs.last();
    }

    // Closed dialogs delete themselves later; this makes "later" now.
    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void waitForShown(QWidget *dialog)
    {
        // Being a void helper, a failed ASSERT here returns from this helper only; the calling
        // test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        // The dialog's key handling and autofocused fields take the focus just after showing.
        QCoreApplication::processEvents();
    }

    // Clicks whatever the window shows at `point`, as the window system's hit test finds it.
    static void clickAt(QWidget *window, QPoint point)
    {
        // The deepest visible child at `point`; the window itself when nothing covers it.
        QWidget *target = window->childAt(point);
        if (!target)
            target = window;
        // The point is given in window coordinates and must be mapped into the target's own
        // coordinates.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, point));
    }

    // Delivers a key press the way the window system does: to the focused widget, or to the
    // window when nothing has the focus. Returns whether anything accepted it.
    static bool press(QWidget *window,
                      Qt::Key key,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      bool autoRepeat = false)
    {
        QWidget *target = window->focusWidget() ? window->focusWidget() : window;
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        QCoreApplication::sendEvent(target, &event);
        // Reports the accepted flag as the receiving widgets left it after delivery.
        return event.isAccepted();
    }

    std::unique_ptr<QWidget> m_window;
    QWidget *m_context = nullptr;
};

// A window that is not a dialog, so that an Enter that DialogActions leaves alone stays
// unaccepted.
class DialogActionsHost
{
public:
    explicit DialogActionsHost(QWidget *content)
        : m_actions(new DialogActions(content))
    {
        auto *layout = new QVBoxLayout(&m_window);
        layout->addWidget(m_actions);
        m_window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        // Activated and processed so that focus and key delivery behave as for a real active
        // window.
        m_window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
        QCoreApplication::processEvents();
    }

    QWidget *window() { return &m_window; }
    DialogActions *actions() const { return m_actions; }

private:
    QWidget m_window;
    DialogActions *m_actions;
};

struct PressCounter
{
    int count = 0;

    AppButton *button(const QString &text, AppButtonStyle style, bool enabled = true)
    {
        // The caller takes ownership, usually through a row or a parent.
        auto *button = new AppButton(text, style);
        button->setEnabled(enabled);
        // Captures `this`, so the counter must outlive every click on the button.
        QObject::connect(button, &AppButton::clicked, [this, text] {
            ++count;
            last = text;
        });
        return button;
    }

    QString last;
};

// An alert action with nothing to wait for.
AppAlertAction readyAction(const QString &label, AppButtonStyle style)
{
    // The future is already finished, so choosing this action closes the alert without waiting.
    return {label, style, [] { return QtFuture::makeReadyFuture(); }};
}

TEST_F(DialogTest, PanelSizeIsFixedUnlessBothFactorsAreGiven)
{
    const struct
    {
        const char *name;
        AppDialogSize size;
        QSize expected;
    } cases[] = {
        {"defaults", {}, {300, 200}},
        {"fixed", {.width = 420, .height = 260}, {420, 260}},
        {"width factor only", {.widthFactor = 0.5}, {300, 200}},
        {"height factor only", {.heightFactor = 0.5}, {300, 200}},
        {"both factors", {.widthFactor = 0.6, .heightFactor = 0.9}, {600, 540}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        showAppDialog(new QWidget, m_context, c.size);
        AppDialog *dialog = openedDialog();
        ASSERT_TRUE(dialog);
        waitForShown(dialog);
        EXPECT_EQ(dialog->size(), c.expected);
        dialog->close();
        // The closed dialog is deleted here so the next case's openedDialog finds the new one.
        flushDeletes();
    }
}

TEST_F(DialogTest, ProportionalPanelFollowsTheWindowSize)
{
    showAppDialog(new QWidget, m_context, {.widthFactor = 0.5, .heightFactor = 0.5});
    AppDialog *dialog = openedDialog();
    waitForShown(dialog);
    // Half of 800 by 400 is the expected 400 by 200.
    m_window->resize(800, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->size(), QSize(400, 200));
}

TEST_F(DialogTest, OpensInTheContextsWindowWithoutBlocking)
{
    QFuture<std::optional<int>> result = showAppDialog<int>(new QWidget, m_context);
    AppDialog *dialog = openedDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->window(), m_window.get());
    EXPECT_TRUE(dialog->isVisible());
    // showAppDialog returns at once; the future stays unfinished until the dialog closes.
    EXPECT_FALSE(result.isFinished());
    dialog->closeWith(7);
    EXPECT_EQ(test::await(result), std::optional<int>(7));
}

TEST_F(DialogTest, ClosingWithoutAResultCompletesWithNone)
{
    const struct
    {
        const char *name;
        std::function<void(AppDialog *)> close;
    } cases[] = {
        {"Escape",
         [](AppDialog *dialog) {
             press(dialog, Qt::Key_Escape);
         }},
        {"close",
         [](AppDialog *dialog) {
             dialog->close();
         }},
        {"press beside the panel",
         [](AppDialog *dialog) {
             // The panel is centred in the window, so (5, 5) lies on the barrier beside it.
             clickAt(dialog->window(), QPoint(5, 5));
         }},
        {"close with nothing",
         [](AppDialog *dialog) {
             dialog->closeWith(QVariant());
         }},
        {"deleted",
         [](AppDialog *dialog) {
             delete dialog;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFuture<std::optional<int>> result = showAppDialog<int>(new QWidget, m_context);
        QPointer<AppDialog> dialog = openedDialog();
        waitForShown(dialog);
        c.close(dialog);
        EXPECT_EQ(test::await(result), std::nullopt);
        flushDeletes();
        // After closing and flushing, the dialog is deleted and no WindowOverlay remains in the
        // window.
        EXPECT_TRUE(dialog.isNull());
        EXPECT_TRUE(m_window->findChildren<WindowOverlay *>().isEmpty());
    }
}

TEST_F(DialogTest, APressOnContentThatTakesNoPressesKeepsItOpen)
{
    auto *content = new QWidget;
    QFuture<std::optional<int>> result = showAppDialog<int>(content, m_context);
    QPointer<AppDialog> dialog = openedDialog();
    waitForShown(dialog);
    // A press on the content itself, unlike one beside the panel, must not dismiss the dialog.
    clickAt(content, content->rect().center());
    flushDeletes();
    EXPECT_FALSE(result.isFinished());
    EXPECT_FALSE(dialog.isNull());
}

TEST_F(DialogTest, ClosesOnceAndGoesAwayAfterwards)
{
    QFuture<std::optional<QString>> result = showAppDialog<QString>(new QWidget, m_context);
    QPointer<AppDialog> dialog = openedDialog();
    QSignalSpy closed(dialog.data(), &AppDialog::closedWith);
    dialog->closeWith(QStringLiteral("first"));
    // Only the first closeWith counts; the later closeWith and close change neither the signal
    // count nor the result.
    dialog->closeWith(QStringLiteral("second"));
    dialog->close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(test::await(result), std::optional<QString>(QStringLiteral("first")));
    flushDeletes();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(DialogTest, AResultOfAnotherTypeIsLoggedAndGivesNone)
{
    std::vector<QString> warnings;
    Logger::Subscription subscription = Logger::root().onRecord([&](const LogRecord &record) {
        if (record.level == Level::WARNING)
            warnings.push_back(record.message);
    });
    QFuture<std::optional<int>> result = showAppDialog<int>(new QWidget, m_context);
    // A QString where an int result is expected gives nullopt and exactly one warning.
    openedDialog()->closeWith(QStringLiteral("not a number"));
    EXPECT_EQ(test::await(result), std::nullopt);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(DialogTest, ContentSitsInTheThemeAndTheKeyHandling)
{
    auto *content = new QWidget;
    showAppDialog(content, m_context, {.width = 420, .height = 200});
    AppDialog *dialog = openedDialog();
    EXPECT_EQ(AppDialog::of(content), dialog);
    EXPECT_NE(DialogActions::maybeOf(content), nullptr);
    EXPECT_EQ(DialogActions::maybeOf(m_context), nullptr);
    EXPECT_EQ(AppDialog::of(m_context), nullptr);
    waitForShown(dialog);
    EXPECT_EQ(dialog->size(), QSize(420, 200));
    // The padding is applied on every side, so each dimension loses twice it.
    const int inset = 2 * AppDialog::contentPadding;
    EXPECT_EQ(content->size(), QSize(420 - inset, 200 - inset));
    EXPECT_EQ(content->palette().color(QPalette::WindowText), QColor(Qt::white));
}

// Drawn inside the window: the panel is dark and rounded, centred, and the page shows around it
// under the barrier's dimming, whatever the window system can compose.
TEST_F(DialogTest, ThePageStaysVisibleAroundThePanel)
{
    const QColor page(0x30, 0x80, 0xC0);
    m_window->setAutoFillBackground(true);
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, page);
    m_window->setPalette(palette);
    showAppDialog(new QWidget, m_context, {.width = 420, .height = 200});
    AppDialog *dialog = openedDialog();
    waitForShown(dialog);
    // Centred: (1000 - 420) / 2 = 290 and (600 - 200) / 2 = 200.
    EXPECT_EQ(dialog->geometry(), QRect(290, 200, 420, 200));

    const QImage image = test::render(m_window.get());
    const QRect panel = dialog->geometry();
    // Compares the raw QRgb at the panel's centre with the panel colour.
    EXPECT_EQ(image.pixel(panel.center()), AppDialog::panelColor);
    const QColor barrier = QColor::fromRgba(WindowOverlay::barrierColor);
    // Expected channel: the page channel scaled by one minus the barrier's alpha. E.g. at alpha
    // 0.5, 0xC0 = 192 becomes 96.
    const auto dimmed = [&](int channel) {
        return qRound(channel * (1 - barrier.alphaF()));
    };
    // The panel's top-left pixel is included because its rounded corner leaves the dimmed page
    // showing there.
    for (const QPoint point : {QPoint(5, 5), panel.topLeft(), QPoint(995, 595)}) {
        SCOPED_TRACE(testing::Message() << point.x() << "," << point.y());
        const QColor seen = image.pixelColor(point);
        EXPECT_NEAR(seen.red(), dimmed(page.red()), 1);
        EXPECT_NEAR(seen.green(), dimmed(page.green()), 1);
        EXPECT_NEAR(seen.blue(), dimmed(page.blue()), 1);
    }
}

TEST_F(DialogTest, ThePageBeneathGetsNoPointerInput)
{
    PressCounter presses;
    AppButton *pageButton = presses.button(QStringLiteral("Page"), AppButtonStyle::primary);
    pageButton->setParent(m_window.get());
    // The button covers (10, 10) to (109, 44), so the click at (50, 25) falls on it.
    pageButton->setGeometry(10, 10, 100, 35);
    pageButton->show();
    QFuture<std::optional<int>> result = showAppDialog<int>(new QWidget, m_context);
    waitForShown(openedDialog());
    clickAt(m_window.get(), QPoint(50, 25));
    // The barrier took the click, so the page button was not pressed.
    EXPECT_EQ(presses.count, 0);
    // The press beside the panel dismissed the dialog; the page answers again.
    EXPECT_EQ(test::await(result), std::nullopt);
    flushDeletes();
    clickAt(m_window.get(), QPoint(50, 25));
    EXPECT_EQ(presses.count, 1);
}

TEST_F(DialogTest, StaysAboveWidgetsAddedOrRaisedLater)
{
    auto *early = new QWidget(m_window.get());
    // `early` covers the whole window and exists before the dialog opens.
    early->setGeometry(m_window->rect());
    early->show();
    showAppDialog(new QWidget, m_context);
    AppDialog *dialog = openedDialog();
    waitForShown(dialog);
    const QPoint middle = dialog->geometry().center();

    // As an onboarding card or a status panel does once the page is built.
    auto *late = new QWidget(m_window.get());
    late->setGeometry(m_window->rect());
    late->show();
    // Even a full-window widget added after the dialog does not cover it.
    EXPECT_EQ(AppDialog::of(m_window->childAt(middle)), dialog);
    early->raise();
    EXPECT_EQ(AppDialog::of(m_window->childAt(middle)), dialog);
    // The barrier still lies above `late` beside the panel.
    EXPECT_NE(m_window->childAt(QPoint(5, 5)), late);
}

TEST_F(DialogTest, TheKeyboardFocusStaysInTheDialog)
{
    auto *pageField = new QLineEdit(m_window.get());
    pageField->show();
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *first = new QLineEdit;
    auto *second = new QLineEdit;
    layout->addWidget(first);
    layout->addWidget(second);
    showAppDialog(content, m_context);
    AppDialog *dialog = openedDialog();
    waitForShown(dialog);
    first->setFocus();
    QWidget *window = m_window.get();
    QList<QWidget *> visited;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(window->focusWidget());
    }
    // Tab only cycles between the dialog's two fields; `pageField` is never reached.
    EXPECT_EQ(visited, (QList<QWidget *>{second, first, second, first}));

    // Something on the page that grabs the focus does not get it while the dialog is open.
    pageField->setFocus();
    // Focus given to the page while the dialog is open ends up inside the dialog.
    EXPECT_TRUE(dialog->isAncestorOf(window->focusWidget()));
    dialog->close();
    pageField->setFocus();
    EXPECT_EQ(window->focusWidget(), pageField);
}

TEST_F(DialogTest, LookupsFromTheContentGoOnAtTheContext)
{
    auto *content = new QWidget;
    showAppDialog(content, m_context);
    // Any widget type serves as the provider here.
    EXPECT_EQ(findProvider<QFrame>(content), nullptr);
    auto *provider = new QFrame(m_window.get());
    auto *below = new QWidget(provider);
    auto *inner = new QWidget;
    // Shown with `below` as context, whose parent is `provider`, so the lookup from `inner`
    // reaches it.
    showAppDialog(inner, below);
    EXPECT_EQ(findProvider<QFrame>(inner), provider);
}

// A menu or panel opened from inside a dialog floats on its own layer of the window, outside the
// dialog's widgets; what is looked up from inside it is what its opener has.
TEST_F(DialogTest, LookupsFromALayerOpenedInTheDialogFindTheDialog)
{
    auto *content = new QWidget;
    auto *opener = new QWidget(content);
    showAppDialog(content, m_context);
    AppDialog *dialog = openedDialog();
    auto *menu = new QWidget;
    auto *layer = new WindowOverlay(opener, menu, WindowOverlay::Kind::floating);
    // The menu is not among the dialog's widgets, yet lookups through its opener reach the dialog.
    EXPECT_FALSE(dialog->isAncestorOf(menu));
    EXPECT_EQ(AppDialog::of(menu), dialog);
    EXPECT_EQ(DialogActions::maybeOf(menu), DialogActions::maybeOf(content));
    EXPECT_EQ(WindowOverlay::of(menu), layer);
    EXPECT_EQ(WindowOverlay::of(opener), WindowOverlay::of(dialog));
}

TEST_F(DialogTest, ButtonRowIsThirtyFiveHighWithItsWidgetsAtTheRightInOrder)
{
    PressCounter presses;
    AppButton *first = presses.button(QStringLiteral("Cancel"), AppButtonStyle::secondary);
    auto *gap = new AppSpacer(4);
    AppButton *last = presses.button(QStringLiteral("Save"), AppButtonStyle::primary);
    DialogButtons row({first, gap, last});
    row.resize(400, 100);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    // The row is fixed at 35 high although it was resized to 100.
    EXPECT_EQ(row.height(), 35);
    EXPECT_EQ(last->geometry().right(), row.width() - 1);
    EXPECT_EQ(gap->geometry().left(), first->geometry().right() + 1);
    EXPECT_EQ(gap->width(), 4);
    EXPECT_EQ(last->geometry().left(), gap->geometry().right() + 1);
    // Buttons keep their size hint, and the spacer's width is exactly the 4 it was given.
    EXPECT_EQ(first->width(), first->sizeHint().width());
}

// Labels longer than the row (French ones) are never cut: the first buttons move to a line above,
// the last ones stay at the bottom right, and no gap is left at a line's edge.
TEST_F(DialogTest, ButtonsThatDoNotFitWrapOntoALineAbove)
{
    PressCounter presses;
    AppButton *cancel = presses.button(QStringLiteral("Annuler"), AppButtonStyle::secondary);
    auto *firstGap = new AppSpacer(4);
    AppButton *dontSave
        = presses.button(QStringLiteral("Ne pas enregistrer"), AppButtonStyle::secondary);
    auto *secondGap = new AppSpacer(4);
    AppButton *save = presses.button(QStringLiteral("Enregistrer"), AppButtonStyle::primary);
    DialogButtons row({cancel, firstGap, dontSave, secondGap, save});
    // The width of the bottom line: "Ne pas enregistrer", the 4-pixel gap and "Enregistrer".
    const int bottomLine = dontSave->sizeHint().width() + 4 + save->sizeHint().width();
    // Too narrow for "Annuler" as well, so a second line is needed, while wide enough for the
    // bottom line.
    const int width = bottomLine + cancel->sizeHint().width() / 2;
    EXPECT_EQ(row.heightFor(width), 70);
    // At the width of all three buttons plus both gaps, one 35-high line is enough.
    EXPECT_EQ(row.heightFor(bottomLine + 4 + cancel->sizeHint().width()), 35);

    row.resize(width, 35);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    // The row takes its two-line height only after the layout runs.
    test::waitUntil([&] { return row.height() == 70; });
    for (AppButton *button : {cancel, dontSave, save})
        EXPECT_EQ(button->width(), button->sizeHint().width()) << qPrintable(button->text());
    // "Annuler" ends at the right edge with no gap before it, on the first line.
    EXPECT_EQ(cancel->geometry().right(), width - 1);
    EXPECT_LT(cancel->geometry().bottom(), 35);
    EXPECT_EQ(save->geometry().right(), width - 1);
    EXPECT_GE(save->y(), 35);
    EXPECT_EQ(dontSave->y(), save->y());
    EXPECT_EQ(save->x(), dontSave->geometry().right() + 1 + 4);
    // The default button is the last primary one, "Enregistrer".
    EXPECT_EQ(row.defaultButton(), save);
}

TEST_F(DialogTest, EnterPressesTheLastEnabledPrimaryButtonOfTheRow)
{
    const struct
    {
        const char *name;
        std::vector<std::tuple<const char *, AppButtonStyle, bool>> buttons;
        bool handled;
        QString pressed;
    } cases[] = {
        {"primary last",
         {{"Cancel", AppButtonStyle::secondary, true}, {"OK", AppButtonStyle::primary, true}},
         true,
         "OK"},
        {"later primary disabled",
         {{"Back", AppButtonStyle::primary, true}, {"Next", AppButtonStyle::primary, false}},
         true,
         "Back"},
        {"only primary disabled",
         {{"Cancel", AppButtonStyle::secondary, true}, {"OK", AppButtonStyle::primary, false}},
         true,
         ""},
        {"no primary",
         {{"Cancel", AppButtonStyle::secondary, true},
          {"Delete", AppButtonStyle::destructive, true}},
         true,
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PressCounter presses;
        QList<QWidget *> widgets;
        for (const auto &[text, style, enabled] : c.buttons)
            widgets.append(presses.button(QString::fromLatin1(text), style, enabled));
        // Each case uses a new host so that buttons and the Enter slot from one case do not leak
        // into the next.
        DialogActionsHost host(new DialogButtons(widgets));
        EXPECT_EQ(press(host.window(), Qt::Key_Return), c.handled);
        EXPECT_EQ(presses.last, c.pressed);
        EXPECT_LE(presses.count, 1);
    }
}

TEST_F(DialogTest, WhichKeysRunTheDefaultAction)
{
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        int presses;
    } cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, false, 1},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false, 1},
        {"repeated Return", Qt::Key_Return, Qt::NoModifier, true, 0},
        {"Space", Qt::Key_Space, Qt::NoModifier, false, 0},
        {"A", Qt::Key_A, Qt::NoModifier, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PressCounter presses;
        DialogActionsHost host(
            new DialogButtons({presses.button(QStringLiteral("OK"), AppButtonStyle::primary)}));
        EXPECT_EQ(press(host.window(), c.key, c.modifiers, c.autoRepeat), c.presses == 1);
        EXPECT_EQ(presses.count, c.presses);
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers);
        // The release goes straight to the DialogActions and must not press the button a second
        // time.
        QCoreApplication::sendEvent(host.actions(), &release);
        EXPECT_EQ(presses.count, c.presses);
    }
}

TEST_F(DialogTest, EnterIsLeftAloneWithoutARowOrInAFocusedTextField)
{
    {
        SCOPED_TRACE("no button row");
        DialogActionsHost host(new QWidget);
        // Without a button row, Enter is not accepted.
        EXPECT_FALSE(press(host.window(), Qt::Key_Return));
    }
    {
        SCOPED_TRACE("focused text field");
        PressCounter presses;
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *field = new AppTextBox;
        QSignalSpy submitted(field, &AppTextBox::submitted);
        layout->addWidget(field);
        layout->addWidget(
            new DialogButtons({presses.button(QStringLiteral("OK"), AppButtonStyle::primary)}));
        DialogActionsHost host(content);
        field->setFocus();
        QTest::keyClicks(field->editor(), QStringLiteral("name"));
        // The text field takes this Enter and emits `submitted`; the default button is not
        // pressed.
        press(host.window(), Qt::Key_Return);
        EXPECT_EQ(submitted.count(), 1);
        EXPECT_EQ(presses.count, 0);
        // The field gave up the focus on Enter; the dialog's key handling has it again, so the
        // next Enter reaches the default button.
        test::waitUntil([&] { return host.window()->focusWidget() == host.actions(); });
        press(host.window(), Qt::Key_Return);
        EXPECT_EQ(presses.count, 1);
    }
}

TEST_F(DialogTest, ANewerRowKeepsEnterWhenTheOlderOneGoesAway)
{
    PressCounter presses;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *oldRow = new DialogButtons(
        {presses.button(QStringLiteral("Old"), AppButtonStyle::primary)});
    layout->addWidget(oldRow);
    DialogActionsHost host(content);

    // A dialog moving on to its next stage builds the new row before dropping the old one.
    auto *newRow = new DialogButtons(
        {presses.button(QStringLiteral("New"), AppButtonStyle::primary)});
    layout->addWidget(newRow);
    newRow->show();
    delete oldRow;
    press(host.window(), Qt::Key_Return);
    EXPECT_EQ(presses.last, QStringLiteral("New"));

    // A row that goes away while it holds the slot takes Enter with it.
    delete newRow;
    // With the holding row gone, nothing takes Enter, and the count stays at the one earlier
    // press.
    EXPECT_FALSE(press(host.window(), Qt::Key_Return));
    EXPECT_EQ(presses.count, 1);
}

TEST_F(DialogTest, UnregisterLeavesANewerRegistrationAlone)
{
    DialogActionsController controller;
    // A controller with nothing registered reports that it ran nothing.
    EXPECT_FALSE(controller.invokeDefault());
    int calls = 0;
    const auto older = std::make_shared<const std::function<void()>>([&] { calls += 1; });
    const auto newer = std::make_shared<const std::function<void()>>([&] { calls += 10; });
    controller.setDefaultAction(older);
    controller.setDefaultAction(newer);
    // Unregistering `older` after `newer` replaced it leaves `newer` in place; the pointer
    // identifies the registration.
    controller.unregister(older);
    EXPECT_TRUE(controller.invokeDefault());
    // 10 means only `newer` ran.
    EXPECT_EQ(calls, 10);
    controller.unregister(newer);
    EXPECT_FALSE(controller.invokeDefault());
}

class AlertTest : public DialogTest
{
protected:
    // Reports a failure and returns nullptr when no button has this exact text.
    AppButton *button(AppDialog *dialog, const QString &text) const
    {
        for (AppButton *button : dialog->findChildren<AppButton *>()) {
            if (button->text() == text)
                return button;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    static QStringList buttonTexts(AppDialog *dialog)
    {
        QStringList texts;
        // Lists the row's widgets in order, with any non-button, such as a spacer, written as "|".
        for (QWidget *widget : dialog->findChild<DialogButtons *>()->widgets()) {
            if (auto *button = qobject_cast<AppButton *>(widget))
                texts.append(button->text());
            else
                texts.append(QStringLiteral("|"));
        }
        return texts;
    }

    // An action whose handler finishes only when the test says so.
    struct PendingAction
    {
        // How often the handler has started.
        int runs = 0;
        std::shared_ptr<QPromise<void>> promise;

        // Each run replaces `promise` with a new started one, so the action's future stays
        // unfinished until the test calls finish. The handler captures `this`, so this struct must
        // outlive the alert.
        AppAlertAction action(const QString &label, AppButtonStyle style)
        {
            return {label, style, [this] {
                        ++runs;
                        promise = std::make_shared<QPromise<void>>();
                        promise->start();
                        return promise->future();
                    }};
        }
    };
};

TEST_F(AlertTest, ButtonsAndTheirTextsInBothLanguages)
{
    const AppAlertAction noop = readyAction(QStringLiteral("Act"), AppButtonStyle::primary);
    const AppAlertAction other = readyAction(QStringLiteral("Other"), AppButtonStyle::secondary);
    const struct
    {
        const char *language;
        AppAlertDialogOptions options;
        QStringList texts;
    } cases[] = {
        {"en", {}, {"Close"}},
        {"fr", {}, {"Fermer"}},
        {"en", {.primaryAction = noop}, {"Cancel", "|", "Act"}},
        {"fr", {.primaryAction = noop}, {"Annuler", "|", "Act"}},
        {"en", {.secondaryAction = other}, {"Cancel", "|", "Other", "|"}},
        {"en",
         {.primaryAction = noop, .secondaryAction = other},
         {"Cancel", "|", "Other", "|", "Act"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " " << c.texts.join(' ').toStdString());
        AppLocalizations::setCurrent(QLocale(QString::fromLatin1(c.language)));
        showAppAlertDialog(m_context,
                           new AppLabel(QStringLiteral("Body")),
                           QStringLiteral("Title"),
                           c.options);
        AppDialog *dialog = openedDialog();
        EXPECT_EQ(buttonTexts(dialog), c.texts);
        dialog->close();
        flushDeletes();
    }
}

TEST_F(AlertTest, SizeIsThreeHundredWideAndTheGivenHeight)
{
    showAppAlertDialog(m_context, new QWidget, QStringLiteral("Title"));
    AppDialog *dialog = openedDialog();
    waitForShown(dialog);
    // Alerts default to 300 by 150.
    EXPECT_EQ(dialog->size(), QSize(300, 150));
    dialog->close();
    flushDeletes();

    showAppAlertDialog(m_context, new QWidget, QStringLiteral("Title"), {.height = 220});
    waitForShown(openedDialog());
    EXPECT_EQ(openedDialog()->size(), QSize(300, 220));
}

TEST_F(AlertTest, CloseAndEnterWithoutActionsGiveNone)
{
    auto result = showAppAlertDialog(m_context, new QWidget, QStringLiteral("Title"));
    AppDialog *dialog = openedDialog();
    waitForShown(dialog);
    // Without a primary action, Enter closes the alert with nullopt.
    press(dialog, Qt::Key_Return);
    EXPECT_EQ(test::await(result), std::nullopt);

    result = showAppAlertDialog(m_context, new QWidget, QStringLiteral("Title"));
    button(openedDialog(), QStringLiteral("Close"))->click();
    EXPECT_EQ(test::await(result), std::nullopt);
}

TEST_F(AlertTest, EachButtonClosesWithItsResult)
{
    const struct
    {
        const char *button;
        AppAlertResult result;
    } cases[] = {
        {"Cancel", AppAlertResult::cancel},
        {"Keep", AppAlertResult::secondary},
        {"Delete", AppAlertResult::primary},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        auto result = showAppAlertDialog(m_context,
                                         new QWidget,
                                         QStringLiteral("Delete?"),
                                         {.primaryAction = readyAction(QStringLiteral("Delete"),
                                                                       AppButtonStyle::destructive),
                                          .secondaryAction = readyAction(QStringLiteral("Keep"),
                                                                         AppButtonStyle::secondary)});
        button(openedDialog(), QString::fromLatin1(c.button))->click();
        EXPECT_EQ(test::await(result), std::optional(c.result));
    }
}

TEST_F(AlertTest, EnterRunsThePrimaryActionAndClosesOnlyOnceItHasFinished)
{
    PendingAction pending;
    auto result = showAppAlertDialog(m_context,
                                     new QWidget,
                                     QStringLiteral("Title"),
                                     {.primaryAction = pending.action(QStringLiteral("Go"),
                                                                      AppButtonStyle::primary)});
    QPointer<AppDialog> dialog = openedDialog();
    waitForShown(dialog);
    press(dialog, Qt::Key_Return);
    EXPECT_EQ(pending.runs, 1);
    QCoreApplication::processEvents();
    // The primary action is running but its future is unfinished, so the alert stays open.
    EXPECT_TRUE(dialog && dialog->isVisible());
    EXPECT_FALSE(result.isFinished());
    pending.promise->finish();
    EXPECT_EQ(test::await(result), std::optional(AppAlertResult::primary));
}

TEST_F(AlertTest, ARunningActionRunsOnceHoweverOftenItIsPressed)
{
    PendingAction pending;
    auto result = showAppAlertDialog(m_context,
                                     new QWidget,
                                     QStringLiteral("Title"),
                                     {.primaryAction = pending.action(QStringLiteral("Go"),
                                                                      AppButtonStyle::primary)});
    AppDialog *dialog = openedDialog();
    waitForShown(dialog);
    AppButton *go = button(dialog, QStringLiteral("Go"));
    QTest::mouseClick(go, Qt::LeftButton);
    QTest::mouseClick(go, Qt::LeftButton);
    press(dialog, Qt::Key_Return);
    EXPECT_EQ(pending.runs, 1);
    // While the action runs, both its button and Cancel are disabled, so further clicks and Enter
    // do nothing.
    EXPECT_FALSE(go->isEnabled());
    EXPECT_FALSE(button(dialog, QStringLiteral("Cancel"))->isEnabled());
    pending.promise->finish();
    EXPECT_EQ(test::await(result), std::optional(AppAlertResult::primary));
    EXPECT_EQ(pending.runs, 1);
}

TEST_F(AlertTest, AFailedActionIsLoggedAndLeavesTheAlertUsable)
{
    const struct
    {
        const char *name;
        std::function<QFuture<void>()> handler;
    } cases[] = {
        {"throws", []() -> QFuture<void> { throw std::runtime_error("disk full"); }},
        {"fails later",
         [] {
             QPromise<void> promise;
             promise.start();
             promise.setException(std::make_exception_ptr(std::runtime_error("disk full")));
             promise.finish();
             return promise.future();
         }},
        {"cancelled", [] { return QFuture<void>(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LogRecord> warnings;
        Logger::Subscription subscription = Logger::root().onRecord([&](const LogRecord &record) {
            if (record.level == Level::WARNING)
                warnings.push_back(record);
        });
        auto result = showAppAlertDialog(m_context,
                                         new QWidget,
                                         QStringLiteral("Title"),
                                         {.primaryAction = AppAlertAction{QStringLiteral("Save"),
                                                                          AppButtonStyle::primary,
                                                                          c.handler}});
        QPointer<AppDialog> dialog = openedDialog();
        AppButton *save = button(dialog, QStringLiteral("Save"));
        save->click();
        // The handler may fail asynchronously, so the test waits for the warning before checking
        // it.
        test::waitUntil([&] { return !warnings.empty(); });
        // The warning names the action by its label.
        EXPECT_TRUE(warnings.front().message.contains(QStringLiteral("Save")));
        // A cancelled future carries no exception, so there is no error text to check.
        if (std::string(c.name) != "cancelled") {
            ASSERT_TRUE(warnings.front().error.has_value());
            EXPECT_EQ(warnings.front().error->text, QStringLiteral("disk full"));
        }
        EXPECT_TRUE(dialog && dialog->isVisible());
        // After the failure, Save is enabled again and the alert stays open for another try or
        // Cancel.
        EXPECT_TRUE(save->isEnabled());
        EXPECT_FALSE(result.isFinished());
        button(dialog, QStringLiteral("Cancel"))->click();
        EXPECT_EQ(test::await(result), std::optional(AppAlertResult::cancel));
    }
}

TEST_F(AlertTest, ResultTextForm)
{
    // Text form is the type name, a dot and the value name.
    EXPECT_EQ(toString(AppAlertResult::cancel), QStringLiteral("AppAlertResult.cancel"));
    EXPECT_EQ(toString(AppAlertResult::primary), QStringLiteral("AppAlertResult.primary"));
    EXPECT_EQ(toString(AppAlertResult::secondary), QStringLiteral("AppAlertResult.secondary"));
}

class TextInputTest : public AlertTest
{
protected:
    TextInputDialog *open(const TextInputDialogOptions &options = {})
    {
        // Opens a prompt whose submit button reads "Create" and whose submitted texts go to
        // `m_submitted`.
        showTextInputDialog(
            m_context,
            [this](const QString &text) { m_submitted.append(text); },
            QStringLiteral("Create"),
            QStringLiteral("New scene"),
            options);
        m_dialog = openedDialog();
        waitForShown(m_dialog);
        // The TextInputDialog lies inside the AppDialog stored in `m_dialog`.
        return m_dialog->findChild<TextInputDialog *>();
    }

    QPointer<AppDialog> m_dialog;
    QStringList m_submitted;
};

TEST_F(TextInputTest, HeightGrowsWithTheNumberOfLines)
{
    const struct
    {
        TextInputDialogOptions options;
        QSize size;
    } cases[] = {
        {{}, {300, 150}},
        {{.maxLines = 5}, {300, 290}},
        {{.width = 420}, {420, 150}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size.height());
        open(c.options);
        EXPECT_EQ(m_dialog->size(), c.size);
        m_dialog->close();
        flushDeletes();
    }
}

TEST_F(TextInputTest, FieldStartsEmptyWithThePlaceholderAndTheFocus)
{
    TextInputDialog *prompt = open({.placeholder = QStringLiteral("Name")});
    EXPECT_EQ(prompt->textBox()->text(), QString());
    EXPECT_EQ(prompt->textBox()->placeholder(), QStringLiteral("Name"));
    test::waitUntil([&] { return m_dialog->focusWidget() == prompt->textBox()->editor(); });
    EXPECT_EQ(buttonTexts(m_dialog), (QStringList{"Cancel", "|", "Create"}));
}

// A hint longer than the field is wide wraps inside the field instead of being cut, and goes
// once the user types.
TEST_F(TextInputTest, LongPlaceholderShowsWholeAndGoesWhenTyping)
{
    // The French hint is long enough that it must wrap, which the ASSERT_GT confirms.
    AppLocalizations::setCurrent(QLocale(QStringLiteral("fr")));
    const QString hint = AppLocalizations::of().enterANewColorSchemeName();
    TextInputDialog *prompt = open({.placeholder = hint});
    AppTextBox *box = prompt->textBox();
    const QRect inner = box->contentsRect();
    const QFontMetrics metrics(box->textStyle());
    ASSERT_GT(metrics.horizontalAdvance(hint), inner.width());
    const QRect wrapped
        = metrics.boundingRect(QRect(0, 0, inner.width() - 4, 1000), Qt::TextWordWrap, hint);
    EXPECT_GE(inner.height(), wrapped.height());
    const QRect field(box->mapTo(m_dialog, QPoint(0, 0)), box->size());
    // The enlarged field must still fit within the dialog.
    EXPECT_TRUE(m_dialog->rect().contains(field)) << field.y() << '+' << field.height();
    // Counts visible labels showing exactly the hint.
    const auto shownHints = [&] {
        int shown = 0;
        for (const QLabel *label : box->findChildren<QLabel *>())
            shown += label->isVisible() && label->text() == hint ? 1 : 0;
        return shown;
    };
    EXPECT_EQ(shownHints(), 1);
    QTest::keyClicks(box->editor(), QStringLiteral("Soir"));
    EXPECT_EQ(shownHints(), 0);
    // Deleting the four typed characters empties the field and shows the hint again.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(box->editor(), Qt::Key_Backspace);
    EXPECT_EQ(shownHints(), 1);
}

TEST_F(TextInputTest, SubmitIsEnabledExactlyWhileTheTextIsNotEmpty)
{
    TextInputDialog *prompt = open();
    auto *editor = prompt->textBox()->editor();
    EXPECT_FALSE(prompt->submitButton()->isEnabled());
    // Spaces count as text; only an empty field disables submit.
    QTest::keyClicks(editor, QStringLiteral("  "));
    EXPECT_TRUE(prompt->submitButton()->isEnabled());
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_FALSE(prompt->submitButton()->isEnabled());
}

TEST_F(TextInputTest, EnterInAnEmptyFieldDoesNothing)
{
    TextInputDialog *prompt = open();
    test::waitUntil([&] { return m_dialog->focusWidget() == prompt->textBox()->editor(); });
    // Two Enters with focus in the empty field submit nothing and leave the dialog open.
    press(m_dialog, Qt::Key_Return);
    QCoreApplication::processEvents();
    press(m_dialog, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_submitted.isEmpty());
    EXPECT_TRUE(m_dialog && m_dialog->isVisible());
}

TEST_F(TextInputTest, EnterWithTextSubmitsItOnceAsTypedAndCloses)
{
    TextInputDialog *prompt = open();
    test::waitUntil([&] { return m_dialog->focusWidget() == prompt->textBox()->editor(); });
    QTest::keyClicks(prompt->textBox()->editor(), QStringLiteral(" Ambient  "));
    press(m_dialog, Qt::Key_Return);
    // The text is submitted as typed, with its spaces kept.
    EXPECT_EQ(m_submitted, QStringList{QStringLiteral(" Ambient  ")});
    flushDeletes();
    EXPECT_TRUE(m_dialog.isNull());
}

TEST_F(TextInputTest, TheSubmitButtonSubmitsOnceAndCancelNever)
{
    TextInputDialog *prompt = open();
    QTest::keyClicks(prompt->textBox()->editor(), QStringLiteral("Warm"));
    QTest::mouseClick(prompt->submitButton(), Qt::LeftButton);
    // The second click comes after closing and adds no second submission.
    QTest::mouseClick(prompt->submitButton(), Qt::LeftButton);
    EXPECT_EQ(m_submitted, QStringList{QStringLiteral("Warm")});
    flushDeletes();
    EXPECT_TRUE(m_dialog.isNull());

    prompt = open();
    QTest::keyClicks(prompt->textBox()->editor(), QStringLiteral("Cold"));
    // Cancel closes without submitting, so `m_submitted` still holds only "Warm".
    button(m_dialog, QStringLiteral("Cancel"))->click();
    flushDeletes();
    EXPECT_TRUE(m_dialog.isNull());
    EXPECT_EQ(m_submitted, QStringList{QStringLiteral("Warm")});
}

TEST_F(TextInputTest, EnterInAMultiLineFieldStartsANewLine)
{
    TextInputDialog *prompt = open({.maxLines = 5});
    test::waitUntil([&] { return m_dialog->focusWidget() == prompt->textBox()->editor(); });
    QTest::keyClicks(prompt->textBox()->editor(), QStringLiteral("one"));
    // With more than one line allowed, Enter inserts a newline instead of submitting.
    press(m_dialog, Qt::Key_Return);
    QTest::keyClicks(prompt->textBox()->editor(), QStringLiteral("two"));
    EXPECT_EQ(prompt->text(), QStringLiteral("one\ntwo"));
    EXPECT_TRUE(m_submitted.isEmpty());
}

} // namespace
