#pragma once

#include "engine_types.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace quor::engine {

// The engine side of a live preview handle. What it runs lives on the preview thread
// (PreviewRenderer), found by the preview's serial number, for as long as the preview lives.
class FixturePreview final : public std::enable_shared_from_this<FixturePreview>
{
public:
    FixturePreview(std::uint32_t lightCount, EffectColorScheme scheme);

    std::uint64_t serial() const { return m_serial; }
    std::uint32_t lightCount() const { return m_lightCount; }
    // The scheme it runs under until it is given one.
    const EffectColorScheme &initialScheme() const { return m_initialScheme; }

    // False when it was deleted before.
    bool markDeleted();
    bool isDeleted() const;

private:
    const std::uint64_t m_serial;
    const std::uint32_t m_lightCount;
    const EffectColorScheme m_initialScheme;
    mutable std::mutex m_mutex;
    bool m_deleted = false;
};

} // namespace quor::engine
