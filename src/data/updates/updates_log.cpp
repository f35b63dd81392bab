/*
 * Gives the updater's logger, under the category that the update settings also log to.
 */
#include "data/updates/updates_log.h"

const Logger &updatesLog()
{
    return Logger::get(QStringLiteral("kelvora.updates"));
}
