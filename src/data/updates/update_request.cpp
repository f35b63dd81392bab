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
    m_request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                           QNetworkRequest::ManualRedirectPolicy);
    get();
}

void UpdateRequest::abort()
{
    m_aborted = true;
    if (m_reply)
        m_reply->abort();
}

void UpdateRequest::get()
{
    m_reply = m_network->get(m_request);
    m_reply->setParent(this);
    // A redirect's own body is not the answer, and neither is its progress.
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        if (!isRedirect())
            emit readyRead();
    });
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (!isRedirect())
            emit downloadProgress(received, total);
    });
    connect(m_reply, &QNetworkReply::finished, this, &UpdateRequest::onReplyFinished);
}

bool UpdateRequest::isRedirect() const
{
    return m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
}

void UpdateRequest::onReplyFinished()
{
    if (!m_aborted && m_reply->error() == QNetworkReply::NoError && isRedirect()) {
        const QUrl from = m_reply->url();
        const QUrl to = from.resolved(
            m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        if (!mayRedirect(from, to)) {
            m_refusedRedirect = redactedAddress(to);
        } else if (++m_redirects > maxRedirects) {
            m_tooManyRedirects = true;
        } else {
            m_reply->disconnect(this);
            m_reply->deleteLater();
            m_request.setUrl(to);
            get();
            return;
        }
    }
    emit finished();
}
