/*
 * Reads shipped licence notices from assets. The manifest's keys name the files; each matching
 * package file gives a package name, and its sibling notice file gives the text. load only
 * registers read as a collector, so the files are read when the registry calls it.
 */
#include "data/extra_licenses.h"

#include "data/license_registry.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace {

const auto manifestName = QStringLiteral("AssetManifest.json");
const auto folder = QStringLiteral("licenses/");
const auto packageSuffix = QStringLiteral(".pkg.txt");
const auto noticeSuffix = QStringLiteral(".license.txt");

QByteArray readAsset(const QString &root, const QString &path)
{
    QFile file(root + path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("The asset %1 could not be read: %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    return file.readAll();
}

} // namespace

void ExtraLicenses::load()
{
    LicenseRegistry::addCollector([] { return read(); });
}

QList<NoticesEntry> ExtraLicenses::read(const QString &assetRoot)
{
    QJsonParseError error;
    const QJsonDocument manifest = QJsonDocument::fromJson(readAsset(assetRoot, manifestName),
                                                           &error);
    // A parse failure leaves a document that is not an object, so it is reported here with the
    // parser's message.
    if (!manifest.isObject())
        throw std::runtime_error(QStringLiteral("The asset manifest is not a JSON object: %1")
                                     .arg(error.errorString())
                                     .toStdString());
    QList<NoticesEntry> entries;
    // Keys of a JSON object come back sorted; the manifest is written in that order too.
    for (const QString &path : manifest.object().keys()) {
        // Only keys under licenses/ that end in .pkg.txt count; their notice files are reached
        // through the name swap below, not through the manifest.
        if (!path.startsWith(folder) || !path.endsWith(packageSuffix))
            continue;
        const QString package = QString::fromUtf8(readAsset(assetRoot, path));
        // Example: licenses/foo.pkg.txt becomes licenses/foo.license.txt; replace() swaps every
        // occurrence of the suffix.
        const QString noticePath = QString(path).replace(packageSuffix, noticeSuffix);
        const QString text = QString::fromUtf8(readAsset(assetRoot, noticePath));
        entries.append(NoticesEntry::fromText({package}, text));
    }
    return entries;
}
