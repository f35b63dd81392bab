/*
 * Lets the user choose a modified form of a colour reference from rows of swatches: a None box
 * with the unmodified colour, then saturation, complementary and two triad rows. Each swatch holds
 * a ColorReference with the same role and a ColorModifier built from the current first shift, a
 * saturation offset and a hue shift; it is shown by resolving it through the colour scheme. init
 * regenerates the rows from the unmodified colour and selects the swatch nearest the current
 * reference, while choose records a tapped swatch and reports it through the callback.
 * m_widgetReference keeps the reference last given, separately from the chosen one.
 */
#include "widgets/color_reference_panel.h"

#include "data/effect_color_extensions.h"
#include "widgets/app_label.h"
#include "widgets/hsv_color.h"
#include "widgets/selectable_color_box.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <limits>

namespace {

// Rows in the order the closest-swatch search visits them.
constexpr ModiferSwatch visitingOrder[] = {ModiferSwatch::triad2,
                                           ModiferSwatch::triad1,
                                           ModiferSwatch::complementary,
                                           ModiferSwatch::saturation};

// The hue difference is taken without wrapping around 360.
double hueSaturationDistance(const HsvColor &a, const HsvColor &b)
{
    const double hue = a.hue - b.hue;
    const double saturation = a.saturation - b.saturation;
    const double value = a.value - b.value;
    // The sum of squared component differences; no square root is taken because only the order of
    // distances is compared.
    return hue * hue + saturation * saturation + value * value;
}

int rowIndex(ModiferSwatch group)
{
    // Offsets each row group from saturation, so the groups index m_rowBoxes from 0.
    return int(group) - int(ModiferSwatch::saturation);
}

} // namespace

ColorReferencePanel::ColorReferencePanel(const EffectColorScheme &colorScheme,
                                         const ColorReference &colorReference,
                                         OnChanged onChanged,
                                         QWidget *parent)
    : QWidget(parent)
    , m_colorScheme(colorScheme)
    , m_widgetReference(colorReference)
    , m_colorReference(colorReference)
    , m_onChanged(std::move(onChanged))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    // The group titles read the same in every language.
    column->addWidget(new AppLabel(QStringLiteral("None")));
    // Its colour is set later, in showSwatches.
    m_noneBox = new SelectableColorBox(QColor(), false);
    connect(
        m_noneBox, &SelectableColorBox::tapped, this, [this] { choose(ModiferSwatch::none, 0); });
    column->addWidget(m_noneBox);

    const auto addRow = [this](QVBoxLayout *into, ModiferSwatch group) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        for (int i = 0; i < swatchesPerRow; ++i) {
            auto *box = new SelectableColorBox(QColor(), false);
            connect(box, &SelectableColorBox::tapped, this, [this, group, i] { choose(group, i); });
            // Boxes are appended in index order, so box i shows swatch i of the generated row.
            m_rowBoxes[rowIndex(group)].append(box);
            row->addWidget(box);
        }
        row->addStretch(1);
        into->addLayout(row);
    };
    column->addWidget(new AppLabel(QStringLiteral("Saturation")));
    addRow(column, ModiferSwatch::saturation);
    column->addWidget(new AppLabel(QStringLiteral("Complementary")));
    addRow(column, ModiferSwatch::complementary);
    column->addWidget(new AppLabel(QStringLiteral("Triad")));
    auto *triads = new QVBoxLayout;
    triads->setContentsMargins(0, 0, 0, 0);
    triads->setSpacing(0);
    addRow(triads, ModiferSwatch::triad1);
    addRow(triads, ModiferSwatch::triad2);
    column->addLayout(triads);
    column->addStretch(1);

    // Runs after every box exists, because showSwatches indexes each row's boxes.
    init();
}

void ColorReferencePanel::setColorReference(const ColorReference &colorReference)
{
    // Giving the same reference again is ignored, even if the user has chosen a different swatch
    // since.
    if (colorReference == m_widgetReference)
        return;
    m_widgetReference = colorReference;
    // The chosen reference starts again from the one given.
    m_colorReference = colorReference;
    init();
}

void ColorReferencePanel::setColorScheme(const EffectColorScheme &colorScheme)
{
    m_colorScheme = colorScheme;
    // The rows keep their references and the selection stays; only the colours they resolve to are
    // refreshed.
    showSwatches();
}

QColor ColorReferencePanel::resolve(const ColorReference &reference) const
{
    return RgbColorConversion::toColor(m_colorScheme.getColor(reference));
}

ColorReference ColorReferencePanel::unmodified() const
{
    return ColorReference(m_colorReference.role(), std::nullopt);
}

