#pragma once

#include "core/owner_callback.h"
#include "quor/api/effect_parameter.h"

#include <QWidget>

#include <functional>

class AppToggle;
class EffectParameterFrame;

// Edits a boolean parameter with a switch; in edit mode (when it can be removed) also its name.
// Every change is reported at once.
class EffectBoolean final : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = OwnerCallback<void(const EffectParameter &)>;
    using OnRemove = std::function<void()>;

    static constexpr int valueAreaWidth = 123;

    // Without `onRemove` only the value can be edited.
    EffectBoolean(const EffectParameter_Boolean &parameter,
                  OnChanged onChanged,
                  OnRemove onRemove,
                  QWidget *parent = nullptr);

    const EffectParameter_Boolean &parameter() const { return m_parameter; }
    // A parameter other than the one edited here replaces it, name field included.
    void setParameter(const EffectParameter_Boolean &parameter);

    EffectParameterFrame *frame() const { return m_frame; }
    AppToggle *toggle() const { return m_toggle; }

private:
    void update(const EffectParameter_Boolean &parameter);

    EffectParameter_Boolean m_parameter;
    OnChanged m_onChanged;
    EffectParameterFrame *m_frame;
    AppToggle *m_toggle;
};
