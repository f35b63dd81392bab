#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

// The update feed "app-archive.json": for each channel, the address of its current release
// descriptor, relative to the feed or absolute:
//     {"channels": {"stable": {"descriptor": "stable/release.json"}}}
// The feed itself is not signed: it only says where to look, and every decision is taken from the
// signed descriptor.
class UpdateFeed final
{
public:
    static inline const QString fileName = QStringLiteral("app-archive.json");

    // Throws UpdateError when the text is not a feed or names an address the updater may not use.
    static UpdateFeed parse(const QByteArray &text, const QUrl &feedAddress);

    // None when the feed has no release for the channel.
    std::optional<QUrl> descriptorAddress(const QString &channel) const;

private:
    QMap<QString, QUrl> m_descriptors;
};
