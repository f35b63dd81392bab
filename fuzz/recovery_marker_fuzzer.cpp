#include "data/updates/json_file_update_recovery_store.h"
#include "data/updates/recovery_marker_format_error.h"
#include "fuzz_application.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cstddef>
#include <cstdint>

// Reads the input as the recovery marker file found at start. A marker that reads is written back
// and must read back the same, as the next start reads what this one wrote; one that does not
// read fails with RecoveryMarkerFormatError.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return 0;
    try {
        const PendingInstall marker = JsonFileUpdateRecoveryStore::decode(document.object());
        const QByteArray written = JsonFileUpdateRecoveryStore::encode(marker);
        const QJsonDocument reread = QJsonDocument::fromJson(written, &parseError);
        if (parseError.error != QJsonParseError::NoError || !reread.isObject())
            fuzz::fail("a written marker is not a JSON object");
        if (!written.endsWith('\n') || written.count('\n') != 1)
            fuzz::fail("a written marker is not one line");
        if (JsonFileUpdateRecoveryStore::decode(reread.object()) != marker)
            fuzz::fail("a written marker reads back as another");
    } catch (const RecoveryMarkerFormatError &) {}
    return 0;
}
