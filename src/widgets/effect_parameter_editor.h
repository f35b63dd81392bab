#pragma once

#include "core/owner_callback.h"
#include "quor/api/effect_parameter.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class ToolPanelController;

// Edits one effect parameter with the editor for its kind: a switch for booleans, a slider for
// integers and floats, an effect colour editor for colours, a list of them for palettes. With
// `onRemove` the editor is in edit mode: the name (and the bounds of numbers) can be edited too,
// and a remove button calls `onRemove`. A change still waiting in a colour editor when this
// editor goes is reported at once.
class EffectParameterEditor final : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = OwnerCallback<void(const EffectParameter &)>;
    using OnRemove = std::function<void()>;

    // Without a controller, colour panels open beside one another; `toolPanelArea` confines them.
    EffectParameterEditor(const EffectColorScheme &colorScheme,
                          const EffectParameter &parameter,
                          OnChanged onChanged,
                          ToolPanelController *toolPanelController,
                          QWidget *toolPanelArea,
                          OnRemove onRemove = {},
                          QWidget *parent = nullptr);
    ~EffectParameterEditor() override;

    // The owner's parameter: the editor of its kind takes it in place, keeping its state; a
    // parameter of another kind gets a new editor.
    void setParameter(const EffectParameter &parameter);
    void setColorScheme(const EffectColorScheme &colorScheme);

    // EffectBoolean, EffectParameterNumeric, EffectParameterColor or EffectParameterPalette.
    QWidget *typedEditor() const { return m_editor; }

private:
    // Integers and floats share one editor.
    enum class Kind { boolean, numeric, color, palette };

    void build(const EffectParameter &parameter);
    static Kind kindOf(const EffectParameter &parameter);

    EffectColorScheme m_colorScheme;
    std::shared_ptr<OnChanged> m_onChanged;
    ToolPanelController *m_toolPanelController;
    QPointer<QWidget> m_toolPanelArea;
    OnRemove m_onRemove;
    QWidget *m_editor = nullptr;
    Kind m_kind = Kind::boolean;
};
