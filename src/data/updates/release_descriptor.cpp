/*
 * Turns a signed descriptor envelope into a ReleaseDescriptor, throwing UpdateError at the first
 * check that fails. The envelope is parsed, its keyId is looked up among the trusted keys, and the
 * Ed25519 signature is checked over the payload's raw bytes; only then is the payload parsed and
 * compared with the expected package, channel and platform. The remaining fields are read through
 * helpers that each reject a wrong type with the key's name, and the archive and fresh-install
 * parts are checked for range and form.
 */
#include "data/updates/release_descriptor.h"

#include "data/updates/update_address.h"
#include "data/updates/update_error.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <sodium.h>

#include <cmath>

namespace {

[[noreturn]] void rejectDescriptor(const QString &reason)
{
    throw UpdateError(QStringLiteral("The release descriptor was rejected: %1").arg(reason));
}

QJsonObject parseObject(const QByteArray &text, const QString &what)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        rejectDescriptor(QStringLiteral("%1 is not a JSON object.").arg(what));
    return document.object();
}

// Absent, non-string and empty values all count as missing.
QString text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString() || value.toString().isEmpty())
        rejectDescriptor(QStringLiteral("\"%1\" is missing.").arg(key));
    return value.toString();
}

std::optional<QString> optionalText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        rejectDescriptor(QStringLiteral("\"%1\" is not a text.").arg(key));
    return value.toString();
}

// A required boolean: absence throws just as a wrong type does.
bool flag(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isBool())
        rejectDescriptor(QStringLiteral("\"%1\" is not true or false.").arg(key));
    return value.toBool();
}

std::optional<qint64> optionalInteger(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    constexpr double exactLimit = 9007199254740992.0;
    const double number = value.toDouble(-1);
    // The -1 fallback and the isDouble test both refuse non-numbers; beyond that, only whole
    // numbers from 0 to 2^53 pass, so 130 is kept while 130.5 or -1 throws.
    if (!value.isDouble() || std::trunc(number) != number || number < 0 || number > exactLimit)
        rejectDescriptor(QStringLiteral("\"%1\" is not a whole number.").arg(key));
    return static_cast<qint64>(number);
}

QVersionNumber parseVersion(const QString &text, const QString &key)
{
    // Plain dotted numbers only: the version also names files and is compared part by part.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\d{1,9}(\\.\\d{1,9}){0,3}")));
    if (!pattern.match(text).hasMatch())
        rejectDescriptor(QStringLiteral("\"%1\" is not a version.").arg(key));
    return QVersionNumber::fromString(text);
}

QByteArray base64(const QJsonObject &object, const QString &key)
{
    // The text is required and is decoded strictly, so any character outside base64 aborts the
    // decoding.
    const auto decoded = QByteArray::fromBase64Encoding(text(object, key).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        rejectDescriptor(QStringLiteral("\"%1\" is not base64.").arg(key));
    return decoded.decoded;
}

} // namespace

