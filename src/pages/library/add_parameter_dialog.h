#pragma once

#include "quor/api/effect_parameter.h"
#include "widgets/app_dialog.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>

class AppButton;
class AppDropDown;
class AppTextBox;

// The kinds of parameter the add-parameter dialog offers, in the order it lists them ("float" is
// a keyword).
enum class EffectParameterType { color, palette, integer, float_, boolean };

// The body of the dialog that asks for the name and kind of a new effect parameter: the name
// field (focused when the dialog opens), the kind, Cancel and Add, which is enabled while the
// name is not empty. Add hands a parameter of the chosen kind with default values, named
// exactly as typed, to `onAdd` and closes the dialog; nothing else calls it.
class AddParameterDialog final : public QWidget
{
    Q_OBJECT

public:
    using AddCallback = std::function<void(const EffectParameter &)>;

    static constexpr AppDialogSize dialogSize{.width = 300, .height = 190};
    static constexpr int labelWidth = 50;
    static constexpr int inputWidth = 150;
    static constexpr int gap = 8;

    explicit AddParameterDialog(AddCallback onAdd, QWidget *parent = nullptr);

    const QString &name() const { return m_name; }
    EffectParameterType type() const { return m_type; }
    AppTextBox *nameBox() const { return m_nameBox; }
    AppDropDown *typeDropDown() const { return m_typeDropDown; }
    AppButton *cancelButton() const { return m_cancelButton; }
    AppButton *addButton() const { return m_addButton; }

private:
    void onSubmit();
    QCoro::Task<> submit(QString name, EffectParameterType type);

    AddCallback m_onAdd;
    QString m_name;
    EffectParameterType m_type = EffectParameterType::color;
    bool m_submitting = false;
    AppTextBox *m_nameBox = nullptr;
    AppDropDown *m_typeDropDown = nullptr;
    AppButton *m_cancelButton = nullptr;
    AppButton *m_addButton = nullptr;
};

// Opens an AddParameterDialog in a modal dialog and returns at once; the new parameter reaches
// the caller only through `onAdd`.
void showAddParameterDialog(QWidget *context, AddParameterDialog::AddCallback onAdd);
