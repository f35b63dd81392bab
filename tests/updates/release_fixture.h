#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// An Ed25519 key pair made for one test, and the release descriptors it signs.
struct SigningKey
{
    QString id;
    QByteArray publicKey;
    QByteArray secretKey;

    static SigningKey generate(const QString &id);

    QString publicKeyBase64() const { return QString::fromLatin1(publicKey.toBase64()); }
    QByteArray sign(const QByteArray &payload) const;
    // The descriptor file: the payload's bytes signed with this key under its id.
    QByteArray envelope(const QByteArray &payload) const;
    QByteArray envelope(const QJsonObject &payload) const;
};

// The signed fields of a release of "com.kelvora.app" on "stable" for "linux-x86_64".
QJsonObject releasePayload(const QString &version,
                           const QString &archiveUrl,
                           const QByteArray &archive,
                           const QString &minimumSupportedVersion = QStringLiteral("0.1.0"),
                           bool mandatory = false);

QString sha256Hex(const QByteArray &bytes);

// One entry of a tar archive built for a test.
struct TarEntry
{
    enum class Type { file, folder, symlink, hardlink, fifo };

    QByteArray path;
    Type type = Type::file;
    QByteArray data{};
    QByteArray linkTarget{};
    int mode = 0644;
};

// A pax tar archive with the entries exactly as given (names are not cleaned), gzip-compressed
// when asked.
QByteArray buildTar(const QList<TarEntry> &entries, bool gzip = false);
// The bytes as one gzip stream.
QByteArray gzip(const QByteArray &bytes);

void writeFile(const QString &path, const QByteArray &bytes, bool executable = false);
QByteArray readFile(const QString &path);