ReleaseDescriptor ReleaseDescriptor::verify(const QByteArray &envelopeText,
                                            const QMap<QString, QByteArray> &trustedKeys,
                                            const QUrl &descriptorAddress,
                                            const Expected &expected)
{
    // sodium_init must succeed before any signing call; a repeated call returns 1, which passes
    // this test.
    if (sodium_init() < 0)
        throw UpdateError(QStringLiteral("The signature library could not be initialised."));

    const QJsonObject envelope = parseObject(envelopeText, QStringLiteral("The descriptor"));
    ReleaseDescriptor release;
    release.m_keyId = text(envelope, QStringLiteral("keyId"));
    const auto key = trustedKeys.constFind(release.m_keyId);
    // A key of the wrong length counts as unknown, since the verify call reads exactly
    // crypto_sign_PUBLICKEYBYTES bytes from it.
    if (key == trustedKeys.cend() || key->size() != crypto_sign_PUBLICKEYBYTES)
        rejectDescriptor(QStringLiteral("it is signed with an unknown key."));
    release.m_payload = base64(envelope, QStringLiteral("payload"));
    release.m_signature = base64(envelope, QStringLiteral("signature"));
    // The length test comes first because crypto_sign_verify_detached reads exactly
    // crypto_sign_BYTES of signature; any result other than 0 means the payload was not signed
    // with that key.
    if (release.m_signature.size() != crypto_sign_BYTES
        || crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(
                                           release.m_signature.constData()),
                                       reinterpret_cast<const unsigned char *>(
                                           release.m_payload.constData()),
                                       static_cast<unsigned long long>(release.m_payload.size()),
                                       reinterpret_cast<const unsigned char *>(key->constData()))
               != 0) {
        rejectDescriptor(QStringLiteral("its signature is not valid."));
    }

    // Parsed only after the signature holds, so every field below is read from signed bytes.
    const QJsonObject payload = parseObject(release.m_payload, QStringLiteral("The release"));
    if (text(payload, QStringLiteral("packageId")) != expected.packageId)
        rejectDescriptor(QStringLiteral("it is for another application."));
    if (text(payload, QStringLiteral("channel")) != expected.channel)
        rejectDescriptor(QStringLiteral("it is for another update channel."));
    if (text(payload, QStringLiteral("platform")) != expected.platform)
        rejectDescriptor(QStringLiteral("it is for another platform."));

    release.m_versionText = text(payload, QStringLiteral("version"));
    release.m_version = parseVersion(release.m_versionText, QStringLiteral("version"));
    release.m_buildNumber = optionalInteger(payload, QStringLiteral("buildNumber"));
    release.m_minimumSupportedVersion
        = parseVersion(text(payload, QStringLiteral("minimumSupportedVersion")),
                       QStringLiteral("minimumSupportedVersion"));
    // Example: version 1.3.0 with a minimum of 1.4.0 is refused.
    if (release.m_minimumSupportedVersion > release.m_version)
        rejectDescriptor(QStringLiteral("its minimum supported version is above its own version."));
    release.m_mandatory = flag(payload, QStringLiteral("mandatory"));

    const QJsonValue archiveValue = payload.value(QStringLiteral("archive"));
    if (!archiveValue.isObject())
        rejectDescriptor(QStringLiteral("\"archive\" is missing."));
    const QJsonObject archive = archiveValue.toObject();
    // A relative url such as a bare file name resolves to that name in the descriptor's folder; an
    // absolute url is kept as it is.
    release.m_archiveAddress = descriptorAddress.resolved(
        QUrl(text(archive, QStringLiteral("url")), QUrl::StrictMode));
    if (!isAllowedUpdateAddress(release.m_archiveAddress))
        rejectDescriptor(QStringLiteral("its archive lies at an address the updater may not use."));
    const std::optional<qint64> size = optionalInteger(archive, QStringLiteral("size"));
    // The size must be given and must lie from 1 byte to maxArchiveSize, which is 4 GiB.
    if (!size || *size < 1 || *size > maxArchiveSize)
        rejectDescriptor(QStringLiteral("its archive size is missing or out of range."));
    release.m_archiveSize = *size;
    static const QRegularExpression sha256Pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-fA-F]{64}")));
    release.m_archiveSha256 = text(archive, QStringLiteral("sha256"));
    if (!sha256Pattern.match(release.m_archiveSha256).hasMatch())
        rejectDescriptor(QStringLiteral("its archive checksum is not a SHA-256."));
    // Lower-cased after the format check, so upper- and lower-case hexadecimal input give the same
    // stored value.
    release.m_archiveSha256 = release.m_archiveSha256.toLower();

    const QJsonValue freshValue = payload.value(QStringLiteral("freshInstall"));
    // An absent or null freshInstall keeps the defaults: not required, no address and no message.
    if (!freshValue.isUndefined() && !freshValue.isNull()) {
        if (!freshValue.isObject())
            rejectDescriptor(QStringLiteral("\"freshInstall\" is not an object."));
        const QJsonObject fresh = freshValue.toObject();
        // Inside the object, required must be a boolean, while url and message may be absent or
        // null.
        release.m_freshInstallRequired = flag(fresh, QStringLiteral("required"));
        if (const auto address = optionalText(fresh, QStringLiteral("url")))
            release.m_freshInstallAddress = QUrl(*address, QUrl::StrictMode);
        release.m_freshInstallMessage = optionalText(fresh, QStringLiteral("message"));
        // A message of only white space counts as none; the length limit then applies to the
        // untrimmed text, counted in UTF-16 units.
        if (release.m_freshInstallMessage && release.m_freshInstallMessage->trimmed().isEmpty())
            release.m_freshInstallMessage.reset();
        if (release.m_freshInstallMessage
            && release.m_freshInstallMessage->size() > maxMessageLength) {
            rejectDescriptor(QStringLiteral("its fresh-install message is too long."));
        }
    }
    return release;
}
