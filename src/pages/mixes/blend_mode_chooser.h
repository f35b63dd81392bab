#pragma once

#include "quor/api/effect_mix.h"

#include <QWidget>

#include <functional>

class AppDropDown;

// The label "Blend" beside a drop-down of the seven blend modes; choosing one reports the layer
// with that blend mode and nothing else changed.
class BlendModeChooser final : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = std::function<void(const Layer &)>;

    BlendModeChooser(const Layer &layer, OnChanged onChanged, QWidget *parent = nullptr);

    void setLayer(const Layer &layer);
    AppDropDown *dropDown() const { return m_dropDown; }

private:
    Layer m_layer;
    OnChanged m_onChanged;
    AppDropDown *m_dropDown;
};
