/*
 * Parses the unsigned feed into a map from channel name to an absolute descriptor address,
 * checking every address as it is read. descriptorAddress() then looks a channel up in that map.
 */
#include "data/updates/update_feed.h"

#include "data/updates/update_address.h"
#include "data/updates/update_error.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

UpdateFeed UpdateFeed::parse(const QByteArray &text, const QUrl &feedAddress)
{
    const auto malformed = [] {
        return UpdateError(QStringLiteral("The update feed is malformed."));
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    // The top level must be an object; an array or broken JSON is rejected.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw malformed();
    const QJsonValue channels = document.object().value(QStringLiteral("channels"));
    if (!channels.isObject())
        throw malformed();

    UpdateFeed feed;
    const QJsonObject channelObject = channels.toObject();
    // Every channel is checked, so one bad entry rejects the whole feed, including the channels
    // nobody asked for.
    for (auto it = channelObject.begin(); it != channelObject.end(); ++it) {
        // An entry that is no object yields an empty object, whose missing "descriptor" then
        // counts as malformed.
        const QJsonValue descriptor = it.value().toObject().value(QStringLiteral("descriptor"));
        if (!descriptor.isString() || descriptor.toString().isEmpty())
            throw malformed();
        const QUrl address = feedAddress.resolved(QUrl(descriptor.toString(), QUrl::StrictMode));
        // The descriptor is held to the same rule as the feed: https anywhere, plain http only on
        // this machine.
        if (!isAllowedUpdateAddress(address)) {
            throw UpdateError(
                QStringLiteral("The update feed names a release descriptor at an address the "
                               "updater may not use."));
        }
        feed.m_descriptors.insert(it.key(), address);
    }
    return feed;
}

std::optional<QUrl> UpdateFeed::descriptorAddress(const QString &channel) const
{
    // The match is exact and case-sensitive.
    const auto it = m_descriptors.constFind(channel);
    if (it == m_descriptors.cend())
        return std::nullopt;
    return *it;
}
