#pragma once

#include "quor/api/effect_parameter.h"

#include <QList>
#include <QString>
#include <QStringList>

// The parameters of the edited effect, each with a key that stays with it when the list is
// reordered or shortened, so that a row showing a parameter is found again by its key and never
// shows another parameter in its place.
class EffectParameterKeys final
{
public:
    explicit EffectParameterKeys(const QList<EffectParameter> &parameters = {});

    const QList<EffectParameter> &parameters() const { return m_parameters; }
    const QStringList &keys() const { return m_keys; }
    // -1 for a key no longer in the list.
    qsizetype indexOf(const QString &key) const { return m_keys.indexOf(key); }

    void append(const EffectParameter &parameter);
    void replace(qsizetype index, const EffectParameter &parameter);
    void remove(qsizetype index);
    // Takes the parameter out at `from` and puts it back at `to`.
    void move(qsizetype from, qsizetype to);
    // A list that comes from elsewhere (undo, another effect): a parameter equal to one in the
    // current list takes over its key, each at most once; the others get new keys.
    void follow(const QList<EffectParameter> &parameters);

private:
    QString newKey() { return QString::number(m_nextKey++); }

    QList<EffectParameter> m_parameters;
    QStringList m_keys;
    quint64 m_nextKey = 1;
};
