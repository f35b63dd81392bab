#include "core/logging/logger.h"
#include "quor/api/app_releases.h"
#include "release_notes_wrapper.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "support/render.h"
#include "theme/app_fonts.h"
#include "theme/app_material.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_markdown.h"
#include "widgets/app_release_notes_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// A window holding the wrapper around a home view, on the stand-in engine, which keeps the
// acknowledged release for the whole test process.
class ReleaseNotes : public test::EngineTest
{
protected:
    static void SetUpTestSuite() { loadAppFonts(); }

    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void showHome()
    {
        window = std::make_unique<QWidget>();
        window->resize(1000, 600);
        home = new QLabel(QStringLiteral("home"));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ReleaseNotesWrapper(home));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Once the wrapper's check has had its replies, the dialog, if any, opens on the next turns
    // of the event loop.
    void settle()
    {
        test::awaitPostedReplies();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    AppDialog *dialog() const { return window->findChild<AppDialog *>(); }

    void press(Qt::Key key)
    {
        QWidget *target = dialog()->focusWidget() ? dialog()->focusWidget() : dialog();
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    std::unique_ptr<QWidget> window;
    QPointer<QWidget> home;
};

TEST_F(ReleaseNotes, NoDialogWithoutANewReleaseOrWhenTheEngineFails)
{
    const char *replies[] = {"[0, false]", R"([3, "engine fell over"])"};
    for (const char *reply : replies) {
        SCOPED_TRACE(reply);
        test::scriptReply("app_releases__is_new_release", reply);
        showHome();
        settle();
        EXPECT_TRUE(home->isVisible());
        EXPECT_EQ(dialog(), nullptr);
        window.reset();
    }
}

// The notes show at every start until OK or Enter acknowledges them; closing them any other way
// leaves the release unacknowledged.
TEST_F(ReleaseNotes, ShownAtEachStartUntilAcknowledged)
{
    ASSERT_TRUE(test::await(isNewRelease()));
    showHome();
    test::waitUntil([&] { return dialog() != nullptr && dialog()->isVisible(); });
    EXPECT_EQ(dialog()->size(), QSize(800, 480));
    auto *title = dialog()->findChild<QLabel *>();
    EXPECT_EQ(title->text(), QStringLiteral("Updated to 1.0.0"));
    auto *notes = dialog()->findChild<AppMarkdown *>();
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->document()->toPlainText().startsWith(QStringLiteral("Kelvora 1.0.0")));

    // Showing the same wrapper again does not check again.
    window->hide();
    window->show();
    settle();
    EXPECT_EQ(window->findChildren<AppDialog *>().size(), 1);

    press(Qt::Key_Escape);
    test::waitUntil([&] { return dialog() == nullptr || !dialog()->isVisible(); });
    EXPECT_TRUE(test::await(isNewRelease()));

    showHome();
    test::waitUntil([&] { return dialog() != nullptr && dialog()->isVisible(); });
    // Enter reaches the OK button also while the notes have the focus.
    dialog()->findChild<AppMarkdown *>()->setFocus();
    press(Qt::Key_Return);
    EXPECT_TRUE(dialog() == nullptr || !dialog()->isVisible());
    EXPECT_FALSE(test::await(isNewRelease()));

    showHome();
    settle();
    EXPECT_EQ(dialog(), nullptr);
}

// OK reports the release as seen through the dialog's callback; the dialog closes even when the
// report fails, and the failure is logged.
TEST_F(ReleaseNotes, OkReportsTheAcknowledgementAndClosesEvenWhenTheReportFails)
{
    QList<LogRecord> records;
    const auto logged = Logger::root().onRecord([&](const LogRecord &r) { records.append(r); });
    window = std::make_unique<QWidget>();
    window->resize(800, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    int reports = 0;
    showAppDialog(new AppReleaseNotesDialog(QStringLiteral("2.0.0"),
                                            QStringLiteral("notes"),
                                            [&] {
                                                ++reports;
                                                throw std::runtime_error("engine gone");
                                            }),
                  window.get(),
                  {.width = 400, .height = 300});
    test::waitUntil([&] { return dialog() != nullptr && dialog()->isVisible(); });

    QTest::mouseClick(dialog()->findChild<AppButton *>(), Qt::LeftButton);

    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(dialog() == nullptr || !dialog()->isVisible());
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(records.last().message, QStringLiteral("Could not acknowledge the release"));
}

// The notes have their own look: ordinary bold, and rules 2 high in the divider colour.
TEST_F(ReleaseNotes, NotesUseOrdinaryBoldAndThickDividerRules)
{
    AppMaterial surface(new AppMarkdown(QStringLiteral("**seen**\n\n---\n\nend"),
                                        AppReleaseNotesDialog::markdownStyle()));
    surface.resize(300, 200);
    auto *notes = surface.findChild<AppMarkdown *>();

    const QTextFragment bold = notes->document()->begin().begin().fragment();
    EXPECT_EQ(bold.text(), QStringLiteral("seen"));
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
    EXPECT_NE(bold.charFormat().foreground().color(), QColor::fromRgba(AppMarkdown::boldColor));

    const QImage image = test::render(&surface);
    const int x = image.width() / 2;
    const QColor background = image.pixelColor(x, image.height() - 1);
    const QColor divider = AppMaterial::themeData().dividerColor;
    const auto over = [&](int channel, int behind) {
        return qRound(channel * divider.alphaF() + behind * (1 - divider.alphaF()));
    };
    QList<int> ruleRows;
    for (int y = 0; y < image.height(); ++y) {
        const QColor pixel = image.pixelColor(x, y);
        if (pixel == background)
            continue;
        ruleRows.append(y);
        EXPECT_NEAR(pixel.red(), over(divider.red(), background.red()), 2) << y;
        EXPECT_NEAR(pixel.green(), over(divider.green(), background.green()), 2) << y;
        EXPECT_NEAR(pixel.blue(), over(divider.blue(), background.blue()), 2) << y;
    }
    ASSERT_EQ(ruleRows.size(), 2);
    EXPECT_EQ(ruleRows[1], ruleRows[0] + 1);
}

} // namespace
