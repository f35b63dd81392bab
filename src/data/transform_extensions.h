#pragma once

#include "quor/api/transform.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// Labels of targets, bindings and averaging options, and the change of a band binding's option.
// Labels are in French when the context's message set is the French one, else in English.

namespace TargetToString {

QString toLocalizedString(Target target, const QWidget *context = nullptr);

} // namespace TargetToString

namespace BindingToString {

// The same label whatever a band binding's averaging option. The four bindings that only the
// engine produces (highs, midHighs, midLows, lows) have labels of their own, so that no view
// that meets them has to catch anything.
QString toLocalizedString(const Binding &binding, const QWidget *context = nullptr);

} // namespace BindingToString

namespace BindingAxisLabels {

// The labels at the start, middle and end of the input axis: the beat (or downbeat) sits in the
// middle, half a beat away on either side. None for the other bindings.
QStringList tickLabels(const Binding &binding, const QWidget *context = nullptr);

} // namespace BindingAxisLabels

namespace EqBindingOptionLabel {

// "1/60s" for instant up to "1s" for average5, in both languages.
QString label(EqBindingOption option);

} // namespace EqBindingOptionLabel

namespace TransformBindingUtil {

// The same band binding with another averaging option. Throws std::invalid_argument, "Binding "
// + the binding's text form + " does not support EqBindingOption", for the other bindings.
Binding withEqBindingOption(const Binding &binding, EqBindingOption option);

// The averaging option of a band binding; none for the other bindings.
std::optional<EqBindingOption> eqBindingOption(const Binding &binding);

} // namespace TransformBindingUtil
