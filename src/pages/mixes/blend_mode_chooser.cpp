/*
 * Offers every Blend value in a drop-down and reports each choice as a copy of the stored layer
 * with that blend. setLayer keeps the stored layer and the selection in step with the owner, so
 * the next choice builds on the newest layer.
 */
#include "pages/mixes/blend_mode_chooser.h"

#include "data/effect_mix_extensions.h"
#include "l10n/app_localizations.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_label.h"

#include <QHBoxLayout>

BlendModeChooser::BlendModeChooser(const Layer &layer, OnChanged onChanged, QWidget *parent)
    : QWidget(parent)
    , m_layer(layer)
    , m_onChanged(std::move(onChanged))
    , m_dropDown(new AppDropDown)
{
    QList<AppDropDownItem> items;
    // Item values are the enum's positions, 0 up to enumCount minus 1, which the selected handler
    // casts back to Blend.
    for (qint32 index = 0; index < quor::enumCount<Blend>; ++index)
        items.append({.value = index,
                      .label = BlendToString::toLocalizedString(Blend(index), this),
                      .labelWidget = {},
                      .trailing = {}});
    m_dropDown->setItems(items);
    m_dropDown->setFillWidth(true);
    m_dropDown->setSelection(int(layer.blend()));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new AppLabel(AppLocalizations::of(this).blend()));
    row->addWidget(m_dropDown, 1);

    connect(m_dropDown, &AppDropDown::selected, this, [this](const QVariant &value) {
        // Only the blend differs in the copy; the stored layer itself changes only through
        // setLayer.
        m_onChanged(m_layer.copyWith({.blend = Blend(value.toInt())}));
    });
}

void BlendModeChooser::setLayer(const Layer &layer)
{
    m_layer = layer;
    m_dropDown->setSelection(int(layer.blend()));
}
