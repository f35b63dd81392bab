/*
 * Runs one updater GET whose redirects are judged one hop at a time. get() sends the request and
 * forwards the reply's readyRead and finished signals. onMetaDataChanged() reads each hop's
 * headers and either calls follow(), which puts a fresh reply in m_reply, or refuse(), which
 * stores the reason and ends the request itself. m_redirects is never reset, so it limits the
 * whole chain of hops and not any single one.
 */
#include "data/updates/update_request.h"

#include "data/updates/update_address.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <utility>

namespace {

bool isHttps(const QUrl &address)
{
    return address.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
}

bool mayRedirect(const QUrl &from, const QUrl &to)
{
    return isAllowedUpdateAddress(to) && (isHttps(to) || !isHttps(from));
}

} // namespace

UpdateRequest::UpdateRequest(QNetworkAccessManager &network, QNetworkRequest request)
    : QObject(&network)
    , m_network(&network)
    , m_request(std::move(request))
{
    // With the manual policy Qt stops at each redirect and only reports its target, which
    // onMetaDataChanged() then reads from RedirectionTargetAttribute.
    m_request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                           QNetworkRequest::ManualRedirectPolicy);
    get();
}

void UpdateRequest::abort()
{
    m_reply->abort();
}

void UpdateRequest::get()
{
    m_reply = m_network->get(m_request);
    m_reply->setParent(this);
    m_reply->setReadBufferSize(readBufferBytes);
    // A redirect's reply is dropped on its headers, before any of its body is read out, so
    // whatever the reply passes on belongs to the answer.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateRequest::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateRequest::readyRead);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateRequest::finished);
}

void UpdateRequest::onMetaDataChanged()
{
    // Set for the redirect statuses only, to an empty address when the answer names none.
    const QVariant target = m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (!target.isValid())
        return;
    if (target.toUrl().isEmpty()) {
        refuse(QStringLiteral("the server answered %1 without an address to follow.")
                   .arg(m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()));
        return;
    }
    const QUrl from = m_reply->url();
    const QUrl to = from.resolved(target.toUrl());
    if (!mayRedirect(from, to)) {
        refuse(QStringLiteral("it was redirected to %1, an address the updater may not use.")
                   .arg(redactedAddress(to)));
    } else if (++m_redirects > maxRedirects) {
        refuse(QStringLiteral("it was redirected too many times."));
    } else {
        follow(to);
    }
}

void UpdateRequest::follow(const QUrl &to)
{
    // The hop is disconnected before abort(), so the finished signal that the abort sends is not
    // passed on as the end of the answer.
    QNetworkReply *hop = std::exchange(m_reply, nullptr);
    hop->disconnect(this);
    hop->abort();
    hop->deleteLater();
    m_request.setUrl(to);
    get();
}

void UpdateRequest::refuse(const QString &failure)
{
    m_redirectFailure = failure;
    // Disconnecting first keeps the aborted reply's own finished from reaching this object, so
    // finished() is emitted only once, here.
    m_reply->disconnect(this);
    m_reply->abort();
    emit finished();
}
