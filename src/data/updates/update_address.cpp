#include "data/updates/update_address.h"

#include "data/updates/elided_text.h"

#include <QHostAddress>
#include <QRegularExpression>

bool isAllowedUpdateAddress(const QUrl &address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QStringLiteral("https"))
        return true;
    if (scheme != QStringLiteral("http"))
        return false;
    const QString host = address.host();
    return host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0
           || QHostAddress(host).isLoopback();
}

QString redactedAddress(const QUrl &address)
{
    if (!address.isValid() || address.isEmpty())
        return QStringLiteral("(none)");
    if (address.host().isEmpty()) {
        return elidedInTheMiddle(
            address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
                .toString());
    }
    return address
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString();
}

QString redactAddresses(const QString &text)
{
    static const QRegularExpression addressPattern(
        QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://[^\\s\"'<>]+"));
    QString result;
    qsizetype last = 0;
    QRegularExpressionMatchIterator matches = addressPattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(text).mid(last, match.capturedStart() - last);
        const QUrl url(match.captured(), QUrl::TolerantMode);
        result += url.isValid() && !url.host().isEmpty()
                      ? redactedAddress(url) + QStringLiteral("/…")
                      : QStringLiteral("(address)");
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}
