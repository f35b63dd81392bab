/*
 * Each request gets a rising ticket and runs detached. When the interpolation answers, the result
 * is applied only if the sampler still exists, the ticket is at or past the cutoff that replace()
 * sets, and no later ticket has been applied yet.
 */
#include "widgets/curve_sampler.h"

#include "core/detached_task.h"
#include "core/future_result.h"

#include <QPointer>

namespace {

const Logger &curveSamplerLog()
{
    return Logger::get(QStringLiteral("kelvora.curve"));
}

} // namespace

void CurveSampler::request(const Curve &curve)
{
    runDetached(
        fetch(curve, ++m_lastTicket), curveSamplerLog(), QStringLiteral("Curve interpolation"));
}

void CurveSampler::replace(const Curve &curve)
{
    m_firstValidTicket = m_lastTicket + 1;
    request(curve);
}

QCoro::Task<> CurveSampler::fetch(Curve curve, quint64 ticket)
{
    QPointer<CurveSampler> self(this);
    QList<Sample> samples = co_await resultOf(curve.interpolate());
    if (!self || ticket < m_firstValidTicket || ticket <= m_appliedTicket)
        co_return;
    m_appliedTicket = ticket;
    m_samples = std::move(samples);
    emit samplesChanged();
}
