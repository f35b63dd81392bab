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

namespace {

// An address found in a text, named as redactedAddress() names it (so as the failure texts that
// are shown name it), with "/…" where something after the host was left out. What cannot be read
// as an address is not named at all.
QString redactedInText(const QString &found)
{
    const QUrl address(found, QUrl::TolerantMode);
    if (!address.isValid())
        return QStringLiteral("(address)");
    const QString redacted = redactedAddress(address);
    if (address.host().isEmpty()
        || redacted == address.adjusted(QUrl::StripTrailingSlash).toString()) {
        return redacted;
    }
    return redacted + QStringLiteral("/…");
}

} // namespace

QString redactAddresses(const QString &text)
{
    // Punctuation that ends the address's sentence is no part of it.
    static const QRegularExpression addressPattern(
        QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://[^\\s\"'<>]*[^\\s\"'<>.,;:!?)\\]}]"));
    QString result;
    qsizetype last = 0;
    QRegularExpressionMatchIterator matches = addressPattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += redactedInText(match.captured());
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}
