/*
 * Implements the add-parameter dialog body and the function that opens it. The constructor builds
 * the name row, the kind drop-down and the buttons, and keeps m_name and m_type in step with the
 * controls. Add calls onSubmit, which starts the submit coroutine, one at a time. submit builds a
 * default parameter of the chosen kind, waiting for an asynchronous black for the colour kinds. It
 * then hands the parameter to the callback and closes the enclosing AppDialog.
 */
#include "pages/library/add_parameter_dialog.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "theme/app_spacer.h"
#include "widgets/app_button.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_text_box.h"
#include "widgets/dialog_buttons.h"
#include "widgets/dialog_heading.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const Logger &addParameterDialogLog()
{
    // Failures of the detached submit are logged under this category.
    return Logger::get(QStringLiteral("kelvora.library"));
}

// Colour kinds start from black (a palette holds that one colour), the numeric kinds from 0, 0 and
// 100, and a boolean from false.
QCoro::Task<EffectParameter> addParameterDefault(EffectParameterType type, const QString &name)
{
    switch (type) {
    case EffectParameterType::color:
    case EffectParameterType::palette: {
        // Colour and palette share one wait for the black colour, so only these two kinds suspend
        // the coroutine.
        const EffectColor black = co_await resultOf(EffectColor::fromRgb(0, 0, 0));
        if (type == EffectParameterType::color)
            co_return EffectParameter_Color(name, black);
        co_return EffectParameter_Palette(name, QList<EffectColor>{black});
    }
    case EffectParameterType::integer:
        co_return EffectParameter_Integer(name, 0, 0, 100);
    case EffectParameterType::float_:
        co_return EffectParameter_Float(name, 0.0, 0.0, 100.0);
    case EffectParameterType::boolean:
        co_return EffectParameter_Boolean(name, false);
    }
    // Reached only for a value outside the enum's five kinds; the throw fails the task, and
    // runDetached logs the failure.
    throw std::logic_error("unknown effect parameter type");
}

// A label of the form's left column followed by its control, centred in the dialog's width.
QHBoxLayout *addParameterFormRow(const QString &label, QWidget *control)
{
    auto *text = new QLabel(label);
    // Plain text keeps a label from being read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setFixedWidth(AddParameterDialog::labelWidth);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Equal stretches on both sides centre the label and control in the dialog.
    row->addStretch(1);
    row->addWidget(text);
    row->addWidget(new AppSpacer(AddParameterDialog::gap));
    row->addWidget(control);
    row->addStretch(1);
    return row;
}

} // namespace

AddParameterDialog::AddParameterDialog(AddCallback onAdd, QWidget *parent)
    : QWidget(parent)
    , m_onAdd(std::move(onAdd))
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(dialogTitle(texts.addParameter()));
    layout->addStretch(1);

    m_nameBox = new AppTextBox;
    m_nameBox->setFixedWidth(inputWidth);
    m_nameBox->setAutofocus(true);
    layout->addLayout(addParameterFormRow(texts.name(), m_nameBox));
    layout->addWidget(new AppSpacer(std::nullopt, gap));

    // "Palette" and "Type" read the same in English and French.
    m_typeDropDown = new AppDropDown({
        {int(EffectParameterType::color), texts.color(), {}, {}},
        {int(EffectParameterType::palette), QStringLiteral("Palette"), {}, {}},
        {int(EffectParameterType::integer), texts.integer(), {}, {}},
        {int(EffectParameterType::float_), texts.floatLabel(), {}, {}},
        {int(EffectParameterType::boolean), texts.boolean(), {}, {}},
    });
    m_typeDropDown->setButtonWidth(inputWidth);
    // The drop-down starts on m_type's initial kind, so the control and the field agree before any
    // choice.
    m_typeDropDown->setSelection(int(m_type));
    layout->addLayout(addParameterFormRow(QStringLiteral("Type"), m_typeDropDown));
    layout->addStretch(1);

    m_cancelButton = new AppButton(texts.cancel(), AppButtonStyle::secondary);
    m_addButton = new AppButton(texts.add(), AppButtonStyle::primary);
    // Add starts disabled because the name starts empty.
    m_addButton->setEnabled(false);
    layout->addWidget(
        new DialogButtons({m_cancelButton, new AppSpacer(DialogButtons::buttonGap), m_addButton}));

    connect(m_nameBox, &AppTextBox::changed, this, [this](const QString &text) {
        m_name = text;
        // Add is enabled exactly while the name is non-empty; a name of only spaces still counts,
        // since the text is not trimmed.
        m_addButton->setEnabled(!m_name.isEmpty());
    });
    connect(m_typeDropDown, &AppDropDown::selected, this, [this](const QVariant &value) {
        // The value is the int given to each entry above, so the cast maps it back to the same
        // kind.
        m_type = EffectParameterType(value.toInt());
        m_typeDropDown->setSelection(value);
    });
    connect(m_cancelButton, &AppButton::clicked, this, [this] {
        // Cancel closes with an empty result and never calls the callback; outside an AppDialog it
        // does nothing.
        if (AppDialog *dialog = AppDialog::of(this))
            dialog->closeWith(QVariant());
    });
    connect(m_addButton, &AppButton::clicked, this, &AddParameterDialog::onSubmit);
}

void AddParameterDialog::onSubmit()
{
    // A second click while the colour is still pending is ignored, and the name is checked again.
    if (m_submitting || m_name.isEmpty())
        return;
    m_submitting = true;
    // Name and type are passed by value, so a change to the form after the click does not alter
    // the parameter being built.
    runDetached(
        submit(m_name, m_type), addParameterDialogLog(), QStringLiteral("Adding a parameter"));
}

QCoro::Task<> AddParameterDialog::submit(QString name, EffectParameterType type)
{
    const QPointer<AddParameterDialog> self(this);
    // Add works again after a failure; after a success the dialog is gone anyway.
    const auto unlock = qScopeGuard([self] {
        if (self)
            self->m_submitting = false;
    });
    const EffectParameter parameter = co_await addParameterDefault(type, name);
    // A dialog closed while the colour was on its way adds nothing, as closing it always does.
    if (!self || !self->isVisible())
        co_return;
    // The callback is copied out before the call and self is checked after it, because the
    // callback may destroy the dialog.
    const AddCallback onAdd = self->m_onAdd;
    if (onAdd)
        onAdd(parameter);
    if (!self)
        co_return;
    if (AppDialog *dialog = AppDialog::of(self))
        dialog->closeWith(QVariant());
}

void showAddParameterDialog(QWidget *context, AddParameterDialog::AddCallback onAdd)
{
    showAppDialog(
        new AddParameterDialog(std::move(onAdd)), context, AddParameterDialog::dialogSize);
}
