/*
 * Picks the alert text for a failed export: a FileWriteError gets the localized message with its
 * path and reason, and any other exception gets failureText's wording.
 */
#include "pages/library/export_failure_text.h"

#include "core/failure_text.h"
#include "platform/file_write_error.h"

QString exportFailureText(const std::exception &failure, const AppLocalizations &texts)
{
    if (const auto *unwritable = dynamic_cast<const FileWriteError *>(&failure))
        return texts.couldNotWriteFile(unwritable->path(), unwritable->reason());
    return failureText(failure);
}