void ColorReferencePanel::init()
{
    // The saturation of the role's plain colour; each swatch reaches an absolute saturation t
    // through the offset t minus this value.
    const double saturation = HsvColor::fromColor(resolve(unmodified())).saturation;
    m_saturationSwatch = generateSwatch(0, saturation);
    m_complementarySwatch = generateSwatch(180, saturation);
    m_triad1Swatch = generateSwatch(120, saturation);
    // Hue shifts of 120 and -120 give the two triad hues on either side of the base.
    m_triad2Swatch = generateSwatch(-120, saturation);
    selectClosestModifier();
    showSwatches();
}

ColorReferencePanel::Row ColorReferencePanel::generateSwatch(double hueShift,
                                                             double saturation) const
{
    const std::optional<ColorModifier> &modifier = m_colorReference.modifier();
    // Every swatch keeps the current modifier's first shift, or none when the reference is
    // unmodified.
    const std::optional<double> firstShift = modifier ? modifier->firstShift() : std::nullopt;
    Row row;
    for (int i = 0; i < swatchesPerRow; ++i) {
        // 0.2, 0.36, ... 1.0, counted rather than summed so that the last step is exactly 1.
        const double t = 0.2 + 0.16 * i;
        // For example, with a base saturation of 0.5, the first swatch gets an offset of -0.3 and
        // a step t of 1.0 gets +0.5.
        row.append(ColorReference(m_colorReference.role(),
                                  ColorModifier(firstShift, t - saturation, hueShift)));
    }
    return row;
}

void ColorReferencePanel::selectClosestModifier()
{
    // Without a modifier, the None box stays selected.
    m_selectedSwatch = ModiferSwatch::none;
    m_selectedIndex = 0;
    if (!m_colorReference.modifier())
        return;
    // Resolved colours are compared because the current modifier need not match any generated
    // swatch exactly.
    const HsvColor current = HsvColor::fromColor(resolve(m_colorReference));
    double best = std::numeric_limits<double>::infinity();
    for (const ModiferSwatch group : visitingOrder) {
        const Row &candidates = row(group);
        for (int i = 0; i < int(candidates.size()); ++i) {
            const double d
                = hueSaturationDistance(current, HsvColor::fromColor(resolve(candidates[i])));
            // A strict comparison keeps the first swatch found on a tie, so visitingOrder breaks
            // ties: triad2, then triad1, complementary and saturation.
            if (d < best) {
                best = d;
                m_selectedSwatch = group;
                m_selectedIndex = i;
            }
        }
    }
}

const ColorReferencePanel::Row &ColorReferencePanel::row(ModiferSwatch group) const
{
    switch (group) {
    case ModiferSwatch::saturation:
        return m_saturationSwatch;
    case ModiferSwatch::complementary:
        return m_complementarySwatch;
    case ModiferSwatch::triad1:
        return m_triad1Swatch;
    case ModiferSwatch::triad2:
    // none has no row and falls through to the second triad row; the shown callers handle none
    // before calling.
    case ModiferSwatch::none:
        break;
    }
    return m_triad2Swatch;
}

QList<ColorReference> ColorReferencePanel::candidates(ModiferSwatch group) const
{
    if (group == ModiferSwatch::none)
        return {unmodified()};
    return row(group);
}

SelectableColorBox *ColorReferencePanel::swatch(ModiferSwatch group, int index) const
{
    if (group == ModiferSwatch::none)
        return m_noneBox;
    // value returns nullptr for an index outside the row.
    return m_rowBoxes[rowIndex(group)].value(index);
}

void ColorReferencePanel::choose(ModiferSwatch group, int index)
{
    // The index comes from the tapped box's lambda, so it lies within the row.
    m_colorReference = group == ModiferSwatch::none ? unmodified() : row(group)[index];
    m_selectedSwatch = group;
    m_selectedIndex = index;
    showSwatches();
    // The callback runs after the boxes already show the new selection.
    if (m_onChanged)
        m_onChanged(m_colorReference);
}

void ColorReferencePanel::showSwatches()
{
    m_noneBox->setColor(resolve(unmodified()));
    m_noneBox->setSelected(m_selectedSwatch == ModiferSwatch::none);
    for (const ModiferSwatch group : visitingOrder) {
        const Row &candidates = row(group);
        const QList<SelectableColorBox *> &boxes = m_rowBoxes[rowIndex(group)];
        for (int i = 0; i < swatchesPerRow; ++i) {
            // boxes and candidates both hold swatchesPerRow entries, filled by addRow and
            // generateSwatch respectively.
            boxes[i]->setColor(resolve(candidates[i]));
            boxes[i]->setSelected(group == m_selectedSwatch && i == m_selectedIndex);
        }
    }
}
