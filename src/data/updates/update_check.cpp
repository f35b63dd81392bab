#include "data/updates/update_check.h"

#include "data/updates/update_address.h"
#include "data/updates/update_feed.h"
#include "data/updates/update_request.h"
#include "data/updates/update_settings.h"
#include "data/updates/update_steps.h"
#include "data/updates/update_work.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <utility>

UpdateCheck::UpdateCheck(QNetworkAccessManager *network,
                         UpdateSettings &settings,
                         ReleaseDescriptor::Expected expected,
                         QString appVersion,
                         UpdateSteps &steps,
                         QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_settings(settings)
    , m_expected(std::move(expected))
    , m_appVersion(std::move(appVersion))
    , m_steps(steps)
{}

QCoro::Task<UpdateCheck::Outcome> UpdateCheck::run(QUrl endpoint)
{
    m_feedAddress = endpoint;
    // Checked before the path is added: adding it clears the parse error of a setting that is no
    // address.
    if (!isAllowedUpdateAddress(endpoint))
        throw UpdateError(UpdateError::invalidFeedAddressMessage);
    QString path = m_feedAddress.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    m_feedAddress.setPath(path + UpdateFeed::fileName);

    m_steps.add(QStringLiteral("Reading the feed at %1").arg(redactedAddress(m_feedAddress)));
    const QByteArray feed
        = co_await fetch(m_feedAddress, QStringLiteral("The update feed could not be read: %1"));
    const std::optional<QUrl> address
        = UpdateFeed::parse(feed, m_feedAddress).descriptorAddress(m_expected.channel);
    if (!address) {
        m_steps.add(QStringLiteral("The feed has no release for the channel"));
        co_return Outcome{UpdateState::idle(), ManualCheckResult::Kind::upToDate, std::nullopt};
    }

    const QByteArray descriptor
        = co_await fetch(*address, QStringLiteral("The release descriptor could not be read: %1"));
    ReleaseDescriptor release
        = ReleaseDescriptor::verify(descriptor, m_settings.signingKeys(), *address, m_expected);
    m_steps.add(
        QStringLiteral("Release %1 verified with key %2").arg(release.version(), release.keyId()));
    co_return decide(std::move(release));
}

UpdateCheck::Outcome UpdateCheck::decide(ReleaseDescriptor release)
{
    using Kind = ManualCheckResult::Kind;
    const QVersionNumber running = QVersionNumber::fromString(m_appVersion);
    if (release.versionNumber() <= running)
        return {UpdateState::idle(), Kind::upToDate, std::nullopt};
    const bool unsupported = runningVersionUnsupported(release);
    if (release.freshInstallRequired()) {
        UpdateState state = UpdateState::freshInstallRequired(release.freshInstallMessage(),
                                                              release.isMandatory() || unsupported);
        return {std::move(state), Kind::freshInstallRequired, std::move(release)};
    }
    if (unsupported) {
        return {UpdateState::blockedBySupportPolicy(),
                Kind::blockedBySupportPolicy,
                std::move(release)};
    }
    if (!release.isMandatory() && m_settings.skippedVersion() == release.version()) {
        m_steps.add(QStringLiteral("Version %1 was skipped").arg(release.version()));
        return {UpdateState::idle(), Kind::upToDate, std::nullopt};
    }
    UpdateState state = UpdateState::available(release.version(), release.isMandatory());
    return {std::move(state), Kind::available, std::move(release)};
}

bool UpdateCheck::runningVersionUnsupported(const ReleaseDescriptor &release) const
{
    return QVersionNumber::fromString(m_appVersion) < release.minimumSupportedVersion();
}

// The document is read once its answer has ended, so all of it must fit in what the request holds
// unread, and one byte past the bound with it.
static_assert(UpdateCheck::maxDocumentBytes < UpdateRequest::readBufferBytes);

QCoro::Task<QByteArray> UpdateCheck::fetch(QUrl address, QString failure)
{
    auto *get = new UpdateRequest(*m_network, QNetworkRequest(address));
    // Checked as the bytes arrive: nothing is read before the end, so what the reply holds is all
    // of the answer so far. (Download progress is no measure: Qt reports it only now and then,
    // and not at all once the read buffer is full.)
    connect(get, &UpdateRequest::readyRead, get, [get] {
        if (get->reply()->bytesAvailable() > maxDocumentBytes) {
            get->setProperty("tooLarge", true);
            get->abort();
        }
    });
    co_await untilFinished(get);
    get->deleteLater();
    QNetworkReply *reply = get->reply();
    if (get->property("tooLarge").toBool())
        throw UpdateError(failure.arg(QStringLiteral("the answer is too large.")));
    if (const auto &redirect = get->redirectFailure())
        throw UpdateError(failure.arg(*redirect));
    // Only a full answer is the document; any other status says why there is none.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200) {
        throw UpdateError(
            failure.arg(QStringLiteral("the server answered %1.").arg(status.toInt())));
    }
    if (reply->error() != QNetworkReply::NoError)
        throw UpdateError(failure.arg(redactAddresses(reply->errorString())));
    co_return reply->readAll();
}
