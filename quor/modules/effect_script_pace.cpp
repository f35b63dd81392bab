/*
 * Decides when an effect script counts as too slow and when it gets another trial. record() shifts
 * each frame's overrun into a ten-bit history. Once most of that history overran, trialDue() and
 * tried() wait out a pause that doubles until a trial keeps to its budget.
 */
#include "modules/effect_script_pace.h"

#include <algorithm>
#include <bit>

namespace quor::engine {

namespace {

constexpr std::uint32_t windowMask = (1u << EffectScriptPace::window) - 1;

} // namespace

bool EffectScriptPace::record(bool overran, std::uint64_t frameIndex)
{
    m_recent = ((m_recent << 1) | (overran ? 1u : 0u)) & windowMask;
    // Too slow needs at least six overruns among the last ten: five gives 5 * 2 = 10, which is not
    // above window, so record() returns false.
    if (std::popcount(m_recent) * 2 <= window)
        return false;
    m_tooSlow = true;
    m_pause = firstPause;
    pauseFrom(frameIndex);
    return true;
}

bool EffectScriptPace::trialDue(std::uint64_t frameIndex) const
{
    return m_tooSlow && frameIndex >= m_nextTrial;
}

void EffectScriptPace::tried(bool overran, std::uint64_t frameIndex)
{
    if (!overran) {
        m_tooSlow = false;
        m_recent = 0;
        return;
    }
    // Successive failed trials pause 60, 120, 240 and 480 frames after the first 30, then stay at
    // 480.
    m_pause = std::min(2 * m_pause, longestPause);
    pauseFrom(frameIndex);
}

void EffectScriptPace::pauseFrom(std::uint64_t frameIndex)
{
    m_nextTrial = frameIndex + m_pause;
}

} // namespace quor::engine
