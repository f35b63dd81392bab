/*
 * Tests ReleaseDescriptor::verify, which takes a signed JSON envelope, the accepted key ids with
 * their public keys, the descriptor's own address, and the expected package id, channel and
 * platform, and either returns the parsed release or throws UpdateError. Envelopes come from a
 * SigningKey generated fresh for each test, so every check runs against a real Ed25519 signature.
 * The tests cover reading each signed field, ignoring fields outside the signed payload, and the
 * rejection messages for bad signatures, mismatched identity, malformed values and values carrying
 * stray line breaks.
 */
#include "data/updates/release_descriptor.h"
#include "data/updates/update_error.h"
#include "release_fixture.h"

#include <QJsonDocument>

#include <gtest/gtest.h>


namespace {

// Relative archive URLs resolve against this address: "../archives/..." climbs from the stable
// folder to an archives folder on the same host, as ReadsEverySignedField expects.
const QUrl descriptorAddress(QStringLiteral("https://updates.example.com/stable/release.json"));

class ReleaseDescriptorTest : public ::testing::Test
{
protected:
    // Accepts only m_key's id with its public key; the expected package id, channel and platform
    // equal releasePayload's fixed values, so an unchanged payload passes.
    ReleaseDescriptor verify(const QByteArray &envelope) const
    {
        return ReleaseDescriptor::verify(envelope,
                                         {{m_key.id, m_key.publicKey}},
                                         descriptorAddress,
                                         {QStringLiteral("com.kelvora.app"),
                                          QStringLiteral("stable"),
                                          QStringLiteral("linux-x86_64")});
    }

    // Why the descriptor was rejected, or empty when it was accepted.
    QString rejection(const QByteArray &envelope) const
    {
        // Only UpdateError is caught, so any other exception fails the test instead of counting as
        // a rejection.
        try {
            verify(envelope);
        } catch (const UpdateError &error) {
            return error.message();
        }
        return {};
    }

    // Uses mandatory true and minimum 1.1.0 rather than releasePayload's defaults (false, 0.1.0),
    // so the assertions can tell signed values from defaults.
    QJsonObject payload() const
    {
        return releasePayload(QStringLiteral("1.3.0"),
                              QStringLiteral("../archives/kelvora-1.3.0.tar.gz"),
                              m_archive,
                              QStringLiteral("1.1.0"),
                              true);
    }

