#include "data/updates/update_request.h"

#include "data/updates/update_address.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

constexpr char refusedRedirectProperty[] = "refusedRedirect";

bool isHttps(const QUrl &address)
{
    return address.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
}

bool mayRedirect(const QUrl &from, const QUrl &to)
{
    return isAllowedUpdateAddress(to) && (isHttps(to) || !isHttps(from));
}

} // namespace

QNetworkReply *getUpdateResource(QNetworkAccessManager &network, QNetworkRequest request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = network.get(request);
    QObject::connect(reply,
                     &QNetworkReply::redirected,
                     reply,
                     [reply, current = request.url()](const QUrl &target) mutable {
                         if (mayRedirect(current, target)) {
                             current = target;
                             emit reply->redirectAllowed();
                             return;
                         }
                         reply->setProperty(refusedRedirectProperty, redactedAddress(target));
                         reply->abort();
                     });
    return reply;
}

std::optional<QString> refusedRedirect(const QNetworkReply &reply)
{
    const QVariant refused = reply.property(refusedRedirectProperty);
    if (!refused.isValid())
        return std::nullopt;
    return refused.toString();
}
