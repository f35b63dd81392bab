#pragma once

#include "quor/api/effect_color.h"
#include "widgets/pick_list.h"

#include <QList>
#include <QWidget>

class ColorBox;

// A colour scheme at a glance: one round swatch of 15 per role, custom left out, in role order,
// with 2 pixels around each; a role the scheme lacks shows black.
class ColorSchemePreview final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int swatchSize = 15;
    static constexpr int swatchMargin = 2;

    explicit ColorSchemePreview(const EffectColorScheme &colorScheme, QWidget *parent = nullptr);

    void setColorScheme(const EffectColorScheme &colorScheme);
    const QList<ColorBox *> &swatches() const { return m_swatches; }

private:
    QList<ColorBox *> m_swatches;
};

// The schemes to pick from, each with its preview in front of its name.
QList<PickList::Entry> colorSchemeEntries(const QList<EffectColorScheme> &colorSchemes);
