#pragma once

#include "data/notices_entry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The collected notices: the entries as they arrived, and for each package the positions of the
// entries that name it.
class LicenseData final
{
public:
    void addLicense(const NoticesEntry &entry);
    // The first package seen stays first; the others follow by their lower-cased names.
    void sortPackages();

    const QList<NoticesEntry> &licenses() const { return m_licenses; }
    const QStringList &packages() const { return m_packages; }
    QList<qsizetype> positionsOf(const QString &package) const
    {
        return m_packageLicenseBindings.value(package);
    }
    const QString &firstPackage() const { return m_firstPackage; }

private:
    void addPackage(const QString &package);

    QList<NoticesEntry> m_licenses;
    QHash<QString, QList<qsizetype>> m_packageLicenseBindings;
    QStringList m_packages;
    QString m_firstPackage;
    bool m_hasFirstPackage = false;
};
