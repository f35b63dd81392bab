#include "data/updates/update_address.h"
#include "data/updates/update_error.h"
#include "data/updates/update_feed.h"
#include "fuzz_application.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

// Reads the input as the update feed a server sent. A feed is either refused with UpdateError or
// names, for every channel it lists, an address the updater may fetch.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const QUrl feedAddress(
        QStringLiteral("https://updates.kelvora.invalid/linux/app-archive.json"));
    try {
        const UpdateFeed feed = UpdateFeed::parse(text, feedAddress);
        const QJsonObject channels
            = QJsonDocument::fromJson(text).object().value(QStringLiteral("channels")).toObject();
        for (const QString &channel : channels.keys()) {
            const std::optional<QUrl> address = feed.descriptorAddress(channel);
            if (!address)
                fuzz::fail("a channel of the feed has no descriptor address");
            if (!isAllowedUpdateAddress(*address))
                fuzz::fail("the feed names an address the updater may not use");
            (void)redactedAddress(*address);
        }
    } catch (const UpdateError &) {}
    (void)redactAddresses(QString::fromUtf8(text));
    return 0;
}
