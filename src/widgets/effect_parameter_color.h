#pragma once

#include "core/owner_callback.h"
#include "quor/api/effect_parameter.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class EffectColorEditor;
class EffectParameterFrame;
class ToolPanelController;

// Edits a colour parameter with an effect colour editor; in edit mode (when it can be removed)
// also its name. Renaming is reported at once, colour changes as the colour editor reports them.
class EffectParameterColor final : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = OwnerCallback<void(const EffectParameter &)>;
    using OnRemove = std::function<void()>;

    EffectParameterColor(const EffectColorScheme &colorScheme,
                         const EffectParameter_Color &parameter,
                         OnChanged onChanged,
                         OnRemove onRemove,
                         ToolPanelController *toolPanelController,
                         QWidget *toolPanelArea,
                         QWidget *parent = nullptr);
    ~EffectParameterColor() override;

    const EffectParameter_Color &parameter() const { return m_parameter; }
    // A parameter other than the one edited here replaces it, name field included.
    void setParameter(const EffectParameter_Color &parameter);
    void setColorScheme(const EffectColorScheme &colorScheme);

    EffectParameterFrame *frame() const { return m_frame; }
    EffectColorEditor *colorEditor() const { return m_colorEditor; }

private:
    void update(const EffectParameter_Color &parameter);

    EffectParameter_Color m_parameter;
    OnChanged m_onChanged;
    EffectParameterFrame *m_frame;
    EffectColorEditor *m_colorEditor;
};
