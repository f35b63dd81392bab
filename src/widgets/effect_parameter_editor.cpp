/*
 * Holds one typed editor at a time, chosen by the parameter's kind, and replaces it only when a
 * parameter of another kind arrives. Otherwise new parameters and schemes are passed to the
 * existing editor, found by qobject_cast. The owner's callback sits in a shared_ptr that each
 * report lambda copies, so every typed editor reaches the same callback. The destructor flushes
 * waiting reports before the members go.
 */
#include "widgets/effect_parameter_editor.h"

#include "widgets/deferred_report.h"
#include "widgets/effect_boolean.h"
#include "widgets/effect_parameter_color.h"
#include "widgets/effect_parameter_numeric.h"
#include "widgets/effect_parameter_palette.h"

#include <QVBoxLayout>

EffectParameterEditor::EffectParameterEditor(const EffectColorScheme &colorScheme,
                                             const EffectParameter &parameter,
                                             OnChanged onChanged,
                                             ToolPanelController *toolPanelController,
                                             QWidget *toolPanelArea,
                                             OnRemove onRemove,
                                             QWidget *parent)
    : QWidget(parent)
    , m_colorScheme(colorScheme)
    , m_onChanged(std::make_shared<OnChanged>(std::move(onChanged)))
    , m_toolPanelController(toolPanelController)
    , m_toolPanelArea(toolPanelArea)
    , m_onRemove(std::move(onRemove))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build(parameter);
}

EffectParameterEditor::~EffectParameterEditor()
{
    // Children are destroyed only after these members, so a colour report still waiting is sent
    // now, while the callback exists.
    DeferredReport::flushAll(this);
}

EffectParameterEditor::Kind EffectParameterEditor::kindOf(const EffectParameter &parameter)
{
    if (parameter.is<EffectParameter_Boolean>())
        return Kind::boolean;
    if (parameter.is<EffectParameter_Color>())
        return Kind::color;
    if (parameter.is<EffectParameter_Palette>())
        return Kind::palette;
    // Anything that is not boolean, colour or palette goes to the numeric editor, which reads a
    // non-integer as a float.
    return Kind::numeric;
}

void EffectParameterEditor::build(const EffectParameter &parameter)
{
    if (m_editor) {
        // Goes first, so that a change still waiting in it reaches the owner before the new one.
        delete m_editor;
        m_editor = nullptr;
    }
    m_kind = kindOf(parameter);
    // The typed editors report through the owner's callback, which outlives any one of them.
    const auto report = [onChanged = m_onChanged](const EffectParameter &changed) {
        (*onChanged)(changed);
    };
    switch (m_kind) {
    case Kind::boolean:
        // Every typed editor gets the same onRemove, and its presence puts each of them in edit
        // mode.
        m_editor = new EffectBoolean(parameter.as<EffectParameter_Boolean>(), report, m_onRemove);
        break;
    case Kind::color:
        m_editor = new EffectParameterColor(m_colorScheme,
                                            parameter.as<EffectParameter_Color>(),
                                            report,
                                            m_onRemove,
                                            m_toolPanelController,
                                            m_toolPanelArea);
        break;
    case Kind::palette:
        m_editor = new EffectParameterPalette(m_colorScheme,
                                              parameter.as<EffectParameter_Palette>(),
                                              report,
                                              m_onRemove,
                                              bool(m_onRemove),
                                              m_toolPanelController,
                                              m_toolPanelArea);
        break;
    case Kind::numeric:
        m_editor = new EffectParameterNumeric(parameter, report, m_onRemove);
        break;
    }
    // The layout holds nothing else once the old editor has been deleted, so the new editor takes
    // its place.
    layout()->addWidget(m_editor);
}

void EffectParameterEditor::setParameter(const EffectParameter &parameter)
{
    // A change of kind needs another widget type, so the editor is rebuilt rather than updated.
    if (kindOf(parameter) != m_kind) {
        build(parameter);
        return;
    }
    // Exactly one cast matches the editor that build made for m_kind, and the kinds agree, so the
    // as<> call fits the parameter.
    if (auto *editor = qobject_cast<EffectBoolean *>(m_editor))
        editor->setParameter(parameter.as<EffectParameter_Boolean>());
    else if (auto *editor = qobject_cast<EffectParameterColor *>(m_editor))
        editor->setParameter(parameter.as<EffectParameter_Color>());
    else if (auto *editor = qobject_cast<EffectParameterPalette *>(m_editor))
        editor->setParameter(parameter.as<EffectParameter_Palette>());
    else if (auto *editor = qobject_cast<EffectParameterNumeric *>(m_editor))
        editor->setParameter(parameter);
}

void EffectParameterEditor::setColorScheme(const EffectColorScheme &colorScheme)
{
    // The scheme is stored even for boolean and numeric editors, so a later rebuild into a colour
    // or palette editor uses the current one.
    m_colorScheme = colorScheme;
    if (auto *editor = qobject_cast<EffectParameterColor *>(m_editor))
        editor->setColorScheme(colorScheme);
    else if (auto *editor = qobject_cast<EffectParameterPalette *>(m_editor))
        editor->setColorScheme(colorScheme);
}
