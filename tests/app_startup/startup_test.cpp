#include "app.h"
#include "app_main.h"
#include "platform/platform_services.h"
#include "support/await.h"

#include <QMainWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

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

} // namespace
