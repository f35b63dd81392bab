#pragma once

#include "quor/fixture_preview.h"

#include <atomic>
#include <functional>

// The handle of one engine preview. It owns one count of the engine object from the reply that
// made it until dispose(); dropped without dispose, its destructor gives the count back through
// the engine's decrement function, as a finalizer would.
class FixturePreviewImpl final : public FixturePreview
{
public:
    // Takes over the count that a reply [address, external size] carries. Fails with the bridge's
    // not-initialised error before QuorLib::init().
    static std::shared_ptr<FixturePreview> fromWire(quintptr address, quint64 externalSize);

    ~FixturePreviewImpl() override;
    FixturePreviewImpl(const FixturePreviewImpl &) = delete;
    FixturePreviewImpl &operator=(const FixturePreviewImpl &) = delete;

    QFuture<void> runEffect(const Effect &effect) const override;
    QFuture<void> runEffectMix(const EffectMix &effectMix) const override;
    QFuture<void> setColorScheme(const EffectColorScheme &colorScheme) const override;
    quor::Stream<LightData> stream() const override;
    QFuture<void> delete_() const override;

    void dispose() override;
    bool isDisposed() const override { return m_address.load() == 0; }
    quintptr cstEncode() const override;

    // The engine object's address while the handle holds its count, 0 once disposed.
    quintptr address() const { return m_address.load(); }
    // The native memory that the engine object keeps alive, as the engine reported it.
    quint64 externalSize() const { return m_externalSize; }

private:
    // The count functions, taken from the API object the first time a handle is made.
    struct StaticData
    {
        std::function<void(quintptr)> increment;
        std::function<void(quintptr)> decrement;
        void (*decrementFinalizer)(const void *);
    };
    static const StaticData &staticData();

    FixturePreviewImpl(const StaticData &counts, quintptr address, quint64 externalSize);

    const StaticData &m_counts;
    // 0 once disposed: the engine never hands out a null address.
    std::atomic<quintptr> m_address;
    const quint64 m_externalSize;
};
