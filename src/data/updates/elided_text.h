#pragma once

#include <QString>
#include <QStringView>

// The text as a message shows it: one longer than maxShownLength keeps its start and its end
// around "…", which say most of a long path or address, and the message stays readable.
inline constexpr qsizetype maxShownLength = 120;

QString elidedInTheMiddle(QStringView text);
