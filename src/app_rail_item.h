#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// One destination of the navigation rail.
struct AppRailItem final
{
    // What selectDestinationById() knows it by; none for a destination chosen only by click.
    std::optional<QString> id;
    // A Material icon glyph, the same selected and unselected.
    char32_t icon = 0;
    QString label;
    // Makes the destination's page each time it is selected.
    std::function<QWidget *()> builder;
};
