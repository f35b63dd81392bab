#pragma once

#include <QString>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Starts a GET for the updater. A redirect is followed only to an address that
// isAllowedUpdateAddress() accepts, and never from https to plain http: the rule is about where
// the bytes come from, which a redirect changes. Any other redirect aborts the reply.
QNetworkReply *getUpdateResource(QNetworkAccessManager &network, QNetworkRequest request);

// Once the reply has finished: where a refused redirect led (reduced by redactedAddress()), or
// none.
std::optional<QString> refusedRedirect(const QNetworkReply &reply);
