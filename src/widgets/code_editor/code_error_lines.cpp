/*
 * Stores the line-to-message map and emits `changed` on every replacement, even an identical one.
 */
#include "widgets/code_editor/code_error_lines.h"

void CodeErrorLines::setErrors(const QMap<int, QString> &errors)
{
    m_errors = errors;
    emit changed();
}
