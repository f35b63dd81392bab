/*
 * Appends each step with a UTC timestamp and drops the oldest beyond maxSteps.
 */
#include "data/updates/update_steps.h"

#include <QDateTime>

void UpdateSteps::add(const QString &text)
{
    m_steps.append(QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + u' ' + text);
    if (m_steps.size() > maxSteps)
        m_steps.removeFirst();
}
