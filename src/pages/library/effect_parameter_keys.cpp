/*
 * Keeps the parameter list and a parallel key list in step, index for index: append draws a new
 * key from the counter, replace keeps the slot's key, remove and move change both lists alike, and
 * follow carries keys over to a list that comes from elsewhere.
 */
#include "pages/library/effect_parameter_keys.h"

EffectParameterKeys::EffectParameterKeys(const QList<EffectParameter> &parameters)
{
    follow(parameters);
}

void EffectParameterKeys::append(const EffectParameter &parameter)
{
    m_parameters.append(parameter);
    m_keys.append(newKey());
}

void EffectParameterKeys::replace(qsizetype index, const EffectParameter &parameter)
{
    // The key stays, so the row that shows this slot keeps showing it with the new value.
    m_parameters.replace(index, parameter);
}

void EffectParameterKeys::remove(qsizetype index)
{
    m_parameters.removeAt(index);
    m_keys.removeAt(index);
}

void EffectParameterKeys::move(qsizetype from, qsizetype to)
{
    m_parameters.move(from, to);
    m_keys.move(from, to);
}

void EffectParameterKeys::follow(const QList<EffectParameter> &parameters)
{
    QList<EffectParameter> unclaimed = m_parameters;
    QStringList unclaimedKeys = m_keys;
    QStringList keys;
    keys.reserve(parameters.size());
    for (const EffectParameter &parameter : parameters) {
        // Each match is taken out of the unclaimed lists, so equal parameters pair off in order:
        // current [A, B, A] with keys 1, 2, 3 and new [A, A, C] give keys 1, 3 and a fresh one.
        const qsizetype match = unclaimed.indexOf(parameter);
        if (match < 0) {
            keys.append(newKey());
            continue;
        }
        keys.append(unclaimedKeys.takeAt(match));
        unclaimed.removeAt(match);
    }
    m_parameters = parameters;
    m_keys = std::move(keys);
}
