#pragma once

#include "quor/api/midi.h"

#include <QFuture>
#include <QString>

class QWidget;

// How MIDI values are shown.

namespace MidiEventDisplay {

// The event's channel counted from 1, as players number channels.
QString channelString(const MidiEvent &event);

} // namespace MidiEventDisplay

namespace MidiActionDisplay {

// "Scene " followed by the bound scene's name, or "Scène " followed by it when the context's
// message set is the French one. The language is taken when called; the scene is read with
// Scene::read, whose failure the future carries.
QFuture<QString> localString(const MidiAction &action, const QWidget *context = nullptr);

} // namespace MidiActionDisplay
