#pragma once

#include "core/owner_callback.h"
#include "quor/api/effect_parameter.h"

#include <QWidget>

#include <functional>
#include <optional>

class AppLabel;
class AppSlider;
class AppTextBox;
class EffectParameterFrame;

// Edits an integer or float parameter with a slider between its bounds and the value as text
// (floats with two decimals); in edit mode (when it can be removed) also its name and its bounds.
// A bound is read when its field loses focus: a maximum below the minimum becomes the minimum
// plus one (integers) or plus 0.0001 (floats), a minimum at or above the maximum the maximum
// less as much, and the value is pulled inside. Text that is no number for the parameter (an
// integer outside 32 bits, a float that is not finite) keeps the bound, and the field shows it
// again. Integers from the slider are truncated toward zero. Every change is reported at once.
class EffectParameterNumeric final : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = OwnerCallback<void(const EffectParameter &)>;
    using OnRemove = std::function<void()>;

    static constexpr int boundFieldWidth = 50;
    static constexpr double floatBoundStep = 0.0001;

    // `parameter` is the integer or the float variant. Without `onRemove` only the value can be
    // edited.
    EffectParameterNumeric(const EffectParameter &parameter,
                           OnChanged onChanged,
                           OnRemove onRemove,
                           QWidget *parent = nullptr);

    const EffectParameter &parameter() const { return m_parameter; }
    // A parameter other than the one edited here replaces it; the name and bound fields follow
    // it where they show another name or other bounds, and are left alone where they agree.
    void setParameter(const EffectParameter &parameter);

    EffectParameterFrame *frame() const { return m_frame; }
    AppSlider *slider() const { return m_slider; }
    AppLabel *valueLabel() const { return m_valueLabel; }
    // Null outside edit mode.
    AppTextBox *minField() const { return m_minField; }
    AppTextBox *maxField() const { return m_maxField; }

    // The text form of a bound: decimal digits for integers; for floats the shortest text that
    // reads back as the same number, with a decimal point (1.0, 0.9999).
    static QString boundText(const EffectParameter &parameter, double bound);
    // A bound typed for the parameter, or none when the text is no such number.
    static std::optional<double> parseBound(const EffectParameter &parameter, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setValue(double value);
    void setMin(const QString &text);
    void setMax(const QString &text);
    void update(const EffectParameter &parameter);
    void showValue();
    void showBounds(bool onlyWhereTheyDiffer);

    EffectParameter m_parameter;
    OnChanged m_onChanged;
    EffectParameterFrame *m_frame;
    AppSlider *m_slider;
    AppLabel *m_valueLabel;
    AppTextBox *m_minField = nullptr;
    AppTextBox *m_maxField = nullptr;
};
