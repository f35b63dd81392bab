#pragma once

#include "quor/api/effect.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class AppDropDown;

// The label "Effect" beside a drop-down of the library's effects, in the order given. It shows
// the library effect that the layer's copy was embedded from (or the effect itself when it is
// no copy); choosing an entry reports its id.
class EffectChooser final : public QWidget
{
    Q_OBJECT

public:
    using OnSelected = std::function<void(const QString &id)>;

    EffectChooser(const QList<EffectItem> &effectItems,
                  const std::optional<Effect> &effect,
                  OnSelected onSelected,
                  QWidget *parent = nullptr);

    void setEffectItems(const QList<EffectItem> &effectItems);
    void setEffect(const std::optional<Effect> &effect);
    AppDropDown *dropDown() const { return m_dropDown; }

    // The id of the library entry that stands for the effect, none without one.
    static std::optional<QString> libraryIdOf(const std::optional<Effect> &effect);

private:
    OnSelected m_onSelected;
    AppDropDown *m_dropDown;
};