    // Its size and SHA-256 go into the payload and are compared against archiveSize() and
    // archiveSha256().
    QByteArray m_archive = QByteArrayLiteral("archive bytes");
    SigningKey m_key = SigningKey::generate(QStringLiteral("release-key"));
};

TEST_F(ReleaseDescriptorTest, ReadsEverySignedField)
{
    QJsonObject fields = payload();
    fields.insert(QStringLiteral("freshInstall"),
                  QJsonObject{{QStringLiteral("required"), true},
                              {QStringLiteral("url"), QStringLiteral("https://kelvora.example/get")},
                              {QStringLiteral("message"), QStringLiteral("<b>Reinstall</b>")}});
    const ReleaseDescriptor release = verify(m_key.envelope(fields));

    EXPECT_EQ(release.keyId(), m_key.id);
    EXPECT_EQ(release.version(), QStringLiteral("1.3.0"));
    EXPECT_EQ(release.versionNumber(), QVersionNumber(1, 3, 0));
    // 42 is the build number that releasePayload always writes.
    EXPECT_EQ(release.buildNumber(), 42);
    EXPECT_EQ(release.minimumSupportedVersion(), QVersionNumber(1, 1, 0));
    EXPECT_TRUE(release.isMandatory());
    EXPECT_EQ(release.archiveAddress(),
              QUrl(QStringLiteral("https://updates.example.com/archives/kelvora-1.3.0.tar.gz")));
    EXPECT_EQ(release.archiveSize(), m_archive.size());
    EXPECT_EQ(release.archiveSha256(), sha256Hex(m_archive));
    EXPECT_TRUE(release.freshInstallRequired());
    EXPECT_EQ(release.freshInstallAddress(), QUrl(QStringLiteral("https://kelvora.example/get")));
    EXPECT_EQ(release.freshInstallMessage(), QStringLiteral("<b>Reinstall</b>"));
}

// Only the base64 payload is covered by the signature, so top-level keys added beside keyId,
// payload and signature must not reach the descriptor: the version stays 1.3.0 and the release
// stays mandatory.
TEST_F(ReleaseDescriptorTest, FieldsOutsideTheSignedPayloadAreIgnored)
{
    QJsonObject envelope = QJsonDocument::fromJson(m_key.envelope(payload())).object();
    envelope.insert(QStringLiteral("version"), QStringLiteral("9.9.9"));
    envelope.insert(QStringLiteral("mandatory"), false);
    const ReleaseDescriptor release = verify(QJsonDocument(envelope).toJson());
    EXPECT_EQ(release.version(), QStringLiteral("1.3.0"));
    EXPECT_TRUE(release.isMandatory());
}

TEST_F(ReleaseDescriptorTest, RejectsWhatTheKeyDidNotSignOrTheInstallDoesNotExpect)
{
    // Same id as m_key but a different key pair, so its signature fails against m_key's public
    // key; the unknown key's id is not in the accepted list at all.
    const SigningKey stranger = SigningKey::generate(QStringLiteral("release-key"));
    const SigningKey unknown = SigningKey::generate(QStringLiteral("other-key"));
    const auto withField = [this](const QString &key, const QJsonValue &value) {
        QJsonObject fields = payload();
        fields.insert(key, value);
        return m_key.envelope(fields);
    };
    // Keeps m_key's original signature but swaps in re-encoded payload bytes with mandatory
    // flipped. The replace finds its text because SigningKey::envelope encodes the payload in the
    // same compact form used here.
    const auto tampered = [this] {
        QJsonObject envelope = QJsonDocument::fromJson(m_key.envelope(payload())).object();
        QByteArray signedBytes = QJsonDocument(payload()).toJson(QJsonDocument::Compact);
        signedBytes.replace("\"mandatory\":true", "\"mandatory\":false");
        envelope.insert(QStringLiteral("payload"), QString::fromLatin1(signedBytes.toBase64()));
        return QJsonDocument(envelope).toJson();
    };
    const auto withArchive = [this](const QString &key, const QJsonValue &value) {
        QJsonObject fields = payload();
        QJsonObject archive = fields.value(QStringLiteral("archive")).toObject();
        archive.insert(key, value);
        fields.insert(QStringLiteral("archive"), archive);
        return m_key.envelope(fields);
    };

    // Each case breaks exactly one thing; every case must be rejected with the shared message
    // prefix.
    const std::pair<const char *, QByteArray> cases[] = {
        {"a tampered field", tampered()},
        {"another key under the trusted id", stranger.envelope(payload())},
        {"an unknown key id", unknown.envelope(payload())},
        {"not JSON", "{"},
        {"another application", withField(QStringLiteral("packageId"), QStringLiteral("com.other"))},
        {"another channel", withField(QStringLiteral("channel"), QStringLiteral("beta"))},
        {"another platform", withField(QStringLiteral("platform"), QStringLiteral("macos"))},
        {"a version that is no version",
         withField(QStringLiteral("version"), QStringLiteral("../1"))},
        {"a minimum above the version",
         withField(QStringLiteral("minimumSupportedVersion"), QStringLiteral("2.0"))},
        {"a mandatory flag that is text",
         withField(QStringLiteral("mandatory"), QStringLiteral("yes"))},
        {"an archive on file://",
         withArchive(QStringLiteral("url"), QStringLiteral("file:///etc/passwd"))},
        {"an archive over http elsewhere",
         withArchive(QStringLiteral("url"), QStringLiteral("http://mirror.example/a.tar"))},
        {"an archive without size", withArchive(QStringLiteral("size"), 0)},
        {"a checksum that is no SHA-256",
         withArchive(QStringLiteral("sha256"), QStringLiteral("abc"))},
    };
    for (const auto &[what, envelope] : cases) {
        SCOPED_TRACE(what);
        // rejection runs a second time only to print the full message when the prefix check fails.
        EXPECT_TRUE(
            rejection(envelope).startsWith(QStringLiteral("The release descriptor was rejected")))
            << rejection(envelope).toStdString();
    }
    // Both signature failures also have exact messages, so an unknown id and a bad signature stay
    // distinguishable.
    EXPECT_EQ(rejection(unknown.envelope(payload())),
              QStringLiteral(
                  "The release descriptor was rejected: it is signed with an unknown key."));
    EXPECT_EQ(rejection(tampered()),
              QStringLiteral("The release descriptor was rejected: its signature is not valid."));
}

// A signed text must be the value whole: a trailing line break once passed the checks and then
// named files and went into comparisons.
TEST_F(ReleaseDescriptorTest, VersionsAndChecksumsMustBeTheWholeText)
{
    const auto withField = [this](const QString &key, const QJsonValue &value) {
        QJsonObject fields = payload();
        fields.insert(key, value);
        return m_key.envelope(fields);
    };
    const auto withChecksum = [this](const QString &checksum) {
        QJsonObject fields = payload();
        QJsonObject archive = fields.value(QStringLiteral("archive")).toObject();
        archive.insert(QStringLiteral("sha256"), checksum);
        fields.insert(QStringLiteral("archive"), archive);
        return m_key.envelope(fields);
    };
    // A valid checksum, so these cases differ from the accepted one only by the added line breaks.
    const QString checksum = sha256Hex(m_archive);
    const struct
    {
        const char *what;
        QByteArray envelope;
        QString reason;
    } cases[] = {
        {"a version ending in a line break",
         withField(QStringLiteral("version"), QStringLiteral("1.3.0\n")),
         QStringLiteral("\"version\" is not a version.")},
        {"a version ending in a carriage return and line break",
         withField(QStringLiteral("version"), QStringLiteral("1.3.0\r\n")),
         QStringLiteral("\"version\" is not a version.")},
        {"a version starting with a line break",
         withField(QStringLiteral("version"), QStringLiteral("\n1.3.0")),
         QStringLiteral("\"version\" is not a version.")},
        {"a minimum version ending in a line break",
         withField(QStringLiteral("minimumSupportedVersion"), QStringLiteral("1.1.0\n")),
         QStringLiteral("\"minimumSupportedVersion\" is not a version.")},
        {"a checksum ending in a line break",
         withChecksum(checksum + u'\n'),
         QStringLiteral("its archive checksum is not a SHA-256.")},
        {"two checksums on two lines",
         withChecksum(checksum + u'\n' + checksum),
         QStringLiteral("its archive checksum is not a SHA-256.")},
    };
    // Each case expects the shared prefix followed by its own reason.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rejection(c.envelope),
                  QStringLiteral("The release descriptor was rejected: ") + c.reason);
    }
}

} // namespace
