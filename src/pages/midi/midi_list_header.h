#pragma once

class QString;
class QWidget;

// The header row of the MIDI tab's two lists: the bold heading and, at the right end, an
// optional action. Both lists' headers have the same height, so their rows line up.
QWidget *midiListHeader(const QString &heading, QWidget *action = nullptr);
