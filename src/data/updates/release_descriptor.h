#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <optional>

// One release, as its publisher signed it. The descriptor file is an envelope around the signed
// bytes:
//     {"keyId": "...", "payload": "<base64 of the release JSON>", "signature": "<base64>"}
// where the signature is Ed25519 over exactly the payload's bytes, made with the key that keyId
// names. Nothing outside the payload is read, so every field here is signed:
//     {"packageId": "com.kelvora.app", "channel": "stable", "platform": "linux-x86_64",
//      "version": "1.3.0", "buildNumber": 130, "minimumSupportedVersion": "1.0.0",
//      "mandatory": false,
//      "archive": {"url": "kelvora-1.3.0.tar.xz", "size": 123, "sha256": "<hex>"},
//      "freshInstall": {"required": false, "url": "https://...", "message": "..."}}
// "buildNumber" and "freshInstall" may be left out, as may the fresh install's url and message.
class ReleaseDescriptor final
{
public:
    struct Expected
    {
        QString packageId;
        QString channel;
        QString platform;
    };

    // Largest archive a release may name.
    static constexpr qint64 maxArchiveSize = qint64(4) << 30;
    // Longest fresh-install message shown.
    static constexpr qsizetype maxMessageLength = 1000;

    // Checks the signature with the trusted key that the envelope names, then reads and checks
    // the payload against what this installation expects. Throws UpdateError.
    static ReleaseDescriptor verify(const QByteArray &envelope,
                                    const QMap<QString, QByteArray> &trustedKeys,
                                    const QUrl &descriptorAddress,
                                    const Expected &expected);

    const QString &keyId() const { return m_keyId; }
    // The signed bytes and their signature, kept as the stage's provenance.
    const QByteArray &payload() const { return m_payload; }
    const QByteArray &signature() const { return m_signature; }

    const QString &version() const { return m_versionText; }
    const QVersionNumber &versionNumber() const { return m_version; }
    const std::optional<qint64> &buildNumber() const { return m_buildNumber; }
    const QVersionNumber &minimumSupportedVersion() const { return m_minimumSupportedVersion; }
    bool isMandatory() const { return m_mandatory; }
    // Resolved against the descriptor's address.
    const QUrl &archiveAddress() const { return m_archiveAddress; }
    qint64 archiveSize() const { return m_archiveSize; }
    // Lower-case hexadecimal.
    const QString &archiveSha256() const { return m_archiveSha256; }
    bool freshInstallRequired() const { return m_freshInstallRequired; }
    const std::optional<QUrl> &freshInstallAddress() const { return m_freshInstallAddress; }
    const std::optional<QString> &freshInstallMessage() const { return m_freshInstallMessage; }

private:
    ReleaseDescriptor() = default;

    QString m_keyId;
    QByteArray m_payload;
    QByteArray m_signature;
    QString m_versionText;
    QVersionNumber m_version;
    std::optional<qint64> m_buildNumber;
    QVersionNumber m_minimumSupportedVersion;
    bool m_mandatory = false;
    QUrl m_archiveAddress;
    qint64 m_archiveSize = 0;
    QString m_archiveSha256;
    bool m_freshInstallRequired = false;
    std::optional<QUrl> m_freshInstallAddress;
    std::optional<QString> m_freshInstallMessage;
};
