#pragma once

#include <QString>
#include <QUrl>

// Whether the updater may fetch from an address: https anywhere, plain http only on this machine
// (a test or development server). Release descriptors are signed, but the feed should still not
// travel in the clear.
bool isAllowedUpdateAddress(const QUrl &address);

// The address without user name, password, path, query or fragment ("https://host:port"), for
// texts that may be shown or sent on: those parts can carry access tokens. An address without a
// host (file:, data:) is named by its scheme and path, shortened: the path is all it has to say
// where it leads.
QString redactedAddress(const QUrl &address);

// The text with every address in it ("scheme://…") reduced to redactedAddress(), followed by "/…"
// where that left out more than a closing "/". Punctuation that ends a sentence after an address
// stays in the text.
QString redactAddresses(const QString &text);
