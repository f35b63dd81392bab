/*
 * Shows a floating pane with a plural heading and an add button above a reorderable list of rows,
 * one per key in the EffectParameterKeys list. Each action made here (adding through the dialog,
 * an edit in a row's editor, a removal or a drag) changes the keyed list first, refreshes the rows
 * where the list's shape changed, then reports the whole list through m_onEdited. setParameters
 * takes lists from outside and lets follow carry keys over. Rows find their parameter by key at
 * each call, never by an index captured when they were built.
 */
#include "pages/library/effect_parameters_pane.h"

#include "l10n/app_localizations.h"
#include "pages/library/add_parameter_dialog.h"
#include "theme/app_material.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/effect_parameter_editor.h"
#include "widgets/floating_container.h"
#include "widgets/material_icons.h"
#include "widgets/reorderable_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace {

constexpr QMargins effectParametersPanePadding{8, 8, 8, 8};

} // namespace

EffectParametersPane::EffectParametersPane(EffectColorScheme colorScheme,
                                           const QList<EffectParameter> &parameters,
                                           QWidget *toolPanelArea,
                                           OnEdited onEdited,
                                           QWidget *parent)
    : QWidget(parent)
    , m_colorScheme(std::move(colorScheme))
    , m_toolPanelArea(toolPanelArea)
    , m_onEdited(std::move(onEdited))
    , m_parameters(parameters)
    // The plural form is the header's: it names the list, whatever its length.
    , m_heading(new QLabel(AppLocalizations::of(this).parameter(2)))
    , m_addButton(new AppIconButton(new AppIcon(MaterialIcons::add)))
    , m_list(new ReorderableList)
{
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setFont(AppMaterial::themeData().textTheme.headlineSmall);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_heading);
    header->addStretch(1);
    header->addWidget(m_addButton);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(header);
    column->addWidget(m_list, 1);
    auto *pane = new FloatingContainer(content);
    pane->setPadding(effectParametersPanePadding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);

    connect(m_addButton, &AppIconButton::clicked, this, &EffectParametersPane::addParameter);
    connect(m_list, &ReorderableList::moved, this, &EffectParametersPane::reorderParameter);
    showRows();
}

void EffectParametersPane::setParameters(const QList<EffectParameter> &parameters)
{
    // The pane's own changes come back as they were made: the rows already show them.
    if (parameters == m_parameters.parameters())
        return;
    // Parameters equal to current ones keep their keys, so the rows keyed by them are found again;
    // any other parameter gets a new key.
    m_parameters.follow(parameters);
    showRows();
}

EffectParameterEditor *EffectParametersPane::editorAt(int index) const
{
    // An index outside the key list gives null instead of reading past its end.
    if (index < 0 || index >= m_parameters.keys().size())
        return nullptr;
    QWidget *row = m_list->row(m_parameters.keys()[index]);
    return row ? row->findChild<EffectParameterEditor *>() : nullptr;
}

void EffectParametersPane::showRows()
{
    // The list is given the keys in order and buildRow to make a row from a key; the loop then
    // hands every editor its current parameter, because a row found again by its key may still
    // show an older value.
    m_list->setItems(m_parameters.keys(), [this](const QString &key) { return buildRow(key); });
    for (int i = 0; i < m_parameters.keys().size(); ++i) {
        if (EffectParameterEditor *editor = editorAt(i))
            editor->setParameter(m_parameters.parameters()[i]);
    }
}

QWidget *EffectParametersPane::buildRow(const QString &key)
{
    auto *row = new QWidget;
    row->setAutoFillBackground(true);
    QPalette palette = row->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(rowColor));
    row->setPalette(palette);
    // The callbacks capture the key, not the position, so after a move or a removal they still
    // reach their own parameter through indexOf.
    auto *editor = new EffectParameterEditor(
        m_colorScheme,
        m_parameters.parameters()[m_parameters.indexOf(key)],
        EffectParameterEditor::OnChanged(
            this,
            [this, key](const EffectParameter &parameter) { changeParameter(key, parameter); }),
        nullptr,
        m_toolPanelArea,
        [this, key] { removeParameter(key); });
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);
    return row;
}

void EffectParametersPane::addParameter()
{
    // The dialog's callback may run after the pane has gone; the QPointer is checked before any
    // member is touched.
    const QPointer<EffectParametersPane> self(this);
    showAddParameterDialog(this, [self](const EffectParameter &parameter) {
        if (!self)
            return;
        self->m_parameters.append(parameter);
        self->showRows();
        self->report();
    });
}

void EffectParametersPane::changeParameter(const QString &key, const EffectParameter &parameter)
{
    const qsizetype index = m_parameters.indexOf(key);
    // A row on its way out may still hand over a last change.
    if (index < 0)
        return;
    // No showRows here: the editor that made the change already shows it, so only the list is
    // reported.
    m_parameters.replace(index, parameter);
    report();
}

void EffectParametersPane::removeParameter(const QString &key)
{
    const qsizetype index = m_parameters.indexOf(key);
    // A key no longer in the list, as from a row removed already, changes nothing and reports
    // nothing.
    if (index < 0)
        return;
    m_parameters.remove(index);
    showRows();
    report();
}

void EffectParametersPane::reorderParameter(int oldIndex, int newIndex)
{
    // Both lists move together, so each key stays with its parameter; the rows are then refreshed
    // to the new order.
    m_parameters.move(oldIndex, newIndex);
    showRows();
    report();
}

void EffectParametersPane::report()
{
    m_onEdited(m_parameters.parameters());
}
