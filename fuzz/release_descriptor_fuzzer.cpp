/*
 * Each input goes through ReleaseDescriptor::verify with one fixed feed address, one expected
 * application, channel and platform, and a key map holding only the fixed public key under
 * "fuzz-key". A descriptor that verify returns goes to checkPromises, which aborts through
 * fuzz::fail at the first broken bound. UpdateError is caught as an ordinary refusal, so only
 * other exceptions, crashes and failed checks show up as findings.
 */
#include "data/updates/release_descriptor.h"
#include "data/updates/update_address.h"
#include "data/updates/update_error.h"
#include "fuzz_application.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sodium.h>

#include <array>
#include <cstddef>
#include <cstdint>

// Reads the input as a release descriptor. An input whose first byte is odd is the release JSON
// itself, signed here with a trusted key so that the fuzzer reaches the payload's checks; an even
// one is the whole envelope as a server sent it. A descriptor is either refused with UpdateError
// or keeps every promise the updater relies on.

namespace {

// The envelope's keyId must match the key map's entry, or verify would refuse every signed input
// before it reaches the payload.
const QString keyId = QStringLiteral("fuzz-key");

struct SigningKey
{
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
};

const SigningKey &signingKey()
{
    // Made once per process; the fixed seed gives the same pair on every run, so a saved input is
    // signed the same way when it is replayed.
    static const SigningKey key = [] {
        // sodium_init returns a negative value only on failure; 1 means it was already
        // initialised.
        if (sodium_init() < 0)
            fuzz::fail("the signature library could not be initialised");
        SigningKey made;
        std::array<unsigned char, crypto_sign_SEEDBYTES> seed{};
        seed.fill(7);
        crypto_sign_seed_keypair(made.publicKey.data(), made.secretKey.data(), seed.data());
        return made;
    }();
    return key;
}

// Signs exactly the raw payload bytes, then stores the payload and the detached signature as
// base64 strings in a compact JSON object.
QByteArray envelopeAround(const QByteArray &payload)
{
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    crypto_sign_detached(signature.data(),
                         nullptr,
                         reinterpret_cast<const unsigned char *>(payload.constData()),
                         static_cast<unsigned long long>(payload.size()),
                         signingKey().secretKey.data());
    const QJsonObject envelope{
        {QStringLiteral("keyId"), keyId},
        {QStringLiteral("payload"), QString::fromLatin1(payload.toBase64())},
        {QStringLiteral("signature"),
         QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(signature.data()),
                                        qsizetype(signature.size()))
                                 .toBase64())},
    };
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

void checkPromises(const ReleaseDescriptor &release)
{
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    if (release.versionNumber().isNull() || release.minimumSupportedVersion().isNull())
        fuzz::fail("an accepted release has no version");
    if (release.minimumSupportedVersion() > release.versionNumber())
        fuzz::fail("the minimum supported version lies above the release");
    if (!isAllowedUpdateAddress(release.archiveAddress()))
        fuzz::fail("the archive lies at an address the updater may not use");
    // The bounds are inclusive, so the size must be from 1 to maxArchiveSize; a zero-byte archive
    // fails.
    if (release.archiveSize() < 1 || release.archiveSize() > ReleaseDescriptor::maxArchiveSize)
        fuzz::fail("the archive size is out of range");
    // The pattern is anchored, so only exactly 64 lower-case hex digits pass; an upper-case digest
    // fails.
    if (!sha256.match(release.archiveSha256()).hasMatch())
        fuzz::fail("the archive checksum is not lower-case SHA-256");
    // An absent message passes; one that is present needs a non-blank character and at most
    // maxMessageLength QString units.
    if (const auto &message = release.freshInstallMessage(); message
        && (message->trimmed().isEmpty() || message->size() > ReleaseDescriptor::maxMessageLength))
        fuzz::fail("the fresh-install message is empty or too long");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    // An empty input has no selector byte, so reading data[0] is avoided.
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // For example, a first byte of 0x03 is odd, so the rest is signed and wrapped; with 0x02 the
    // rest is used unchanged as the envelope.
    const QByteArray envelope = (data[0] & 1) != 0 ? envelopeAround(rest) : rest;
    const SigningKey &key = signingKey();
    const QMap<QString, QByteArray> trustedKeys{
        {keyId,
         QByteArray(reinterpret_cast<const char *>(key.publicKey.data()),
                    qsizetype(key.publicKey.size()))}};
    const QUrl address(QStringLiteral("https://updates.kelvora.invalid/linux/stable/release.json"));
    const ReleaseDescriptor::Expected expected{QStringLiteral("com.kelvora.app"),
                                               QStringLiteral("stable"),
                                               QStringLiteral("linux-x86_64")};
    try {
        // The returned temporary lives until the end of the full expression, so the reference that
        // checkPromises takes stays valid.
        checkPromises(ReleaseDescriptor::verify(envelope, trustedKeys, address, expected));
    } catch (const UpdateError &) {}
    return 0;
}
