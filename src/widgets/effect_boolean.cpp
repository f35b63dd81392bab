/*
 * Places one parameter frame holding a row with a fixed-width area for the switch. It wires the
 * switch and the frame's name edits to update(), which stores the new parameter and reports it
 * through onChanged. setParameter brings in a parameter from outside: it refreshes the switch and
 * name without reporting, and ignores a parameter equal to the one held.
 */
#include "widgets/effect_boolean.h"

#include "widgets/app_toggle.h"
#include "widgets/effect_parameter_frame.h"

#include <QHBoxLayout>

EffectBoolean::EffectBoolean(const EffectParameter_Boolean &parameter,
                             OnChanged onChanged,
                             OnRemove onRemove,
                             QWidget *parent)
    : QWidget(parent)
    , m_parameter(parameter)
    , m_onChanged(std::move(onChanged))
    , m_frame(new EffectParameterFrame(parameter.name(), bool(onRemove), bool(onRemove)))
    , m_toggle(new AppToggle(parameter.value()))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    auto *valueArea = new QWidget;
    valueArea->setFixedWidth(valueAreaWidth);
    auto *valueRow = new QHBoxLayout(valueArea);
    valueRow->setContentsMargins(0, 0, 0, 0);
    valueRow->addWidget(m_toggle, 0, Qt::AlignLeft);
    auto *row = new QHBoxLayout;
    row->addWidget(valueArea);
    // The stretch after the value area keeps the switch at the left and leaves the rest of the row
    // empty.
    row->addStretch(1);
    m_frame->addRow(row, EffectParameterFrame::bodyGap);

    connect(m_toggle, &AppToggle::valueChanged, this, [this](bool value) {
        update(m_parameter.copyWith({.value = value}));
    });
    connect(m_frame, &EffectParameterFrame::nameEdited, this, [this](const QString &name) {
        update(m_parameter.copyWith({.name = name}));
    });
    if (onRemove)
        connect(m_frame, &EffectParameterFrame::removeRequested, this, std::move(onRemove));
}

void EffectBoolean::setParameter(const EffectParameter_Boolean &parameter)
{
    // An equal parameter leaves the switch and the name field untouched.
    if (parameter == m_parameter)
        return;
    m_parameter = parameter;
    m_toggle->setValue(parameter.value());
    m_frame->showName(parameter.name());
}

void EffectBoolean::update(const EffectParameter_Boolean &parameter)
{
    m_parameter = parameter;
    // The switch is set even when the change came from it, so it stays in line with the stored
    // parameter, for example after a name edit.
    m_toggle->setValue(parameter.value());
    // The report comes after storing, so a callback that reads parameter() sees the new value.
    m_onChanged(EffectParameter(m_parameter));
}
