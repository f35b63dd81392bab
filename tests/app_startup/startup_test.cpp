#include "app.h"
#include "app_main.h"
#include "platform/platform_services.h"
#include "quor/quor_lib.h"
#include "status_widget.h"
#include "support/await.h"
#include "support/temporary_home.h"
#include "widgets/app_tooltip.h"
#include "widgets/material_icons.h"

#include <QDir>
#include <QEnterEvent>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

using Settings = WindowAppearanceSettings;

// Records what start-up applies and whether the root view already ran by then.
class WatchedAppearance final : public WindowAppearance
{
public:
    void apply(const Settings &settings) override
    {
        m_applied = settings;
        appliedBeforeTheRootView
            = !qobject_cast<App *>(PlatformServices::mainWindow()->centralWidget());
    }
    std::optional<Settings> applied() const override { return m_applied; }

    bool appliedBeforeTheRootView = false;

private:
    std::optional<Settings> m_applied;
};

TEST(WindowAppearance, TheSystemAppearanceRecordsWhatItIsGiven)
{
    const std::unique_ptr<WindowAppearance> appearance = WindowAppearance::createSystemAppearance();
    EXPECT_EQ(appearance->applied(), std::nullopt);
    Settings settings;
    settings.titleHidden = true;
    appearance->apply(settings);
    EXPECT_EQ(appearance->applied(), settings);
}

// The whole start-up in a process of its own: the engine bridge can be initialised only once.
TEST(StartUp, AppliesTheWindowAppearanceBeforeTheRootViewRuns)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.path() + "/state"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + "/cache"));
    qputenv("KELVORA_ENGINE_DATA", QFile::encodeName(home.path() + "/engine"));
    auto window = std::make_unique<QMainWindow>();
    PlatformServices::setMainWindow(window.get());
    auto owned = std::make_unique<WatchedAppearance>();
    WatchedAppearance *appearance = owned.get();
    PlatformServices::setWindowAppearance(std::move(owned));

    startApp();
    test::waitUntil([&] { return window->centralWidget() != nullptr; });
    ASSERT_NE(qobject_cast<App *>(window->centralWidget()), nullptr);

    Settings expected;
    expected.toolbarStyle = Settings::ToolbarStyle::unified;
    expected.material = Settings::Material::windowBackground;
    expected.fullSizeContentView = true;
    expected.titlebarTransparent = true;
    expected.titleHidden = true;
    expected.toolbar = true;
    expected.windowDelegate = true;
    expected.fullScreenOptions = {Settings::FullScreenOption::fullScreen,
                                  Settings::FullScreenOption::autoHideToolbar,
                                  Settings::FullScreenOption::autoHideMenuBar,
                                  Settings::FullScreenOption::autoHideDock};
    EXPECT_EQ(appearance->applied(), expected);
    EXPECT_TRUE(appearance->appliedBeforeTheRootView);

    test::waitUntil([&] { return window->isVisible(); });
    window.reset();
    PlatformServices::setMainWindow(nullptr);
}

// A store the engine cannot read whole, and what the status panel must tell of it besides where
// the file as it was is kept.
struct StoreProblem
{
    const char *name;
    QByteArray state;
    QStringList told;
};

void PrintTo(const StoreProblem &problem, std::ostream *out)
{
    *out << problem.name;
}

class StoreProblemAtStart : public testing::TestWithParam<StoreProblem>
{};

// The file is kept beside the store and the engine runs on with what it could read; the user
// learns it from the status panel, whose problem icon tells what happened and where the old data
// is.
TEST_P(StoreProblemAtStart, IsShownOnTheStatusPanel)
{
    if (QuorLib::instance().isInitialized())
        GTEST_SKIP() << "needs an engine started in a process of its own";
    const test::TemporaryHome home;
    const QDir engine(home.path() + QStringLiteral("/engine"));
    ASSERT_TRUE(engine.mkpath(QStringLiteral(".")));
    QFile damaged(engine.filePath(QStringLiteral("state.json")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(GetParam().state);
    damaged.close();
    qputenv("KELVORA_ENGINE_DATA", QFile::encodeName(engine.path()));
    auto window = std::make_unique<QMainWindow>();
    PlatformServices::setMainWindow(window.get());

    startApp();
    test::waitUntil([&] { return window->isVisible(); });
    auto *app = qobject_cast<App *>(window->centralWidget());
    ASSERT_NE(app, nullptr);
    test::waitUntil([&] { return app->engineReady(); });
    StatusWidget *status = nullptr;
    test::waitUntil([&] {
        status = window->findChild<StatusWidget *>();
        return status && status->shownIcon() == MaterialIcons::warning;
    });

    const QStringList kept = engine.entryList({QStringLiteral("state.json.corrupt-*")});
    ASSERT_EQ(kept.size(), 1);
    auto *tooltip = status->panel()->findChild<AppTooltip *>();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(status->shownTooltip(), tooltip->text());
    for (const QString &told : GetParam().told + QStringList{engine.filePath(kept.first())})
        EXPECT_TRUE(tooltip->text().contains(told)) << tooltip->text().toStdString();

    // Pointing at the icon shows the whole message inside the window. The user points at it
    // where it shows: once the window has its size and the panel has moved into its corner.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    test::waitUntil([&] {
        return window->rect().contains(
            QRect(tooltip->mapTo(window.get(), QPoint(0, 0)), tooltip->size()));
    });
    const QPointF at = tooltip->rect().center();
    QEnterEvent enter(at, tooltip->mapTo(tooltip->window(), at), tooltip->mapToGlobal(at));
    QCoreApplication::sendEvent(tooltip, &enter);
    ASSERT_NE(tooltip->bubble(), nullptr);
    const QRect bubble(window->mapFromGlobal(tooltip->bubble()->mapToGlobal(QPoint())),
                       tooltip->bubble()->size());
    EXPECT_TRUE(window->rect().contains(bubble)) << "the message is cut off";

    window.reset();
    PlatformServices::setMainWindow(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    StartUp,
    StoreProblemAtStart,
    testing::Values(StoreProblem{"ADamagedFile",
                                 R"({"scenes": {"items": [{"id": 1, "na)",
                                 {QStringLiteral("damaged"), QStringLiteral("started afresh")}},
                    StoreProblem{
                        "AnEntryOfTheWrongShape",
                        R"({"scenes": {"items": [{"id": 1, "name": 5}], "lastId": 1}})",
                        {QStringLiteral("could not be read"), QStringLiteral("left out")}}),
    [](const testing::TestParamInfo<StoreProblem> &info) { return info.param.name; });

} // namespace
