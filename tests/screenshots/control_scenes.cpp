/*
 * Photographs the basic controls with fixed English text, each in its own window. The scenes are a
 * tab bar over its view, an open drop-down, a tool panel anchored inside a confining region, a
 * labelled knob and a markdown view. shootControls runs the five scenes in that order. Each
 * scene's window lives only until its screenshot is saved.
 */
#include "scenes.h"
#include "screenshot_writer.h"
#include "theme/app_material.h"
#include "theme/app_theme.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_knob.h"
#include "widgets/app_markdown.h"
#include "widgets/app_tab_bar.h"
#include "widgets/app_tab_bar_view.h"
#include "widgets/tab_controller.h"
#include "widgets/tool_panel.h"
#include "widgets/tool_panel_builder.h"

#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

#include <memory>

namespace {

// A page on the application's background, holding `content` inside a margin.
std::unique_ptr<AppMaterial> controlPage(QWidget *content, QMargins margins, QSize size = {})
{
    // This page builder does not show the window: callers that need it on screen call show()
    // themselves. With the default, invalid size the window keeps the size its layout gives it.
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(margins);
    column->addWidget(content, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch(1);
    auto window = std::make_unique<AppMaterial>(inner, QColor::fromRgba(AppTheme::baseBackground));
    if (size.isValid())
        window->resize(size);
    return window;
}

void shootTabBar(ScreenshotWriter &writer)
{
    TabController controller(3, 1);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QList<QWidget *> tabs;
    for (const char *text : {"Audio", "Fixtures", "Devices"})
        tabs.append(new QLabel(QString::fromLatin1(text)));
    column->addWidget(new AppTabBar(tabs, &controller));
    auto *view = new AppTabBarView(&controller);
    QList<AppTabBarView::Child> pages;
    for (const char *text : {"Audio page", "Fixtures page", "Devices page"})
        pages.append([text] { return new QLabel(QString::fromLatin1(text)); });
    view->setChildren(pages);
    column->addWidget(view, 1);
    AppMaterial window(inner);
    window.resize(600, 300);
    writer.save(&window, QStringLiteral("tab_bar"));
}

void shootDropDown(ScreenshotWriter &writer)
{
    auto *dropDown = new AppDropDown({
        {QVariant(0), QStringLiteral("Normal"), {}, {}},
        {QVariant(1), QStringLiteral("Add"), {}, {}},
        {QVariant(2), QStringLiteral("Multiply"), {}, {}},
        {QVariant(3), QStringLiteral("Screen"), {}, {}},
    });
    // Selecting value 1, "Add", means the open menu shows a selected entry.
    dropDown->setSelection(QVariant(1));
    const auto window = controlPage(dropDown, QMargins(20, 20, 20, 20), QSize(400, 400));
    window->show();
    // The menu is opened only after the window is shown, so the drop-down already has a place on
    // screen to open from.
    dropDown->toggleMenu();
    writer.save(window.get(), QStringLiteral("drop_down_open"));
}

void shootToolPanel(ScreenshotWriter &writer)
{
    // With 50-pixel margins in an 800 by 600 window, the region's 700 by 500 minimum fills the
    // page. The region is what confines the 200 by 250 panel.
    auto *region = new QWidget;
    region->setMinimumSize(700, 500);
    const auto window = controlPage(region, QMargins(50, 50, 50, 50), QSize(800, 600));
    window->show();
    auto *anchor = new QWidget;
    anchor->setFixedSize(20, 20);
    auto *builder = new ToolPanelBuilder(
        QStringLiteral("Color"),
        [] { return new QLabel(QStringLiteral("Color content")); },
        anchor,
        region,
        QSizeF(200, 250),
        region);
    // The 20 by 20 builder is placed at (70, 40) inside the region. The panel it made is then
    // looked up through its anchor and shown.
    builder->setGeometry(QRect(QPoint(70, 40), QSize(20, 20)));
    builder->show();
    ToolPanel::of(anchor).show();
    writer.save(window.get(), QStringLiteral("tool_panel"));
}

void shootKnob(ScreenshotWriter &writer)
{
    // Value 6.5 in a 0 to 10 range. The formatter prints one decimal, so the knob reads 6.5.
    auto *knob = new AppKnob(6.5, 0, 10, {.sensitivity = 0.2, .fineStep = 1}, [](double v) {
        return QString::number(v, 'f', 1);
    });
    knob->setLabel(QStringLiteral("Start"));
    AppMaterial window(knob, QColor::fromRgba(AppTheme::baseBackground));
    // The margins go on the material's own layout around the knob, giving the knob room on every
    // side.
    window.layout()->setContentsMargins(30, 40, 30, 40);
    writer.save(&window, QStringLiteral("knob"));
}

void shootMarkdown(ScreenshotWriter &writer)
{
    // The text covers headings, bold inside inline code and inside a fenced block, a rule, raw
    // HTML and a link, so the shot shows how each of them is rendered.
    auto *view = new AppMarkdown(
        QStringLiteral("# Effects\n\nThe **beat** drives `pulse(**x**)`.\n\n## Functions\n\n"
                       "```\nlet a = **b**;\n```\n\n---\n\n<b>raw</b> and "
                       "[a link](https://example.com)"));
    AppMaterial surface(view);
    surface.resize(420, 360);
    writer.save(&surface, QStringLiteral("markdown"));
}

} // namespace

void shootControls(ScreenshotWriter &writer)
{
    shootTabBar(writer);
    shootDropDown(writer);
    shootToolPanel(writer);
    shootKnob(writer);
    shootMarkdown(writer);
}
