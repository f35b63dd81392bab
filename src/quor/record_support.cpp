/*
 * Builds the text forms of engine records: floating-point numbers, UTC times in microseconds, and
 * the "Type(field: value, ...)" layout that joins fields formatted elsewhere.
 */
#include "quor/record_support.h"

#include <QDateTime>
#include <QLocale>

namespace quor::record {

QString doubleText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Uses the shortest digits that read back as the same value. For example, 3.0 prints as "3"
    // and then gets ".0" appended, while 1e+20 keeps its exponent.
    QString s = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Integral doubles keep a fractional part so they read as floating-point values.
    if (!s.contains(u'.') && !s.contains(u'e'))
        s += QStringLiteral(".0");
    return s;
}

QString timeText(UtcTime value)
{
    const qint64 micros = value.time_since_epoch().count();
    // Floor division without multiplying back, which could overflow near the limits.
    qint64 millis = micros / 1000;
    qint64 rest = micros % 1000;
    // For example, -1500 microseconds gives millis -1 and rest -500, which adjust to -2 and 500,
    // so the text shows the previous second and ends in ".998500Z".
    if (rest < 0) {
        --millis;
        rest += 1000;
    }
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
           + QStringLiteral("%1Z").arg(rest, 3, 10, QLatin1Char('0'));
}

QString recordText(const char *typeName,
                   std::initializer_list<std::pair<const char *, QString>> fields)
{
    // For example, "Point" with fields x and y gives "Point(x: 1, y: 2)".
    QString out = QString::fromLatin1(typeName) + u'(';
    bool first = true;
    for (const auto &[name, value] : fields) {
        if (!first)
            out += QStringLiteral(", ");
        first = false;
        out += QString::fromLatin1(name) + QStringLiteral(": ") + value;
    }
    return out + u')';
}

} // namespace quor::record
