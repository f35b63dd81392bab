/*
 * Lays out a parameter's heading row above a column of rows that the typed editors add. The
 * heading holds the name as a text field or an elided label, then any heading buttons, then an
 * optional remove button. The field's edits and the remove button's clicks are forwarded as
 * nameEdited and removeRequested.
 */
#include "widgets/effect_parameter_frame.h"

#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_label.h"
#include "widgets/app_text_box.h"
#include "widgets/elided_label.h"
#include "widgets/material_icons.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

EffectParameterFrame::EffectParameterFrame(const QString &name,
                                           bool nameEditable,
                                           bool removable,
                                           QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_heading(new QHBoxLayout)
{
    m_column->setContentsMargins(0, verticalMargin, 0, verticalMargin);
    m_column->setSpacing(0);
    m_heading->setContentsMargins(0, 0, 0, 0);
    m_heading->setSpacing(0);
    if (nameEditable) {
        m_nameField = new AppTextBox;
        m_nameField->setUnfilled(true);
        m_nameField->setText(name);
        // Each change of the text is forwarded as it happens, not only when editing ends.
        connect(m_nameField, &AppTextBox::changed, this, &EffectParameterFrame::nameEdited);
        m_heading->addWidget(m_nameField, 1);
    } else {
        // The effect's author names its parameters: plain text, cut to the column.
        m_nameLabel = new ElidedLabel(name);
        m_nameLabel->setFont(AppLabel::textFont());
        m_heading->addWidget(m_nameLabel, 1);
    }
    if (removable) {
        m_removeButton = new AppIconButton(new AppIcon(MaterialIcons::remove));
        connect(
            m_removeButton, &AppIconButton::clicked, this, &EffectParameterFrame::removeRequested);
        m_heading->addWidget(m_removeButton);
    }
    m_column->addLayout(m_heading);
}

void EffectParameterFrame::addHeadingButton(QWidget *button)
{
    // A remove button, when present, is always last, so inserting before it keeps it there. For
    // example, with a name and a remove button the count is 2 and a new button goes in at index 1.
    m_heading->insertWidget(m_removeButton ? m_heading->count() - 1 : m_heading->count(), button);
}

void EffectParameterFrame::addRow(QWidget *row, int gapBefore)
{
    // A gap of zero or less adds no spacing.
    if (gapBefore > 0)
        m_column->addSpacing(gapBefore);
    m_column->addWidget(row);
}

void EffectParameterFrame::addRow(QLayout *row, int gapBefore)
{
    if (gapBefore > 0)
        m_column->addSpacing(gapBefore);
    m_column->addLayout(row);
}

void EffectParameterFrame::showName(const QString &name)
{
    // The constructor makes exactly one of the label and the field, so the else branch always
    // finds a field.
    if (m_nameLabel)
        m_nameLabel->setText(name);
    else if (m_nameField->text() != name)
        m_nameField->setText(name);
}
