#include "data/midi_extensions.h"

#include "l10n/app_localizations.h"
#include "quor/api/scene.h"

namespace MidiEventDisplay {

QString channelString(const MidiEvent &event)
{
    return QString::number(int(event.channel()) + 1);
}

} // namespace MidiEventDisplay

namespace MidiActionDisplay {

QFuture<QString> localString(const MidiAction &action, const QWidget *context)
{
    const QString prefix = AppLocalizations::of(context).scene(1) + u' ';
    return Scene::read(action.as<MidiAction_ActivateScene>().field0())
        .then([prefix](const Scene &scene) { return prefix + scene.name(); });
}

} // namespace MidiActionDisplay
