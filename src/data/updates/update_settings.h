#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QSettings;

// The updater's settings: the update-feed endpoint, the release-signing public keys by key
// identifier, and the version the user chose to skip. Kept in the application's QSettings
// (organisation "Kelvora"), so that a deployment can point the updater at its own feed and keys.
class UpdateSettings final
{
public:
    static inline const QString feedEndpointKey = QStringLiteral("updates/feedEndpoint");
    static inline const QString signingKeysKey = QStringLiteral("updates/signingKeys");
    static inline const QString skippedVersionKey = QStringLiteral("updates/skippedVersion");

    // The public key that verifies Kelvora's releases until the setting names others.
    static inline const QString defaultKeyId = QStringLiteral("kelvora-release-1");
    static inline const QString defaultPublicKey = QStringLiteral(
        "HgZCFxku79QaOutmEWDREqR7YlzEFY68o4VIxFYfxE4=");

    // The user's settings.
    UpdateSettings();
    // Settings in an INI file of their own.
    explicit UpdateSettings(const QString &iniPath);
    UpdateSettings(UpdateSettings &&) noexcept;
    UpdateSettings &operator=(UpdateSettings &&) noexcept;
    ~UpdateSettings();

    // None when no endpoint is configured. A setting that is not an address is logged and given
    // as it is, for the check to refuse: a mistyped endpoint is a mistake to mend, not no feed.
    std::optional<QUrl> feedEndpoint() const;
    void setFeedEndpoint(const QUrl &endpoint);

    // Key identifier to 32-byte Ed25519 public key. Entries that are not base64 of 32 bytes are
    // left out and logged.
    QMap<QString, QByteArray> signingKeys() const;
    // Key identifier to base64 public key.
    void setSigningKeys(const QMap<QString, QString> &keys);

    std::optional<QString> skippedVersion() const;
    void setSkippedVersion(const QString &version);

private:
    std::unique_ptr<QSettings> m_settings;
};
