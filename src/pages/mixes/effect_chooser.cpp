/*
 * Shows the given effects in a drop-down keyed by id and reports the id the user picks. The
 * selection is set from the effect's library id, which libraryIdOf derives.
 */
#include "pages/mixes/effect_chooser.h"

#include "l10n/app_localizations.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_label.h"

#include <QHBoxLayout>

EffectChooser::EffectChooser(const QList<EffectItem> &effectItems,
                             const std::optional<Effect> &effect,
                             OnSelected onSelected,
                             QWidget *parent)
    : QWidget(parent)
    , m_onSelected(std::move(onSelected))
    , m_dropDown(new AppDropDown)
{
    m_dropDown->setFillWidth(true);
    setEffectItems(effectItems);
    setEffect(effect);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new AppLabel(AppLocalizations::of(this).effect(1)));
    row->addWidget(m_dropDown, 1);

    connect(m_dropDown, &AppDropDown::selected, this, [this](const QVariant &value) {
        // A choice with no valid value is not reported.
        if (value.isValid())
            m_onSelected(value.toString());
    });
}

void EffectChooser::setEffectItems(const QList<EffectItem> &effectItems)
{
    QList<AppDropDownItem> items;
    for (const EffectItem &item : effectItems)
        items.append({.value = item.id(), .label = item.name(), .labelWidget = {}, .trailing = {}});
    m_dropDown->setItems(items);
}

void EffectChooser::setEffect(const std::optional<Effect> &effect)
{
    const std::optional<QString> id = libraryIdOf(effect);
    // With no id, an empty QVariant is passed as the selection.
    m_dropDown->setSelection(id ? QVariant(*id) : QVariant());
}

// A non-empty embeddedFrom takes precedence over the effect's own id, so an embedded effect is
// selected as the library item it came from. Example: id e2 with embeddedFrom lib1 gives lib1;
// with embeddedFrom empty or absent it gives e2. No effect gives no id.
std::optional<QString> EffectChooser::libraryIdOf(const std::optional<Effect> &effect)
{
    if (!effect)
        return std::nullopt;
    const std::optional<QString> &embeddedFrom = effect->embeddedFrom();
    return embeddedFrom && !embeddedFrom->isEmpty() ? *embeddedFrom : effect->id();
}
