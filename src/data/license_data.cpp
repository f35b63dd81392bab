/*
 * Gathers notice entries in arrival order and maps each package to the positions of the entries
 * naming it, with a separate package list in first-seen order that sortPackages() reorders.
 */
#include "data/license_data.h"

#include <algorithm>

void LicenseData::addLicense(const NoticesEntry &entry)
{
    for (const QString &package : entry.packages()) {
        addPackage(package);
        // The position recorded is the index the entry takes when appended below, so that append
        // must come after this loop.
        m_packageLicenseBindings[package].append(m_licenses.size());
    }
    m_licenses.append(entry);
}

void LicenseData::addPackage(const QString &package)
{
    if (m_packageLicenseBindings.contains(package))
        return;
    m_packageLicenseBindings.insert(package, {});
    if (!m_hasFirstPackage) {
        m_firstPackage = package;
        m_hasFirstPackage = true;
    }
    m_packages.append(package);
}

void LicenseData::sortPackages()
{
    std::stable_sort(m_packages.begin(),
                     m_packages.end(),
                     [this](const QString &a, const QString &b) {
                         // Equal lower-cased names keep their arrival order because the sort is
                         // stable.
                         const bool aFirst = m_hasFirstPackage && a == m_firstPackage;
                         const bool bFirst = m_hasFirstPackage && b == m_firstPackage;
                         if (aFirst || bFirst)
                             return aFirst && !bFirst;
                         // By character codes, as the plain comparison of QString does.
                         return a.toLower() < b.toLower();
                     });
}
