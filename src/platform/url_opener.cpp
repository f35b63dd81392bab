/*
 * Opens http and https addresses with the desktop's default handler and refuses every other
 * scheme. Each refusal or failure is logged as a warning and returns false.
 */
#include "platform/url_opener.h"

#include "core/logging/logger.h"

#include <QDesktopServices>

namespace {

class SystemUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override
    {
        const Logger &log = Logger::get(QStringLiteral("kelvora.platform"));
        // Lowercased, so that "HTTPS" counts as https.
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != u"http" && scheme != u"https")) {
            log.warning(QStringLiteral("Refused to open the address %1").arg(url.toDisplayString()));
            return false;
        }
        // This fails when no handler takes the address or it cannot be started.
        if (!QDesktopServices::openUrl(url)) {
            log.warning(QStringLiteral("Could not open the address %1").arg(url.toDisplayString()));
            return false;
        }
        return true;
    }
};

} // namespace

std::unique_ptr<UrlOpener> UrlOpener::createSystemOpener()
{
    return std::make_unique<SystemUrlOpener>();
}
