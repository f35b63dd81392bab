#pragma once

#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// A GET for the updater that follows redirects itself, with a new request for each hop: Qt's
// automatic following sends the next request before a hop can be refused, and its hop-by-hop
// verified following loses the answer after a few hops. A hop is taken only to an address that
// isAllowedUpdateAddress() accepts and never from https to plain http (the rule is about where
// the bytes come from, which a redirect changes), and at most maxRedirects hops in a row.
// A redirect is followed or refused as soon as its headers are in, and its reply is dropped then:
// its body is no answer, and a server may send one without end. No reply holds more than
// readBufferBytes unread: the network waits until the reader of the answer takes them (on
// readyRead), and a redirect's body stops there until its reply is gone.
// It is the network manager's child, as a reply is, and goes with it; its replies are its own.
class UpdateRequest final : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxRedirects = 5;
    static constexpr qint64 readBufferBytes = 1024 * 1024;

    // Starts at once.
    UpdateRequest(QNetworkAccessManager &network, QNetworkRequest request);

    // The reply of the current hop; once finished, the final answer (or the redirect that was not
    // followed, already stopped).
    QNetworkReply *reply() const { return m_reply; }
    // Once finished: why a redirect was not followed, as the end of a sentence ("it was
    // redirected too many times."), or none.
    const std::optional<QString> &redirectFailure() const { return m_redirectFailure; }

    // Stops the request; finished() follows unless it has already been emitted.
    void abort();

signals:
    // As the reply's signals, for the final answer only.
    void readyRead();
    void finished();

private:
    void get();
    void onMetaDataChanged();
    void follow(const QUrl &to);
    void refuse(const QString &failure);

    QNetworkAccessManager *m_network;
    QNetworkRequest m_request;
    QNetworkReply *m_reply = nullptr;
    int m_redirects = 0;
    std::optional<QString> m_redirectFailure;
};
