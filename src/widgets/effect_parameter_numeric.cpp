/*
 * Edits an integer or float parameter with a slider and a value label and, in edit mode, with Min
 * and Max text fields. Every read goes through Numeric, which sees both variants as doubles. Every
 * change is built on a copy of m_parameter and sent through update, which stores it, refreshes the
 * slider and label, and reports. The bound fields commit when they lose focus; refused text is
 * restored, and bounds in the wrong order are pushed one step apart.
 */
#include "widgets/effect_parameter_numeric.h"

#include "widgets/app_label.h"
#include "widgets/app_slider.h"
#include "widgets/app_text_box.h"
#include "widgets/effect_parameter_frame.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int gap = 8;

// The integer and float variants seen alike: bounds and value as doubles (exact for 32-bit
// integers).
struct Numeric
{
    QString name;
    double value;
    double min;
    double max;
    bool integer;

    // Anything that is not an integer is read as a float.
    static Numeric of(const EffectParameter &parameter)
    {
        if (parameter.is<EffectParameter_Integer>()) {
            const auto &p = parameter.as<EffectParameter_Integer>();
            return {p.name(), double(p.value()), double(p.min()), double(p.max()), true};
        }
        const auto &p = parameter.as<EffectParameter_Float>();
        return {p.name(), p.value(), p.min(), p.max(), false};
    }

    EffectParameter toParameter() const
    {
        // The casts truncate toward zero; values reach them already whole, through setValue's
        // truncation and parseBound's integer parsing.
        if (integer)
            return EffectParameter_Integer(name, qint64(value), qint64(min), qint64(max));
        return EffectParameter_Float(name, value, min, max);
    }

    // The gap kept between min and max when a bound entry would cross the other.
    double step() const { return integer ? 1 : EffectParameterNumeric::floatBoundStep; }
};

} // namespace

EffectParameterNumeric::EffectParameterNumeric(const EffectParameter &parameter,
                                               OnChanged onChanged,
                                               OnRemove onRemove,
                                               QWidget *parent)
    : QWidget(parent)
    , m_parameter(parameter)
    , m_onChanged(std::move(onChanged))
{
    const Numeric numeric = Numeric::of(parameter);
    // Only an editable parameter can be renamed, re-bounded or removed.
    const bool editMode = bool(onRemove);
    m_frame = new EffectParameterFrame(numeric.name, editMode, editMode);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    if (editMode) {
        auto *bounds = new QHBoxLayout;
        bounds->setContentsMargins(0, 0, 0, 0);
        bounds->setSpacing(0);
        m_minField = new AppTextBox;
        m_maxField = new AppTextBox;
        // "Min" and "Max" read the same in English and French.
        for (const auto &[label, field] : {std::pair(QStringLiteral("Min"), m_minField),
                                           std::pair(QStringLiteral("Max"), m_maxField)}) {
            // A gap before Max separates the pairs: Min, gap, field, gap, Max, gap, field.
            if (field == m_maxField)
                bounds->addSpacing(gap);
            bounds->addWidget(new AppLabel(label));
            bounds->addSpacing(gap);
            field->setFixedWidth(boundFieldWidth);
            // The filter watches the inner editor so that losing focus commits the bound.
            field->editor()->installEventFilter(this);
            bounds->addWidget(field);
        }
        bounds->addStretch(1);
        m_frame->addRow(bounds);
        // Both fields are filled from the current bounds.
        showBounds(false);
        connect(m_frame, &EffectParameterFrame::nameEdited, this, [this](const QString &name) {
            // Renaming keeps the value and bounds of the stored parameter.
            Numeric changed = Numeric::of(m_parameter);
            changed.name = name;
            update(changed.toParameter());
        });
        connect(m_frame, &EffectParameterFrame::removeRequested, this, std::move(onRemove));
    }

    m_slider = new AppSlider(numeric.value, numeric.min, numeric.max);
    // The slider and the space after the value share the free width equally.
    m_slider->setSizePolicy(QSizePolicy::Ignored, m_slider->sizePolicy().verticalPolicy());
    m_valueLabel = new AppLabel(QString());
    auto *valueRow = new QHBoxLayout;
    valueRow->setContentsMargins(0, 0, 0, 0);
    valueRow->setSpacing(0);
    valueRow->addWidget(m_slider, 1);
    valueRow->addSpacing(gap);
    valueRow->addWidget(m_valueLabel);
    valueRow->addSpacing(gap);
    valueRow->addStretch(1);
    m_frame->addRow(valueRow, EffectParameterFrame::bodyGap);
    // Each slider move is reported at once.
    connect(m_slider, &AppSlider::valueChanged, this, &EffectParameterNumeric::setValue);
    showValue();
}

