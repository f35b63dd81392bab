#include "data/updates/elided_text.h"

QString elidedInTheMiddle(QStringView text)
{
    if (text.size() <= maxShownLength)
        return text.toString();
    const qsizetype kept = maxShownLength - 1;
    QStringView start = text.left(kept - kept / 2);
    QStringView end = text.right(kept / 2);
    // Never half a character: a cut through a surrogate pair drops that half.
    if (start.back().isHighSurrogate())
        start.chop(1);
    if (end.front().isLowSurrogate())
        end = end.mid(1);
    QString shown = start.toString();
    shown += u'…';
    shown += end;
    return shown;
}
