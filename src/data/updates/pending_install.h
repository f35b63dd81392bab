#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The recovery marker: an install handed over to the installer, carried across the restart so
// that the next start can tell whether it succeeded.
struct PendingInstall final
{
    QDateTime createdAt{};
    // Version of the update client that wrote the marker.
    QString packageVersion{};
    QString platform{};
    QString channel{};
    std::optional<QString> appVersion{};
    std::optional<QString> updateVersion{};
    std::optional<qint64> updateBuildNumber{};
    std::optional<QString> expectedPackageId{};
    std::optional<QString> stagingPath{};
    // Lower-case hexadecimal.
    std::optional<QString> stageProvenanceSha256{};
    std::optional<QString> diagnosticsText{};
    // A lower-case UUID.
    std::optional<QString> transactionId{};

    bool operator==(const PendingInstall &other) const = default;
};
