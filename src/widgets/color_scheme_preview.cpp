/*
 * Builds a fixed-size row of round swatches, one per colour role except custom, and turns a list
 * of schemes into pick-list entries with such a preview in front of each name. setColorScheme
 * recolours the swatches the constructor built instead of rebuilding them.
 */
#include "widgets/color_scheme_preview.h"

#include "data/effect_color_extensions.h"
#include "widgets/color_box.h"

#include <QHBoxLayout>

ColorSchemePreview::ColorSchemePreview(const EffectColorScheme &colorScheme, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(swatchMargin, swatchMargin, swatchMargin, swatchMargin);
    // Twice the margin between swatches gives each swatch the same clearance as the outer margins:
    // 2 pixels of its own plus 2 of its neighbour's.
    row->setSpacing(2 * swatchMargin);
    for (const auto &[role, color] : EffectColorSchemeHelper::colors(colorScheme)) {
        if (role == ColorRole::custom)
            continue;
        auto *swatch
            = new ColorBox(swatchSize, ColorBoxShape::circle, RgbColorConversion::toColor(color));
        m_swatches.append(swatch);
        row->addWidget(swatch);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ColorSchemePreview::setColorScheme(const EffectColorScheme &colorScheme)
{
    qsizetype i = 0;
    // Custom is skipped just as in the constructor, so i counts only swatches that exist.
    for (const auto &[role, color] : EffectColorSchemeHelper::colors(colorScheme)) {
        if (role != ColorRole::custom)
            m_swatches[i++]->setColor(RgbColorConversion::toColor(color));
    }
}

QList<PickList::Entry> colorSchemeEntries(const QList<EffectColorScheme> &colorSchemes)
{
    QList<PickList::Entry> entries;
    for (const EffectColorScheme &scheme : colorSchemes)
        entries.append({.name = scheme.name(), .leading = new ColorSchemePreview(scheme)});
    return entries;
}
