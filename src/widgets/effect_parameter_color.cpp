/*
 * Wraps an effect colour editor in a parameter frame and keeps the whole parameter. Each colour or
 * name change is merged into m_parameter with copyWith and sent on as a general EffectParameter.
 * Name editing and removal both depend on whether onRemove is set.
 */
#include "widgets/effect_parameter_color.h"

#include "widgets/deferred_report.h"
#include "widgets/effect_color_editor.h"
#include "widgets/effect_parameter_frame.h"

#include <QHBoxLayout>

EffectParameterColor::EffectParameterColor(const EffectColorScheme &colorScheme,
                                           const EffectParameter_Color &parameter,
                                           OnChanged onChanged,
                                           OnRemove onRemove,
                                           ToolPanelController *toolPanelController,
                                           QWidget *toolPanelArea,
                                           QWidget *parent)
    : QWidget(parent)
    , m_parameter(parameter)
    , m_onChanged(std::move(onChanged))
    , m_frame(new EffectParameterFrame(parameter.name(), bool(onRemove), bool(onRemove)))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    // Colour reports arrive after the editor's delay and replace only the value field of the
    // stored parameter.
    m_colorEditor = new EffectColorEditor(colorScheme,
                                          parameter.value(),
                                          {this,
                                           [this](const EffectColor &color) {
                                               update(m_parameter.copyWith({.value = color}));
                                           }},
                                          toolPanelController,
                                          toolPanelArea);
    m_frame->addRow(m_colorEditor, EffectParameterFrame::bodyGap);
    connect(m_frame, &EffectParameterFrame::nameEdited, this, [this](const QString &name) {
        update(m_parameter.copyWith({.name = name}));
    });
    if (onRemove)
        connect(m_frame, &EffectParameterFrame::removeRequested, this, std::move(onRemove));
}

EffectParameterColor::~EffectParameterColor()
{
    // A report still waiting in the colour editor is flushed here, while m_parameter and the
    // callback still exist. The editor is a child, so its own destructor runs only after these
    // members are destroyed.
    DeferredReport::flushAll(this);
}

void EffectParameterColor::setParameter(const EffectParameter_Color &parameter)
{
    // An unchanged parameter is ignored, so an echo of this widget's own report leaves the editor
    // alone.
    if (parameter == m_parameter)
        return;
    m_parameter = parameter;
    m_colorEditor->setColor(parameter.value());
    m_frame->showName(parameter.name());
}

void EffectParameterColor::setColorScheme(const EffectColorScheme &colorScheme)
{
    m_colorEditor->setColorScheme(colorScheme);
}

void EffectParameterColor::update(const EffectParameter_Color &parameter)
{
    // m_parameter is stored before reporting, so the next merge starts from it.
    m_parameter = parameter;
    m_onChanged(EffectParameter(m_parameter));
}
