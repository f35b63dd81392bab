/*
 * Lays out one row per widget type in a grid: a name label in column 0 and the variants from
 * column 1 on. It saves the sheet once, with no locale change, no engine and no waiting. Disabled
 * variants pass through a helper that switches them off inline. The sheet is wrapped in a
 * PageContainer and an AppMaterial with the base background, and that material is handed to the
 * writer without being shown first.
 */
#include "scenes.h"
#include "screenshot_writer.h"
#include "theme/app_material.h"
#include "theme/app_spacer.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/app_card.h"
#include "widgets/app_checkbox.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_label.h"
#include "widgets/app_link_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_progress_bar.h"
#include "widgets/app_progress_ring.h"
#include "widgets/app_pulldown_button.h"
#include "widgets/app_slider.h"
#include "widgets/app_text_box.h"
#include "widgets/app_toggle.h"
#include "widgets/app_tooltip.h"
#include "widgets/floating_container.h"
#include "widgets/material_icons.h"
#include "widgets/page_container.h"
#include "widgets/section.h"

#include <QGridLayout>

void shootGallery(ScreenshotWriter &writer)
{
    auto *sheet = new QWidget;
    auto *grid = new QGridLayout(sheet);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    int row = 0;
    // row is captured by reference and advanced after each call, so rows appear in call order.
    // Each variant is left-aligned and vertically centred in its own column.
    const auto addRow = [&](const QString &name, const QList<QWidget *> &widgets) {
        grid->addWidget(new AppLabel(name), row, 0);
        int column = 1;
        for (QWidget *widget : widgets)
            grid->addWidget(widget, row, column++, Qt::AlignLeft | Qt::AlignVCenter);
        ++row;
    };
    // The widget is returned, so disabled(...) can sit inside the list passed to addRow.
    const auto disabled = [](QWidget *widget) {
        widget->setEnabled(false);
        return widget;
    };

    addRow(QStringLiteral("AppButton"),
           {new AppButton(QStringLiteral("Primary"), AppButtonStyle::primary),
            new AppButton(QStringLiteral("Secondary"), AppButtonStyle::secondary),
            new AppButton(QStringLiteral("Destructive"), AppButtonStyle::destructive),
            disabled(new AppButton(QStringLiteral("Primary"), AppButtonStyle::primary)),
            disabled(new AppButton(QStringLiteral("Secondary"), AppButtonStyle::secondary))});
    // The glowing button is set up before the row, because setGlow must be called on it before it
    // joins the list.
    auto *glowing = new AppIconButton(new AppIcon(MaterialIcons::add));
    glowing->setGlow(true);
    addRow(QStringLiteral("AppIconButton"),
           {new AppIconButton(new AppIcon(MaterialIcons::add)),
            disabled(new AppIconButton(new AppIcon(MaterialIcons::remove))),
            glowing,
            new AppIconButton(new AppIcon(MaterialIcons::edit, 20, QColor(Qt::green)))});
    addRow(QStringLiteral("AppLinkButton"),
           {new AppLinkButton(QStringLiteral("Join our Discord"))});
    addRow(QStringLiteral("AppPulldownButton"),
           {new AppPulldownButton({{QStringLiteral("Rename"), {}}})});
    // The filled box shows only a placeholder. The unfilled box has text and the unfilled flag.
    // The box built with 3 holds two lines of text.
    auto *filled = new AppTextBox;
    filled->setPlaceholder(QStringLiteral("Enter a new scene name"));
    filled->setContentPadding(QMargins(10, 10, 10, 10));
    auto *unfilled = new AppTextBox;
    unfilled->setText(QStringLiteral("Unfilled"));
    unfilled->setUnfilled(true);
    auto *multi = new AppTextBox(3);
    multi->setText(QStringLiteral("Line one\nLine two"));
    multi->setContentPadding(QMargins(6, 6, 6, 6));
    addRow(QStringLiteral("AppTextBox"), {filled, unfilled, multi});
    addRow(QStringLiteral("AppCheckbox"),
           {new AppCheckbox(true, CheckboxSize::regular, new AppLabel(QStringLiteral("Regular"))),
            new AppCheckbox(false, CheckboxSize::regular, new AppLabel(QStringLiteral("Off"))),
            new AppCheckbox(true, CheckboxSize::mini, new AppLabel(QStringLiteral("Mini"))),
            disabled(new AppCheckbox(
                true, CheckboxSize::medium, new AppLabel(QStringLiteral("Disabled"))))});
    addRow(QStringLiteral("AppToggle"),
           {new AppToggle(true), new AppToggle(false), disabled(new AppToggle(true))});
    addRow(QStringLiteral("AppSlider"),
           {new AppSlider(0.3, 0, 1), disabled(new AppSlider(0.7, 0, 1))});
    // The warning icon passes std::nullopt for its size, while the error icon asks for 24.
    addRow(QStringLiteral("AppIcon"),
           {new AppIcon(MaterialIcons::warning, std::nullopt, QColor(0xFF, 0x98, 0x00)),
            new AppIcon(MaterialIcons::error, 24, QColor::fromRgba(AppTheme::dangerColor)),
            new AppIcon(MaterialIcons::playArrow)});
    addRow(QStringLiteral("AppTooltip"),
           {new AppTooltip(new AppLabel(QStringLiteral("Hover me")), QStringLiteral("Tip"))});
    // One bar has the value 0.5 and the other is built without one. Both are fixed at 160 so they
    // line up.
    auto *bar = new AppProgressBar(0.5);
    bar->setFixedWidth(160);
    auto *running = new AppProgressBar;
    running->setFixedWidth(160);
    addRow(QStringLiteral("AppProgressBar"), {bar, running});
    addRow(QStringLiteral("AppProgressRing"), {new AppProgressRing});
    // The long title and the fixed width of 220 let the shot show the title being cut.
    auto *tile
        = new AppListTile(QStringLiteral("Selected tile with a rather long title that is cut"));
    tile->setSelected(true);
    tile->setTappable(true);
    tile->setFixedWidth(220);
    tile->setLeading(new AppIcon(MaterialIcons::settings));
    // The trailing pulldown is built with no entries.
    tile->setTrailing(new AppPulldownButton);
    auto *subtitled = new AppListTile(
        QStringLiteral("Title"), QStringLiteral("A subtitle that wraps onto a second line here"));
    subtitled->setFixedWidth(220);
    addRow(QStringLiteral("AppListTile"), {tile, subtitled});
    auto *floating = new FloatingContainer(new AppLabel(QStringLiteral("Floating")));
    floating->setPadding(QMargins(10, 10, 10, 10));
    // The Section gets a title, a list with one icon button and a body label.
    addRow(QStringLiteral("Containers"),
           {floating,
            new AppCard(new AppLabel(QStringLiteral("Card"))),
            new Section(QStringLiteral("Filters"),
                        {new AppIconButton(new AppIcon(MaterialIcons::add))},
                        new AppLabel(QStringLiteral("Section body")))});

    auto *page = new PageContainer(sheet);
    // The material is a stack object and is saved directly. Nothing waits for layout or painting
    // before the save.
    AppMaterial material(page, QColor::fromRgba(AppTheme::baseBackground));
    writer.save(&material, QStringLiteral("widgets_gallery"));
}
