#pragma once

#include "quor/api/transform.h"

#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

// Asks the engine for the samples of a curve (100 points from 0 to 1) and keeps the newest
// answer. An answer is dropped when one asked for later has already been applied, when the
// curve was replaced from outside after it was asked for, and when the sampler is gone.
class CurveSampler final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Samples a curve edited here: earlier answers still on their way are kept if they come
    // first, so the line follows a drag.
    void request(const Curve &curve);
    // Samples a curve that replaced the previous one: earlier answers no longer apply.
    void replace(const Curve &curve);

    const QList<Sample> &samples() const { return m_samples; }

signals:
    void samplesChanged();

private:
    QCoro::Task<> fetch(Curve curve, quint64 ticket);

    QList<Sample> m_samples;
    quint64 m_lastTicket = 0;
    quint64 m_appliedTicket = 0;
    quint64 m_firstValidTicket = 0;
};