QString EffectParameterNumeric::boundText(const EffectParameter &parameter, double bound)
{
    if (parameter.is<EffectParameter_Integer>())
        return QString::number(qint64(bound));
    QString text = QString::number(bound, 'g', QLocale::FloatingPointShortest);
    // A whole float reads as a float: 2 prints as "2" and becomes "2.0", while "0.5" and "1e+20"
    // stay as they are.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

std::optional<double> EffectParameterNumeric::parseBound(const EffectParameter &parameter,
                                                         const QString &text)
{
    bool ok = false;
    if (parameter.is<EffectParameter_Integer>()) {
        // Surrounding spaces are allowed; integers outside 32 bits, such as 3000000000, are
        // refused.
        const qlonglong value = text.trimmed().toLongLong(&ok);
        if (!ok || value < std::numeric_limits<qint32>::min()
            || value > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return double(value);
    }
    const double value = text.trimmed().toDouble(&ok);
    // The engine keeps floats in 32 bits: anything beyond would become infinite there.
    if (!ok || !std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return value;
}

void EffectParameterNumeric::setParameter(const EffectParameter &parameter)
{
    if (parameter == m_parameter)
        return;
    m_parameter = parameter;
    showValue();
    m_frame->showName(Numeric::of(parameter).name);
    // Only fields whose text no longer parses to the bound are rewritten, so text like "5.00" that
    // still means 5 is left as typed.
    showBounds(true);
}

void EffectParameterNumeric::setValue(double value)
{
    Numeric changed = Numeric::of(m_parameter);
    // Integer values are truncated: 3.7 becomes 3.
    changed.value = changed.integer ? std::trunc(value) : value;
    update(changed.toParameter());
}

void EffectParameterNumeric::setMax(const QString &text)
{
    Numeric changed = Numeric::of(m_parameter);
    const std::optional<double> parsed = parseBound(m_parameter, text);
    if (!parsed) {
        // Refused text is replaced by the current max.
        m_maxField->setText(boundText(m_parameter, changed.max));
        return;
    }
    // A max below min becomes min plus one step: for an integer with min 10 and text "4", max
    // becomes 11. A max equal to min is accepted.
    changed.max = *parsed < changed.min ? changed.min + changed.step() : *parsed;
    // The value is pulled down into the new range.
    changed.value = std::min(changed.value, changed.max);
    m_maxField->setText(boundText(m_parameter, changed.max));
    update(changed.toParameter());
}

void EffectParameterNumeric::setMin(const QString &text)
{
    Numeric changed = Numeric::of(m_parameter);
    const std::optional<double> parsed = parseBound(m_parameter, text);
    if (!parsed) {
        m_minField->setText(boundText(m_parameter, changed.min));
        return;
    }
    // A min at or above max becomes max minus one step: for an integer with max 10 and text "10",
    // min becomes 9.
    changed.min = *parsed >= changed.max ? changed.max - changed.step() : *parsed;
    // The value is pulled up into the new range.
    changed.value = std::max(changed.value, changed.min);
    m_minField->setText(boundText(m_parameter, changed.min));
    update(changed.toParameter());
}

void EffectParameterNumeric::update(const EffectParameter &parameter)
{
    m_parameter = parameter;
    showValue();
    m_onChanged(m_parameter);
}

void EffectParameterNumeric::showValue()
{
    const Numeric numeric = Numeric::of(m_parameter);
    m_slider->setRange(numeric.min, numeric.max);
    m_slider->setValue(numeric.value);
    // Integers show whole; floats show two decimals, so 0.5 shows as "0.50".
    m_valueLabel->setText(numeric.integer ? QString::number(qint64(numeric.value))
                                          : QString::number(numeric.value, 'f', 2));
}

void EffectParameterNumeric::showBounds(bool onlyWhereTheyDiffer)
{
    // Without edit mode there are no fields.
    if (!m_minField)
        return;
    const Numeric numeric = Numeric::of(m_parameter);
    for (const auto &[field, bound] :
         {std::pair(m_minField, numeric.min), std::pair(m_maxField, numeric.max)}) {
        // Text that does not parse gives an empty optional, which never equals the bound, so such
        // a field is always rewritten.
        if (onlyWhereTheyDiffer && parseBound(m_parameter, field->text()) == bound)
            continue;
        field->setText(boundText(m_parameter, bound));
    }
}

bool EffectParameterNumeric::eventFilter(QObject *watched, QEvent *event)
{
    // A context menu of the field leaves the edit going on.
    if (event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        // Losing focus commits the field's text; the setters restore the field if the text is
        // refused.
        if (m_minField && watched == m_minField->editor())
            setMin(m_minField->text());
        else if (m_maxField && watched == m_maxField->editor())
            setMax(m_maxField->text());
    }
    // The event is still passed on, so the field loses focus as usual.
    return QWidget::eventFilter(watched, event);
}
