#pragma once

#include "quor/api/effect.h"
#include "quor/api/effect_color.h"
#include "quor/api/effect_mix.h"
#include "quor/api/fixture_preview.h"
#include "quor/stream.h"

#include <QFuture>

#include <memory>

// A live preview: an engine object that runs an effect or an effect mix on a simulated strip of
// lights and streams the colours back, frame by frame. It is held by reference, not by value:
// the engine keeps it while the user interface or one of the engine's operations holds a count.
//
// Every operation but dispose raises HandleDisposedError at the call once the handle is
// disposed, before anything reaches the engine.
class FixturePreview
{
public:
    virtual ~FixturePreview() = default;

    // A new preview whose strip has `numLights` lights.
    static QFuture<std::shared_ptr<FixturePreview>> create(quint32 numLights);

    // Fails with EffectError when the effect cannot run, for example when it does not compile.
    virtual QFuture<void> runEffect(const Effect &effect) const = 0;
    virtual QFuture<void> runEffectMix(const EffectMix &effectMix) const = 0;
    virtual QFuture<void> setColorScheme(const EffectColorScheme &colorScheme) const = 0;
    // The frames the engine renders, from now until the preview is deleted.
    virtual quor::Stream<LightData> stream() const = 0;
    // Asks the engine to end the preview; the user interface's count stays until dispose.
    virtual QFuture<void> delete_() const = 0;

    // Drops the user interface's count at once; does nothing when already disposed.
    virtual void dispose() = 0;
    virtual bool isDisposed() const = 0;

    // The address to pass to an operation, carrying one new count that the engine takes over.
    virtual quintptr cstEncode() const = 0;
};
