#pragma once

#include "data/notices_entry.h"

#include <QList>
#include <QString>

// The notices that ship as assets: for each "licenses/<name>.pkg.txt" listed in the asset
// manifest, the package name it holds and the notice in the matching ".license.txt".
class ExtraLicenses final
{
public:
    static inline const QString defaultAssetRoot = QStringLiteral(":/");

    // Registers the shipped notices with the notices registry; nothing is read until the
    // registry is first asked for its notices.
    static void load();

    // Throws std::runtime_error naming the asset that is missing or unreadable.
    static QList<NoticesEntry> read(const QString &assetRoot = defaultAssetRoot);
};
