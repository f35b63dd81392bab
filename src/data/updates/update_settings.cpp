/*
 * Reads and writes the updater's three settings through a QSettings that each instance owns:
 * either the user's application settings or a given INI file. The getters turn stored text into
 * typed values: a trimmed endpoint address, decoded signing keys, or an optional skipped version.
 * The setters store plain strings and maps.
 */
#include "data/updates/update_settings.h"

#include "core/logging/logger.h"

#include <QSettings>
#include <QVariantMap>

#include <sodium.h>

UpdateSettings::UpdateSettings()
    : m_settings(std::make_unique<QSettings>(QStringLiteral("Kelvora"), QStringLiteral("Kelvora")))
{}

UpdateSettings::UpdateSettings(const QString &iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{}

// These are defaulted here, where QSettings is a complete type, because unique_ptr needs the full
// type to delete it.
UpdateSettings::UpdateSettings(UpdateSettings &&) noexcept = default;
UpdateSettings &UpdateSettings::operator=(UpdateSettings &&) noexcept = default;
UpdateSettings::~UpdateSettings() = default;

std::optional<QUrl> UpdateSettings::feedEndpoint() const
{
    const QString text = m_settings->value(feedEndpointKey).toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // In StrictMode, malformed text becomes an invalid URL instead of being repaired, and the
    // check below logs that.
    const QUrl endpoint(text, QUrl::StrictMode);
    if (!endpoint.isValid() || endpoint.isRelative()) {
        Logger::get(QStringLiteral("kelvora.updates"))
            .warning(QStringLiteral("The update-feed endpoint setting is not an address"));
    }
    return endpoint;
}

void UpdateSettings::setFeedEndpoint(const QUrl &endpoint)
{
    m_settings->setValue(feedEndpointKey, endpoint.toString());
}

QMap<QString, QByteArray> UpdateSettings::signingKeys() const
{
    QVariantMap configured = m_settings->value(signingKeysKey).toMap();
    // The built-in key is used only when the setting is absent. A stored empty map gives no keys,
    // and the default is not added to it.
    if (!m_settings->contains(signingKeysKey))
        configured = {{defaultKeyId, defaultPublicKey}};
    QMap<QString, QByteArray> keys;
    for (auto it = configured.cbegin(); it != configured.cend(); ++it) {
        // Any character that is not base64 makes the decode fail. Such an entry is skipped, as are
        // entries with an empty identifier and keys that are not crypto_sign_PUBLICKEYBYTES long.
        const auto decoded = QByteArray::fromBase64Encoding(it.value().toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (it.key().isEmpty() || !decoded || decoded.decoded.size() != crypto_sign_PUBLICKEYBYTES) {
            Logger::get(QStringLiteral("kelvora.updates"))
                .warning(QStringLiteral("Ignoring the release-signing key \"%1\": it is not a "
                                        "base64 Ed25519 public key")
                             .arg(it.key()));
            continue;
        }
        keys.insert(it.key(), decoded.decoded);
    }
    return keys;
}

void UpdateSettings::setSigningKeys(const QMap<QString, QString> &keys)
{
    QVariantMap map;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        map.insert(it.key(), it.value());
    m_settings->setValue(signingKeysKey, map);
}

std::optional<QString> UpdateSettings::skippedVersion() const
{
    const QString version = m_settings->value(skippedVersionKey).toString();
    if (version.isEmpty())
        return std::nullopt;
    return version;
}

void UpdateSettings::setSkippedVersion(const QString &version)
{
    m_settings->setValue(skippedVersionKey, version);
}
