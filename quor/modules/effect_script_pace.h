#pragma once

#include <cstdint>

namespace quor::engine {

// Whether a JavaScript effect keeps up with the frame rate. One frame over its budget says little:
// the machine may have been busy for a moment. The effect is too slow once most of its last
// `window` frames overran; it is then tried again on one frame after a pause, which doubles each
// time the trial overruns too, and it runs again with a clean record once a trial keeps to the
// budget.
class EffectScriptPace final
{
public:
    static constexpr int window = 10;
    // Frames at 30 a second: the first pause is one second, the longest sixteen.
    static constexpr std::uint64_t firstPause = 30;
    static constexpr std::uint64_t longestPause = 16 * firstPause;

    // A frame the effect ran at `frameIndex`; true when it has just become too slow.
    bool record(bool overran, std::uint64_t frameIndex);

    bool tooSlow() const { return m_tooSlow; }
    // While too slow: whether frame `frameIndex` tries the effect again.
    bool trialDue(std::uint64_t frameIndex) const;
    // The trial made at `frameIndex`.
    void tried(bool overran, std::uint64_t frameIndex);

private:
    void pauseFrom(std::uint64_t frameIndex);

    // The last `window` frames, newest in the lowest bit, one where the frame overran.
    std::uint32_t m_recent = 0;
    bool m_tooSlow = false;
    std::uint64_t m_pause = firstPause;
    std::uint64_t m_nextTrial = 0;
};

} // namespace quor::engine
