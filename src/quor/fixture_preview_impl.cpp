/*
 * Manages one count on an engine preview object through the engine's increment and decrement
 * functions, fetched from the API once per process. The atomic address is the only state:
 * cstEncode adds one count per use, while dispose and the destructor both exchange the address
 * with 0, so the handle's own count is given back at most once, by whichever of them runs first.
 */
#include "quor/fixture_preview_impl.h"

#include "quor/errors.h"
#include "quor/qbr_generated.h"
#include "quor/quor_lib.h"

std::shared_ptr<FixturePreview> FixturePreviewImpl::fromWire(quintptr address, quint64 externalSize)
{
    if (address == 0)
        throw quor::DecodeError(QStringLiteral("FixturePreview reply without an address"));
    return std::shared_ptr<FixturePreview>(
        new FixturePreviewImpl(staticData(), address, externalSize));
}

const FixturePreviewImpl::StaticData &FixturePreviewImpl::staticData()
{
    // Built again on the next handle when the bridge was not ready the first time.
    static const StaticData data = [] {
        QuorLibApi &api = QuorLib::instance().api();
        return StaticData{api.quor_arc_increment_strong_count_FixturePreview(),
                          api.quor_arc_decrement_strong_count_FixturePreview(),
                          api.quor_arc_decrement_strong_count_FixturePreviewPtr()};
    }();
    return data;
}

FixturePreviewImpl::FixturePreviewImpl(const StaticData &counts,
                                       quintptr address,
                                       quint64 externalSize)
    : m_counts(counts)
    , m_address(address)
    , m_externalSize(externalSize)
{}

FixturePreviewImpl::~FixturePreviewImpl()
{
    // Runs only when dispose has not, and gives the count back through the finalizer variant,
    // which takes a pointer rather than an address.
    if (const quintptr address = m_address.exchange(0))
        m_counts.decrementFinalizer(reinterpret_cast<const void *>(address));
}

void FixturePreviewImpl::dispose()
{
    if (const quintptr address = m_address.exchange(0))
        m_counts.decrement(address);
}

quintptr FixturePreviewImpl::cstEncode() const
{
    const quintptr address = m_address.load();
    // After dispose the address is 0, so any later use fails here before the engine is called.
    if (address == 0) {
        throw HandleDisposedError(
            QStringLiteral("FixturePreview was used after it had been disposed"));
    }
    // The count is added before the address leaves, so the engine takes over a count of its own
    // while the handle keeps its one.
    m_counts.increment(address);
    return address;
}
