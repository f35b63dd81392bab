#pragma once

#include <QList>

#include <memory>
#include <optional>

// How the main window's title bar and toolbar are drawn and how it behaves in full screen.
struct WindowAppearanceSettings
{
    enum class ToolbarStyle { automatic, unified };
    enum class Material { windowBackground };
    enum class FullScreenOption { fullScreen, autoHideToolbar, autoHideMenuBar, autoHideDock };

    ToolbarStyle toolbarStyle = ToolbarStyle::automatic;
    std::optional<Material> material;
    bool fullSizeContentView = false;
    bool titlebarTransparent = false;
    bool titleHidden = false;
    bool toolbar = false;
    bool windowDelegate = false;
    QList<FullScreenOption> fullScreenOptions;

    bool operator==(const WindowAppearanceSettings &) const = default;
};

// Applies appearance settings to the main window. Only some desktops draw windows this way;
// where they do not, the settings are recorded and change nothing.
class WindowAppearance
{
public:
    virtual ~WindowAppearance() = default;

    virtual void apply(const WindowAppearanceSettings &settings) = 0;
    // The settings last applied; none before the first.
    virtual std::optional<WindowAppearanceSettings> applied() const = 0;

    static std::unique_ptr<WindowAppearance> createSystemAppearance();
};
