#pragma once

#include "quor/api/effect_color.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>

class SelectableColorBox;

// The swatch groups of the colour reference panel.
enum class ModiferSwatch {
    none,
    saturation,
    complementary,
    triad1,
    triad2,
};

// Ready-made variations of a role's colour: the plain role colour, six saturations, and six
// saturations each of the complementary hue and the two triad hues. The engine resolves every
// swatch's colour; a tap chooses that reference at once. The swatch nearest to the reference it
// is given shows the selection frame.
class ColorReferencePanel final : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = std::function<void(const ColorReference &)>;

    static constexpr int swatchesPerRow = 6;
    static constexpr int gap = 5;

    ColorReferencePanel(const EffectColorScheme &colorScheme,
                        const ColorReference &colorReference,
                        OnChanged onChanged,
                        QWidget *parent = nullptr);

    // A reference other than the one given last builds the rows anew and selects the nearest
    // swatch; the same one keeps the rows and the selection.
    void setColorReference(const ColorReference &colorReference);
    // Resolves the colours shown anew; the rows stay as they were built.
    void setColorScheme(const EffectColorScheme &colorScheme);

    const ColorReference &colorReference() const { return m_colorReference; }
    ModiferSwatch selectedSwatch() const { return m_selectedSwatch; }
    int selectedIndex() const { return m_selectedIndex; }
    // The candidates of a group (one, without modifier, for none).
    QList<ColorReference> candidates(ModiferSwatch group) const;
    SelectableColorBox *swatch(ModiferSwatch group, int index) const;

private:
    using Row = QList<ColorReference>;

    void init();
    Row generateSwatch(double hueShift, double saturation) const;
    void selectClosestModifier();
    QColor resolve(const ColorReference &reference) const;
    ColorReference unmodified() const;
    void choose(ModiferSwatch group, int index);
    void showSwatches();
    const Row &row(ModiferSwatch group) const;

    EffectColorScheme m_colorScheme;
    ColorReference m_widgetReference;
    ColorReference m_colorReference;
    OnChanged m_onChanged;
    ModiferSwatch m_selectedSwatch = ModiferSwatch::none;
    int m_selectedIndex = 0;
    Row m_saturationSwatch;
    Row m_complementarySwatch;
    Row m_triad1Swatch;
    Row m_triad2Swatch;
    SelectableColorBox *m_noneBox = nullptr;
    std::array<QList<SelectableColorBox *>, 4> m_rowBoxes;
};
