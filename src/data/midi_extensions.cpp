/*
 * Formats MIDI values for display: channels count from 1, and a scene activation resolves the
 * scene's name in a coroutine returned as a QFuture.
 */
#include "data/midi_extensions.h"

#include "core/future_of_task.h"
#include "core/future_result.h"
#include "l10n/app_localizations.h"
#include "quor/api/scene.h"

namespace MidiEventDisplay {

QString channelString(const MidiEvent &event)
{
    // A stored channel 0 shows as "1", channel 15 as "16".
    return QString::number(int(event.channel()) + 1);
}

} // namespace MidiEventDisplay

namespace MidiActionDisplay {

namespace {

// The prefix is taken by value, so the coroutine frame keeps its own copy after localString()
// returns.
QCoro::Task<QString> sceneNamed(QString prefix, qint64 sceneId)
{
    const Scene scene = co_await resultOf(Scene::read(sceneId));
    co_return prefix + scene.name();
}

} // namespace

QFuture<QString> localString(const MidiAction &action, const QWidget *context)
{
    const QString prefix = AppLocalizations::of(context).scene(1) + u' ';
    return futureOf(sceneNamed(prefix, action.as<MidiAction_ActivateScene>().field0()));
}

} // namespace MidiActionDisplay
