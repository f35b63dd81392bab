/*
 * Runs the self-update client end to end against a local HTTP server. The fixture lays out an old
 * install in a temporary folder and writes update settings that point at the server's feed and
 * trust a freshly made signing key. It then builds a tar archive and serves a feed index, a signed
 * release descriptor and that archive. startClient builds a SelfUpdateClient from a JSON recovery
 * store, a Linux install hand-off and a restart hook that only counts, then waits for its start-up
 * check to settle. Each test rearranges what the server answers (redirects, cut-off answers,
 * streamed bodies, status codes, other descriptors) before starting a client. It then checks the
 * state kind, the error text, the problem report and how many requests each path received. Looped
 * cases share one fixture, so each case undoes the server changes it made before the next runs.
 */
#include "core/logging/logger.h"
#include "data/updates/json_file_update_recovery_store.h"
#include "data/updates/self_update_client.h"
#include "platform/platform_services.h"
#include "release_fixture.h"
#include "support/await.h"
#include "support/test_http_server.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Kind = UpdateState::Kind;
using ResultKind = ManualCheckResult::Kind;

// Where the signed descriptor is served. It matches the "stable/release.json" that the feed index
// names, relative to the "/feed" endpoint SetUp stores.
const QString descriptorPath = QStringLiteral("/feed/stable/release.json");
// Where the archive is served and whose requests the tests count. It shares the descriptor's
// folder and ends in the archive name every payload here is built with.
const QString feedArchivePath = QStringLiteral("/feed/stable/kelvora-1.3.0.tar.gz");

// Appends each address the client asks to open to a list the test owns, and reports success, so a
// test sees what would have opened without launching anything.
class RecordingUrlOpener final : public UrlOpener
{
public:
    // Holds a reference, so the list must outlive the opener; the test that installs it swaps the
    // previous opener back before its list goes out of scope.
    explicit RecordingUrlOpener(QList<QUrl> &opened)
        : m_opened(opened)
    {}
    bool openUrl(const QUrl &url) override
    {
        m_opened.append(url);
        // A successful open, so the client has no failure to react to.
        return true;
    }

private:
    QList<QUrl> &m_opened;
};

class SelfUpdateClientTest : public ::testing::Test
{
protected:
    // The order matters: the settings file must hold the endpoint and key before any client reads
    // it, and m_archive must exist before payload() describes it.
    void SetUp() override
    {
        writeFile(installRoot() + QStringLiteral("/bin/kelvora"), "old program", true);
        writeFile(installRoot() + QStringLiteral("/lib/libkelvora.so"), "old library");
        UpdateSettings settings(settingsPath());
        settings.setFeedEndpoint(m_server.url(QStringLiteral("/feed")));
        settings.setSigningKeys({{m_key.id, m_key.publicKeyBase64()}});

        // A folder, the program with mode 0755, and a 200000-byte library, so the archive is large
        // enough that cutting its answer in half leaves a real second part to resume.
        m_archive = buildTar({{"bin/", TarEntry::Type::folder, {}, {}, 0755},
                              {"bin/kelvora", TarEntry::Type::file, "new program", {}, 0755},
                              {"lib/libkelvora.so", TarEntry::Type::file, QByteArray(200000, 'n')}},
                             true);
        // The feed index maps the "stable" channel to a descriptor path relative to the feed
        // folder.
        m_server.serve(QStringLiteral("/feed/app-archive.json"),
                       R"({"channels": {"stable": {"descriptor": "stable/release.json"}}})");
        m_server.serve(feedArchivePath, m_archive);
        // Publishes the default release, version 1.3.0 of m_archive, which the default client at
        // 1.2.0 sees as available.
        publish(payload());
    }

    QString installRoot() const { return m_dir.path() + QStringLiteral("/apps/Kelvora"); }
    QString updaterDirectory() const { return m_dir.path() + QStringLiteral("/support/updater"); }
    QString markerPath() const
    {
        // Both the client's store and the tests that write or read markers directly use this one
        // file, so a marker written here is what the next client finds at start-up.
        return updaterDirectory() + u'/' + JsonFileUpdateRecoveryStore::fileName;
    }

    // A marker this client left before restarting into `version`.
    static PendingInstall pendingInstall(const QString &version)
    {
        PendingInstall marker;
        marker.createdAt = QDateTime::currentDateTimeUtc();
        // Taken from the client's own constant so the marker passes that field's check; a marker
        // lacking it is refused as unreadable further down.
        marker.packageVersion = SelfUpdateClient::packageVersion;
        marker.platform = QStringLiteral("linux");
        marker.channel = QStringLiteral("stable");
        marker.updateVersion = version;
        return marker;
    }
    QString settingsPath() const { return m_dir.path() + QStringLiteral("/settings.ini"); }
    // A sibling of the install folder; tests expect it gone after a failure and after installing.
    QString stagePath() const { return m_dir.path() + QStringLiteral("/apps/.Kelvora.staged"); }

    QJsonObject payload() const
    {
        return releasePayload(QStringLiteral("1.3.0"),
                              QStringLiteral("kelvora-1.3.0.tar.gz"),
                              m_archive);
    }
    void publish(const QJsonObject &fields)
    {
        // The envelope is signed with m_key, whose public key SetUp stored under its id, so a
        // client accepts it.
        m_server.serve(descriptorPath, m_key.envelope(fields));
    }
    // Serves the archive as the release's and publishes a release of it.
    void publishArchive(const QByteArray &archive)
    {
        // Serves first, then publishes, so the descriptor's description of the archive matches the
        // bytes served; FailuresSayWhatHappened calls it with m_archive to restore the defaults
        // after each case.
        m_server.serve(feedArchivePath, archive);
        publish(releasePayload(
            QStringLiteral("1.3.0"), QStringLiteral("kelvora-1.3.0.tar.gz"), archive));
    }

    // A client as the application makes it, for an install of version `appVersion` in
    // `root`, after its start-up has settled.
    std::unique_ptr<SelfUpdateClient> startClient(
        const QString &appVersion = QStringLiteral("1.2.0"), const QString &root = {})
    {
        // An empty root means the fixture's own install.
        const QString installFolder = root.isEmpty() ? installRoot() : root;
        SelfUpdateClient::Options options;
        // Each client gets new store and settings objects over the same files, so a second client
        // sees what an earlier one left on disk, as after a real restart.
        options.store = std::make_unique<JsonFileUpdateRecoveryStore>(markerPath());
        options.updaterDirectory = updaterDirectory();
        options.settings = std::make_unique<UpdateSettings>(settingsPath());
        options.installer = LinuxInstallHandOff(installFolder,
                                                installFolder + QStringLiteral("/bin/kelvora"));
        options.platform = QStringLiteral("linux-x86_64");
        options.appVersion = appVersion;
        // The hook only counts, so installAndRestart leaves the test process running and the test
        // reads m_restarts.
        options.restart = [this](const LinuxInstallHandOff &) { ++m_restarts; };
        // No answer here may end by falling silent: a failure that waits for the idle timeout
        // fails the wait instead.
        options.idleTimeout = std::chrono::hours(1);
        auto client = std::make_unique<SelfUpdateClient>(std::move(options));
        // Cleared before connecting, so the wait below sees only this client's states.
        m_kinds.clear();
        QObject::connect(client.get(),
                         &UpdateClient::stateChanged,
                         client.get(),
                         [this, c = client.get()] { m_kinds.push_back(c->state().kind()); });
        // Settled means the latest kind is failed (a start-up that fails before any check, such as
        // no feed) or, once checking has been seen, anything but checking; for example checking
        // then available ends the wait, and a lone failed ends it too.
        test::waitUntil([this] {
            if (m_kinds.empty())
                return false;
            const bool checked = std::find(m_kinds.begin(), m_kinds.end(), Kind::checking)
                                 != m_kinds.end();
            return m_kinds.back() == Kind::failed || (checked && m_kinds.back() != Kind::checking);
        });
        return client;
    }

    static QString errorText(const UpdateClient &client)
    {
        // Empty when there is no error, so successful cases compare against an empty expected
        // string.
        return client.state().error() ? client.state().error()->message() : QString();
    }

    // The error as the client's problem report for the log names it.
    static QString reportedError(const UpdateClient &client)
    {
        // MultilineOption lets ^ and $ match at each line, so the "Error:" line is found anywhere
        // in the report; captured(1) is empty when no line matches.
        static const QRegularExpression errorLine(QStringLiteral("^Error: (.*)$"),
                                                  QRegularExpression::MultilineOption);
        return errorLine.match(client.state().problemReport().toPlainText()).captured(1);
    }

    static std::shared_ptr<const ManualCheckResult> check(UpdateClient &client)
    {
        return test::await(client.checkManually());
    }

    // The download's error message, or empty when it succeeded.
    static QString downloadError(UpdateClient &client) { return downloadError(client.download()); }
    // Takes the future itself so a test can await a download whose client is already destroyed.
    static QString downloadError(const QFuture<void> &download)
    {
        try {
            // A failed future surfaces as a thrown UpdateError; success returns an empty string.
            test::await(download);
        } catch (const UpdateError &error) {
            return error.message();
        }
        return {};
    }

    QTemporaryDir m_dir;
    TestHttpServer m_server;
    // A new key per fixture, so no test relies on a key another test made.
    SigningKey m_key = SigningKey::generate(QStringLiteral("kelvora-test"));
    QByteArray m_archive;
    // Every state kind emitted since the last startClient, in order.
    std::vector<Kind> m_kinds;
    int m_restarts = 0;
};

// A build without a feed does not update itself: from the quiet check on, the state says why
// nothing is checked, and each check is one line of information rather than a failure.
TEST_F(SelfUpdateClientTest, WithoutAnEndpointEachCheckSaysSoOnce)
{
    // Cleared before any client exists, so the start-up check already sees no feed.
    UpdateSettings(settingsPath()).setFeedEndpoint(QUrl());
    QList<LogRecord> records;
    const auto logged = Logger::root().onRecord([&](const LogRecord &record) {
        // Only the updates logger's records, so output from other loggers cannot change the counts
        // below.
        if (record.loggerName == QStringLiteral("kelvora.updates"))
            records.append(record);
    });
    const auto client = startClient();
    const QString notChecked
        = QStringLiteral("No update feed is configured; updates are not checked");
    // Start-up itself lands in failed, yet logs its one line at INFO rather than as a warning.
    ASSERT_EQ(client->state().kind(), Kind::failed);
    EXPECT_EQ(errorText(*client), QStringLiteral("No update feed is configured."));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].level, Level::INFO);
    EXPECT_EQ(records[0].message, notChecked);

    const auto result = check(*client);
    EXPECT_EQ(result->kind(), ResultKind::failed);
    EXPECT_EQ(result->error()->message(), QStringLiteral("No update feed is configured."));
    EXPECT_EQ(client->state().kind(), Kind::failed);
    EXPECT_EQ(errorText(*client), QStringLiteral("No update feed is configured."));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].level, Level::INFO);
    EXPECT_EQ(records[1].message, notChecked);
    // Without a feed no request reaches the server at all.
    EXPECT_EQ(m_server.totalRequests(), 0);

    // The report of a later real failure lists no failure before its own.
    UpdateSettings(settingsPath()).setFeedEndpoint(m_server.url(QStringLiteral("/missing")));
    EXPECT_EQ(check(*client)->kind(), ResultKind::failed);
    const QString report = client->state().problemReport().toPlainText();
    // A count of one means the two earlier no-feed results were kept out of this report.
    EXPECT_EQ(report.count(QStringLiteral("Failed: ")), 1) << report.toStdString();
}

// A feed setting that names no address the updater may use is the user's mistake to mend: each
// check fails on it as on any other failure, with a report, rather than reading as no feed.
TEST_F(SelfUpdateClientTest, AFeedSettingThatIsNoAllowedAddressFailsEachCheck)
{
    // One message for every case, whether or not the setting parses as an address at all.
    const QString invalid
        = QStringLiteral("The update feed address is not valid: it must be an https address.");
    const struct
    {
        const char *what;
        QString setting;
        // True where the setting is expected to produce the "not an address" warning, which here
        // means the two strings with no usable scheme.
        bool loggedAsNoAddress;
    } cases[] = {
        {"a mistyped address", QStringLiteral("htps:/updates example"), true},
        {"a host without a scheme", QStringLiteral("updates.example.com/kelvora/"), true},
        {"plain http to another machine", QStringLiteral("http://updates.example.com/"), false},
        {"another scheme", QStringLiteral("ftp://updates.example.com/kelvora/"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Written straight through QSettings under the raw key, so the text is stored exactly as
        // typed.
        QSettings(settingsPath(), QSettings::IniFormat)
            .setValue(UpdateSettings::feedEndpointKey, c.setting);
        QStringList warnings;
        // Registered inside the loop, so each case collects only its own warnings.
        const auto logged = Logger::root().onRecord([&](const LogRecord &record) {
            if (record.loggerName == QStringLiteral("kelvora.updates")
                && record.level >= Level::WARNING) {
                warnings.append(record.message);
            }
        });
        const auto client = startClient();
        ASSERT_EQ(client->state().kind(), Kind::failed);
        EXPECT_EQ(errorText(*client), invalid);

        const auto result = check(*client);
        EXPECT_EQ(result->kind(), ResultKind::failed);
        EXPECT_EQ(result->error()->message(), invalid);
        EXPECT_EQ(client->state().kind(), Kind::failed);
        EXPECT_EQ(reportedError(*client), invalid);
        EXPECT_TRUE(client->state().problemReport().toPlainText().contains(
            QStringLiteral("Failed: ") + invalid));
        EXPECT_EQ(
            warnings.contains(QStringLiteral("The update-feed endpoint setting is not an address")),
            c.loggedAsNoAddress);
    }
    // No case reaches the server: every setting is refused before a request.
    EXPECT_EQ(m_server.totalRequests(), 0);
}

TEST_F(SelfUpdateClientTest, DecidesFromTheSignedRelease)
{
    // Copies the default payload with one field added or replaced.
    const auto with = [this](const QString &key, const QJsonValue &value) {
        QJsonObject fields = payload();
        fields.insert(key, value);
        return fields;
    };
    const QJsonObject freshInstall{{QStringLiteral("required"), true},
                                   {QStringLiteral("url"),
                                    QStringLiteral("https://kelvora.example/")},
                                   {QStringLiteral("message"), QStringLiteral("Please reinstall.")}};
    QJsonObject mandatoryFresh = with(QStringLiteral("freshInstall"), freshInstall);
    // Mandatory on top of a fresh install; for these cases the flag is read as cannotPostpone
    // rather than isMandatory.
    mandatoryFresh.insert(QStringLiteral("mandatory"), true);
    const struct
    {
        const char *what;
        QJsonObject fields;
        Kind kind;
        ResultKind result;
        // For available cases the expected isMandatory, for fresh-install cases the expected
        // cannotPostpone; unused otherwise.
        bool flag;
    } cases[] = {
        {"a newer release", payload(), Kind::available, ResultKind::available, false},
        {"a mandatory release",
         with(QStringLiteral("mandatory"), true),
         Kind::available,
         ResultKind::available,
         true},
        {"the running version",
         with(QStringLiteral("version"), QStringLiteral("1.2.0")),
         Kind::idle,
         ResultKind::upToDate,
         false},
        {"an older release",
         with(QStringLiteral("version"), QStringLiteral("1.1.9")),
         Kind::idle,
         ResultKind::upToDate,
         false},
        {"a minimum above the running version",
         with(QStringLiteral("minimumSupportedVersion"), QStringLiteral("1.2.1")),
         Kind::blockedBySupportPolicy,
         ResultKind::blockedBySupportPolicy,
         false},
        {"a fresh install",
         with(QStringLiteral("freshInstall"), freshInstall),
         Kind::freshInstallRequired,
         ResultKind::freshInstallRequired,
         false},
        {"a mandatory fresh install",
         mandatoryFresh,
         Kind::freshInstallRequired,
         ResultKind::freshInstallRequired,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Published before the client starts, so the start-up check sees it; the manual check must
        // then leave the same state.
        publish(c.fields);
        const auto client = startClient();
        EXPECT_EQ(client->state().kind(), c.kind);
        const auto result = check(*client);
        EXPECT_EQ(result->kind(), c.result);
        const UpdateState &state = client->state();
        EXPECT_EQ(state.kind(), c.kind);
        if (c.kind == Kind::available) {
            EXPECT_EQ(state.version(), QStringLiteral("1.3.0"));
            EXPECT_EQ(state.isMandatory(), c.flag);
        }
        if (c.kind == Kind::freshInstallRequired) {
            EXPECT_EQ(state.freshInstallMessage(), QStringLiteral("Please reinstall."));
            EXPECT_EQ(state.cannotPostpone(), c.flag);
        }
    }
}

TEST_F(SelfUpdateClientTest, RejectedDescriptorsFailAndStageNothing)
{
    // Parses a correctly signed envelope and swaps in a base64 payload with a raised minimum
    // version while the original signature stays, so only the signature check can catch it.
    QJsonObject tamperedEnvelope = QJsonDocument::fromJson(m_key.envelope(payload())).object();
    QJsonObject changed = payload();
    changed.insert(QStringLiteral("minimumSupportedVersion"), QStringLiteral("1.3.0"));
    tamperedEnvelope.insert(QStringLiteral("payload"),
                            QString::fromLatin1(
                                QJsonDocument(changed).toJson(QJsonDocument::Compact).toBase64()));
    const struct
    {
        const char *what;
        QByteArray descriptor;
        QString error;
    } cases[] = {
        {"a signature by another key",
         SigningKey::generate(m_key.id).envelope(payload()),
         QStringLiteral("The release descriptor was rejected: its signature is not valid.")},
        {"an unknown key id",
         SigningKey::generate(QStringLiteral("stranger")).envelope(payload()),
         QStringLiteral("The release descriptor was rejected: it is signed with an unknown key.")},
        {"a tampered field",
         QJsonDocument(tamperedEnvelope).toJson(),
         QStringLiteral("The release descriptor was rejected: its signature is not valid.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_server.serve(descriptorPath, c.descriptor);
        const auto client = startClient();
        EXPECT_EQ(client->state().kind(), Kind::failed);
        EXPECT_EQ(errorText(*client), c.error);
        EXPECT_EQ(check(*client)->kind(), ResultKind::failed);
        // A rejected descriptor leaves nothing to download, so the download is refused before any
        // archive request.
        EXPECT_EQ(downloadError(*client), QStringLiteral("No update is available to download."));
    }
    EXPECT_EQ(m_server.requestCount(feedArchivePath), 0);
    EXPECT_FALSE(QFileInfo::exists(stagePath()));
}

TEST_F(SelfUpdateClientTest, DownloadsResumesInstallsAndSettlesAfterTheRestart)
{
    // The first answer breaks off after half the archive, so the download must resume with a range
    // starting exactly there.
    m_server.cutAfter(feedArchivePath, m_archive.size() / 2);
    auto client = startClient();
    ASSERT_EQ(client->state().kind(), Kind::available);

    // Pairs of received and total bytes reported while downloading.
    std::vector<std::pair<qint64, qint64>> progress;
    QObject::connect(client.get(), &UpdateClient::stateChanged, client.get(), [&] {
        if (client->state().kind() == Kind::downloading)
            progress.emplace_back(client->state().receivedBytes(), client->state().totalBytes());
    });
    EXPECT_EQ(downloadError(*client), QString());
    EXPECT_EQ(client->state().kind(), Kind::readyToInstall);
    EXPECT_FALSE(client->state().cannotPostpone());
    // A first request without Range and a second from the midpoint; for an archive of 201000 bytes
    // the second would be "bytes=100500-".
    EXPECT_EQ(m_server.rangeHeaders(feedArchivePath),
              (QList<QByteArray>{QByteArray(),
                                 "bytes=" + QByteArray::number(m_archive.size() / 2) + '-'}));
    ASSERT_FALSE(progress.empty());
    // The last progress report shows the whole archive received out of the whole.
    EXPECT_EQ(progress.back(), std::make_pair(qint64(m_archive.size()), qint64(m_archive.size())));
    EXPECT_EQ(readFile(stagePath() + QStringLiteral("/bin/kelvora")), "new program");
    // The downloaded archive file is removed once staged.
    EXPECT_FALSE(QFileInfo::exists(client->archivePath()));

    // Installing swaps in the staged files, calls the restart hook once and leaves no stage
    // behind.
    test::await(client->installAndRestart());
    EXPECT_EQ(client->state().kind(), Kind::installing);
    EXPECT_EQ(m_restarts, 1);
    EXPECT_EQ(readFile(installRoot() + QStringLiteral("/bin/kelvora")), "new program");
    EXPECT_FALSE(QFileInfo::exists(stagePath()));

    // Reads back the marker the client wrote for the stable channel before restarting.
    const std::optional<PendingInstall> marker = test::await(
        JsonFileUpdateRecoveryStore(markerPath()).readPendingInstall(QStringLiteral("stable")));
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->platform, QStringLiteral("linux"));
    EXPECT_EQ(marker->appVersion, QStringLiteral("1.2.0"));
    EXPECT_EQ(marker->updateVersion, QStringLiteral("1.3.0"));
    EXPECT_EQ(marker->updateBuildNumber, 42);
    EXPECT_EQ(marker->expectedPackageId, QStringLiteral("com.kelvora.app"));
    EXPECT_EQ(marker->stagingPath, stagePath());
    // The marker records the hash of the provenance file's bytes, so a later start can tell
    // whether the stage changed.
    EXPECT_EQ(marker->stageProvenanceSha256, sha256Hex(readFile(client->provenancePath())));
    EXPECT_TRUE(
        marker->diagnosticsText->startsWith(QStringLiteral("Kelvora update problem report\n")));
    ASSERT_TRUE(marker->transactionId);
    // A lower-case hexadecimal id in 8-4-4-4-12 groups.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$"))
                    .match(*marker->transactionId)
                    .hasMatch());
    // The hand-off derives where the old install went from the transaction id; the old program
    // must be found there.
    const QString previous = client->installer().previousInstallPath(*marker->transactionId);
    EXPECT_EQ(readFile(previous + QStringLiteral("/bin/kelvora")), "old program");

    // The application quits; the new version starts and finds the marker.
    client.reset();
    // A client at the updated version reading the same marker finds the install succeeded: it goes
    // idle, deletes the marker and removes the old install.
    client = startClient(QStringLiteral("1.3.0"));
    EXPECT_EQ(client->state().kind(), Kind::idle);
    EXPECT_FALSE(QFileInfo::exists(markerPath()));
    // The old install goes after start-up settles, so the test waits for it.
    test::waitUntil([&] { return !QFileInfo::exists(previous); });
}

// Closing the client while it checks or downloads completes what it promised; the work it had
// running then stops without touching it (which the sanitizer run would catch).
TEST_F(SelfUpdateClientTest, ClosingMidFlowCompletesItsFutures)
{
    const QString closed = QStringLiteral("The update client was closed.");
    auto checking = startClient();
    // checkManually returns at once with the check still running, hence the checking state right
    // away.
    const auto result = checking->checkManually();
    ASSERT_EQ(checking->state().kind(), Kind::checking);
    checking.reset();
    // Destroying the client finishes the promised result at once, with the closed error.
    ASSERT_TRUE(result.isFinished());
    EXPECT_EQ(result.result()->error()->message(), closed);

    auto downloading = startClient();
    // The future is kept beyond the client's lifetime to show it is completed when the client
    // goes.
    const QFuture<void> download = downloading->download();
    ASSERT_EQ(downloading->state().kind(), Kind::downloading);
    downloading.reset();
    EXPECT_EQ(downloadError(download), closed);

    // The work that was running resumes and stops.
    for (int i = 0; i < 5; ++i) {
        // Lets queued work and deferred deletions run after the client is gone.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SelfUpdateClientTest, UpdatesThatMayNotWaitAreReadyWithoutPostponing)
{
    QJsonObject mandatory = payload();
    mandatory.insert(QStringLiteral("mandatory"), true);
    QJsonObject unsupported = payload();
    unsupported.insert(QStringLiteral("minimumSupportedVersion"), QStringLiteral("1.3.0"));
    // A mandatory release and one whose minimum 1.3.0 is above the running 1.2.0 both download to
    // a state that cannot be postponed.
    for (const QJsonObject &fields : {mandatory, unsupported}) {
        publish(fields);
        const auto client = startClient();
        EXPECT_EQ(downloadError(*client), QString());
        EXPECT_EQ(client->state().kind(), Kind::readyToInstall);
        EXPECT_TRUE(client->state().cannotPostpone());
    }
}

TEST_F(SelfUpdateClientTest, DownloadsThatDoNotMatchTheReleaseFailAndLeaveNoStage)
{
    QJsonObject otherChecksum = payload();
    QJsonObject archive = otherChecksum.value(QStringLiteral("archive")).toObject();
    // The signed checksum is the hash of other bytes, so the served archive cannot match it.
    archive.insert(QStringLiteral("sha256"), sha256Hex("something else"));
    otherChecksum.insert(QStringLiteral("archive"), archive);
    // One entry climbs out of the stage with "..".
    const QByteArray escaping = buildTar({{"bin/kelvora", TarEntry::Type::file, "new", {}, 0755},
                                          {"../x-escaped", TarEntry::Type::file, "x"}});
    // An archive without bin/kelvora.
    const QByteArray withoutProgram = buildTar({{"lib/libkelvora.so", TarEntry::Type::file, "x"}});
    const struct
    {
        const char *what;
        QByteArray archive;
        QJsonObject fields;
        QString error;
    } cases[] = {
        {"another checksum",
         m_archive,
         otherChecksum,
         QStringLiteral("The downloaded update does not match its signed checksum.")},
        {"an entry outside the stage",
         escaping,
         releasePayload(QStringLiteral("1.3.0"), QStringLiteral("kelvora-1.3.0.tar.gz"), escaping),
         QStringLiteral("The update archive contains a path with \"..\": ../x-escaped")},
        {"no program",
         withoutProgram,
         releasePayload(QStringLiteral("1.3.0"),
                        QStringLiteral("kelvora-1.3.0.tar.gz"),
                        withoutProgram),
         QStringLiteral("The update does not contain the program at bin/kelvora.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_server.serve(feedArchivePath, c.archive);
        publish(c.fields);
        const auto client = startClient();
        EXPECT_EQ(downloadError(*client), c.error);
        EXPECT_EQ(client->state().kind(), Kind::failed);
        EXPECT_EQ(errorText(*client), c.error);
        // Removing the stage can finish after the failure is reported, so the test waits for it.
        test::waitUntil([&] { return !QFileInfo::exists(stagePath()); });
        EXPECT_FALSE(QFileInfo::exists(client->archivePath()));
        // The stage lives in apps, so the escaping entry would have landed at apps/x-escaped.
        EXPECT_FALSE(QFileInfo::exists(m_dir.path() + QStringLiteral("/apps/x-escaped")));
    }
}

TEST_F(SelfUpdateClientTest, AnInstallThatIsNotItsOwnFolderIsNotDownloaded)
{
    // An install root named usr under the temporary folder, holding the program at the usual
    // place.
    const QString shared = m_dir.path() + QStringLiteral("/usr");
    writeFile(shared + QStringLiteral("/bin/kelvora"), "program", true);
    const auto client = startClient(QStringLiteral("1.2.0"), shared);
    ASSERT_EQ(client->state().kind(), Kind::available);
    EXPECT_TRUE(downloadError(*client).startsWith(
        QStringLiteral("This installation cannot update itself")));
    // The refusal is a platform error with its own code, and no archive request is made.
    EXPECT_TRUE(client->state().error()->isPlatformError());
    EXPECT_EQ(client->state().error()->code(), QStringLiteral("notRelocatable"));
    EXPECT_EQ(m_server.requestCount(feedArchivePath), 0);
}

TEST_F(SelfUpdateClientTest, SkippedVersionsAreNoUpdateUnlessMandatory)
{
    auto client = startClient();
    // Skipping leaves the current state at available; the next check then reports up to date and
    // goes idle.
    client->skipVersion();
    EXPECT_EQ(client->state().kind(), Kind::available);
    EXPECT_EQ(check(*client)->kind(), ResultKind::upToDate);
    EXPECT_EQ(client->state().kind(), Kind::idle);
    // A new client is also idle, so the skip is kept on disk, not only in memory.
    EXPECT_EQ(startClient()->state().kind(), Kind::idle);

    QJsonObject mandatory = payload();
    mandatory.insert(QStringLiteral("mandatory"), true);
    publish(mandatory);
    // A mandatory release overrides the skip.
    EXPECT_EQ(check(*client)->kind(), ResultKind::available);
}

TEST_F(SelfUpdateClientTest, AStartAfterAFailedInstallReportsItWithTheEarlierReport)
{
    // A marker for 1.3.0 found by a client still at 1.2.0, so the update did not take.
    PendingInstall marker = pendingInstall(QStringLiteral("1.3.0"));
    marker.diagnosticsText = QStringLiteral("Step before the restart\n");
    test::await(JsonFileUpdateRecoveryStore(markerPath()).writePendingInstall(marker));

    const auto client = startClient();
    EXPECT_EQ(errorText(*client), QStringLiteral("The update to version 1.3.0 was not installed."));
    EXPECT_TRUE(client->state().problemReport().toPlainText().contains(
        QStringLiteral("Step before the restart")));
    // The marker is removed after being reported, and start-up makes no request to the server.
    test::waitUntil([&] { return !QFileInfo::exists(markerPath()); });
    EXPECT_EQ(m_server.totalRequests(), 0);

    // A marker without packageVersion cannot be read; the client says so and removes it too.
    writeFile(markerPath(),
              R"({"createdAt": "2024-01-01T00:00:00Z", "platform": "linux", "channel": "stable"})");
    const auto unreadable = startClient();
    EXPECT_EQ(
        errorText(*unreadable),
        QStringLiteral(
            "The pending update could not be read: Recovery marker is missing packageVersion."));
    test::waitUntil([&] { return !QFileInfo::exists(markerPath()); });
}

// After a restart the install that was moved aside goes, but only under a name the client makes
// itself: the id comes from a file on disk.
TEST_F(SelfUpdateClientTest, TheEarlierInstallGoesOnlyUnderAWellFormedTransactionId)
{
    // The form the client itself writes: lower-case hexadecimal in 8-4-4-4-12 groups.
    const QString id = QStringLiteral("0f8e2a4c-1b3d-4e5f-9a7b-6c5d4e3f2a1b");
    const struct
    {
        const char *what;
        QString transactionId;
        bool removed;
    } cases[] = {
        {"the client's own form", id, true},
        {"a trailing line break", id + u'\n', false},
        {"upper case", id.toUpper(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Asks a hand-off over the same install for the folder this id names, as the client would.
        const QString previous
            = LinuxInstallHandOff(installRoot(), installRoot() + QStringLiteral("/bin/kelvora"))
                  .previousInstallPath(c.transactionId);
        // Places an old install there to see whether the client removes it.
        writeFile(previous + QStringLiteral("/bin/kelvora"), "old program", true);
        PendingInstall marker = pendingInstall(QStringLiteral("1.2.0"));
        // A marker for the running version, so the earlier install counts as done and only the id
        // decides removal.
        marker.transactionId = c.transactionId;
        test::await(JsonFileUpdateRecoveryStore(markerPath()).writePendingInstall(marker));

        // The removal starts before the check, which needs several answers from the server.
        const auto client = startClient();
        EXPECT_EQ(client->state().kind(), Kind::available);
        if (c.removed) {
            test::waitUntil([&] { return !QFileInfo::exists(previous); });
        } else {
            // A malformed id leaves the folder in place.
            EXPECT_EQ(readFile(previous + QStringLiteral("/bin/kelvora")), "old program");
        }
    }
}

// Plain http is for this machine only, wherever a redirect leads. 0.0.0.0 reaches this machine
// but is no loopback address: a redirect followed past the rule would show as a request here.
TEST_F(SelfUpdateClientTest, RedirectsAwayFromThisMachineAreRefused)
{
    // The server's own address and port with the host swapped for 0.0.0.0.
    const auto unspecified = [this](const QString &path) {
        QUrl address = m_server.url(path);
        address.setHost(QStringLiteral("0.0.0.0"));
        return address;
    };
    const QString feedPath = QStringLiteral("/feed/app-archive.json");
    // The shared ending of each refusal, with the server's port in the address.
    const QString refused = QStringLiteral("it was redirected to http://0.0.0.0:%1, an address "
                                           "the updater may not use.")
                                .arg(m_server.url(QString()).port());
    const struct
    {
        const char *what;
        QString path;
        QUrl target;
        QString checkError;
        QString downloadError;
    } cases[] = {
        {"the feed",
         feedPath,
         unspecified(QStringLiteral("/elsewhere/app-archive.json")),
         QStringLiteral("The update feed could not be read: ") + refused,
         {}},
        {"the feed, on this machine",
         feedPath,
         m_server.url(QStringLiteral("/mirror/app-archive.json")),
         {},
         {}},
        {"the feed, to another host",
         feedPath,
         QUrl(QStringLiteral("http://updates.example.invalid/app-archive.json")),
         QStringLiteral("The update feed could not be read: it was redirected to "
                        "http://updates.example.invalid, an address the updater may not use."),
         {}},
        {"the descriptor",
         descriptorPath,
         unspecified(QStringLiteral("/elsewhere/release.json")),
         QStringLiteral("The release descriptor could not be read: ") + refused,
         {}},
        {"the archive",
         feedArchivePath,
         unspecified(QStringLiteral("/elsewhere/kelvora-1.3.0.tar.gz")),
         {},
         QStringLiteral("The update could not be downloaded: it was redirected to "
                        "http://0.0.0.0:%1, an address the updater may not use.")
             .arg(m_server.url(QString()).port())},
    };
    m_server.serve(QStringLiteral("/elsewhere/app-archive.json"),
                   R"({"channels": {"stable": {"descriptor": "release.json"}}})");
    m_server.serve(QStringLiteral("/elsewhere/release.json"), m_key.envelope(payload()));
    m_server.serve(QStringLiteral("/mirror/app-archive.json"),
                   R"({"channels": {"stable": {"descriptor": "stable/release.json"}}})");
    m_server.serve(QStringLiteral("/elsewhere/kelvora-1.3.0.tar.gz"), m_archive);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The redirect applies to this case's path only and is removed again at the end of the
        // loop.
        m_server.redirect(c.path, c.target);
        const auto client = startClient();
        EXPECT_EQ(errorText(*client), c.checkError);
        // No check error means the release was found.
        EXPECT_EQ(client->state().kind(), c.checkError.isEmpty() ? Kind::available : Kind::failed);
        if (!c.downloadError.isEmpty()) {
            EXPECT_EQ(downloadError(*client), c.downloadError);
            EXPECT_EQ(errorText(*client), c.downloadError);
            // A refused archive redirect leaves no stage.
            EXPECT_FALSE(QFileInfo::exists(stagePath()));
        }
        if (client->state().kind() == Kind::failed) {
            // The problem report's Error line says the same as the state's error.
            EXPECT_EQ(reportedError(*client).toStdString(), errorText(*client).toStdString());
        }
        m_server.removeRedirect(c.path);
    }
    EXPECT_EQ(m_server.requestCount(QStringLiteral("/mirror/app-archive.json")), 1);
    for (const QString &path : {QStringLiteral("/elsewhere/app-archive.json"),
                                QStringLiteral("/elsewhere/release.json"),
                                QStringLiteral("/elsewhere/kelvora-1.3.0.tar.gz")}) {
        EXPECT_EQ(m_server.requestCount(path), 0) << path.toStdString();
    }
}

// An answer that is no document (a redirect that leads nowhere, a status other than success)
// is no feed or release to be read: the failure says what the server did.
TEST_F(SelfUpdateClientTest, AnswersWithoutTheDocumentSayWhatTheServerDid)
{
    const QString feedPath = QStringLiteral("/feed/app-archive.json");
    const QString hop = QStringLiteral("/hop%1");
    const struct
    {
        const char *what;
        QString path;
        // Each redirect leads to the next hop; the last one to `target`.
        int hops;
        QString target;
        int status;
        QString checkError;
    } cases[] = {
        {"the feed, redirected in a loop",
         feedPath,
         2,
         feedPath,
         200,
         QStringLiteral("The update feed could not be read: it was redirected too many times.")},
        {"the feed, moved three times",
         feedPath,
         3,
         QStringLiteral("/mirror/app-archive.json"),
         200,
         {}},
        {"the feed, not modified",
         feedPath,
         0,
         {},
         304,
         QStringLiteral("The update feed could not be read: the server answered 304.")},
        {"the descriptor, redirected in a loop",
         descriptorPath,
         1,
         descriptorPath,
         200,
         QStringLiteral(
             "The release descriptor could not be read: it was redirected too many times.")},
        {"the descriptor, no content",
         descriptorPath,
         0,
         {},
         204,
         QStringLiteral("The release descriptor could not be read: the server answered 204.")},
    };
    const QByteArray feed = R"({"channels": {"stable": {"descriptor": "stable/release.json"}}})";
    m_server.serve(QStringLiteral("/mirror/app-archive.json"), feed);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString from = c.path;
        // Chains the path through /hop1, /hop2 and so on, then sends the last hop to target; with
        // three hops the feed takes four redirects to reach the mirror.
        for (int i = 1; i <= c.hops; ++i) {
            m_server.redirect(from, m_server.url(hop.arg(i)));
            from = hop.arg(i);
        }
        // A case without hops serves its path with the case's status instead.
        if (c.hops > 0)
            m_server.redirect(from, m_server.url(c.target));
        else
            m_server.serve(c.path, "not the document", c.status);
        const auto client = startClient();
        EXPECT_EQ(errorText(*client), c.checkError);
        EXPECT_EQ(client->state().kind(), c.checkError.isEmpty() ? Kind::available : Kind::failed);
        // Restores the feed and descriptor, since the status cases replaced what those paths
        // serve.
        m_server.removeRedirect(c.path);
        for (int i = 1; i <= c.hops; ++i)
            m_server.removeRedirect(hop.arg(i));
        m_server.serve(feedPath, feed);
        publish(payload());
    }
}

// A redirect is followed on its headers: its body, however long, is neither waited for nor kept,
// so the server gets to send no more of it than the connection's buffers take.
TEST_F(SelfUpdateClientTest, RedirectsAreFollowedWithoutWaitingForTheirBodies)
{
    // A redirect body of 256 MiB, far more than any buffer.
    const qint64 bodyBytes = qint64(256) << 20;
    const struct
    {
        const char *what;
        QString path;
        QString mirror;
    } cases[] = {
        {"the feed",
         QStringLiteral("/feed/app-archive.json"),
         QStringLiteral("/mirror/app-archive.json")},
        {"the descriptor", descriptorPath, QStringLiteral("/mirror/release.json")},
        {"the archive", feedArchivePath, QStringLiteral("/mirror/kelvora-1.3.0.tar.gz")},
    };
    m_server.serve(QStringLiteral("/mirror/app-archive.json"),
                   R"({"channels": {"stable": {"descriptor": "stable/release.json"}}})");
    m_server.serve(QStringLiteral("/mirror/release.json"), m_key.envelope(payload()));
    m_server.serve(QStringLiteral("/mirror/kelvora-1.3.0.tar.gz"), m_archive);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A 302 to the mirror whose body is streamed after its headers.
        m_server.redirect(c.path, m_server.url(c.mirror), 302, bodyBytes);
        const auto client = startClient();
        EXPECT_EQ(client->state().kind(), Kind::available) << errorText(*client).toStdString();
        EXPECT_EQ(downloadError(*client), QString());
        EXPECT_EQ(m_server.requestCount(c.mirror), 1);
        // Less than an eighth of the body, 32 MiB, was sent before the client moved on.
        EXPECT_LT(m_server.sentStreamedBytes(c.path), bodyBytes / 8);
        m_server.removeRedirect(c.path);
    }
}

// Each failure says what went wrong, after no more requests than it took to see it, and the
// problem report says it in the same words. An answer above the bound is refused as it arrives:
// these clients never reach the idle timeout.
TEST_F(SelfUpdateClientTest, FailuresSayWhatHappened)
{
    using Type = TarEntry::Type;
    const QString feedPath = QStringLiteral("/feed/app-archive.json");
    QJsonObject longer = payload();
    QJsonObject archive = longer.value(QStringLiteral("archive")).toObject();
    // The release claims 1000 bytes more than the served archive holds.
    archive.insert(QStringLiteral("size"), m_archive.size() + 1000);
    longer.insert(QStringLiteral("archive"), archive);
    // A hard link whose target is itself a symbolic link.
    const QByteArray hardLinkToLink
        = buildTar({{"bin/kelvora", Type::file, "new program", {}, 0755},
                    {"lib/libkelvora.so", Type::symlink, {}, "../bin/kelvora"},
                    {"lib/copy", Type::hardlink, {}, "lib/libkelvora.so"}});
    // "d/" repeated 2046 times plus "bin/" and "../x" makes a 4100-byte path, shortened in the
    // message to its first 28 and last 27 "d/" around an ellipsis.
    const QByteArray longPath
        = buildTar({{"bin/" + QByteArray("d/").repeated(2046) + "../x", Type::file, "x"}});
    // Builds a case's setup that answers the path with a redirect status but no address.
    const auto withoutAddress = [this](const QString &path, int status) {
        return [this, path, status] {
            m_server.redirect(path, QUrl(), status);
        };
    };
    const struct
    {
        const char *what;
        std::function<void()> arrange;
        // Whose requests are counted.
        QString path;
        // Requests the path gets during this case, counted from just before the client starts.
        int requests;
        QString checkError;
        // Once the check has found the release.
        QString downloadError;
    } cases[] = {
        {"the feed, 301 without an address",
         withoutAddress(feedPath, 301),
         feedPath,
         1,
         QStringLiteral("The update feed could not be read: the server answered 301 without an "
                        "address to follow."),
         {}},
        {"the feed, 302 without an address",
         withoutAddress(feedPath, 302),
         feedPath,
         1,
         QStringLiteral("The update feed could not be read: the server answered 302 without an "
                        "address to follow."),
         {}},
        {"the descriptor, 303 without an address",
         withoutAddress(descriptorPath, 303),
         descriptorPath,
         1,
         QStringLiteral("The release descriptor could not be read: the server answered 303 "
                        "without an address to follow."),
         {}},
        {"the descriptor, 307 without an address",
         withoutAddress(descriptorPath, 307),
         descriptorPath,
         1,
         QStringLiteral("The release descriptor could not be read: the server answered 307 "
                        "without an address to follow."),
         {}},
        {"the archive, 308 without an address",
         withoutAddress(feedArchivePath, 308),
         feedArchivePath,
         1,
         {},
         QStringLiteral("The update could not be downloaded: the server answered 308 without an "
                        "address to follow.")},
        {"the feed, redirected to a file",
         [&] { m_server.redirect(feedPath, QUrl(QStringLiteral("file:///etc/passwd"))); },
         feedPath,
         1,
         QStringLiteral("The update feed could not be read: it was redirected to "
                        "file:///etc/passwd, an address the updater may not use."),
         {}},
        {"the feed, 3 MB",
         [&] { m_server.stream(feedPath, qint64(3) << 20); },
         feedPath,
         1,
         QStringLiteral("The update feed could not be read: the answer is too large."),
         {}},
        {"the descriptor, without end",
         [&] { m_server.stream(descriptorPath, TestHttpServer::endless); },
         descriptorPath,
         1,
         QStringLiteral("The release descriptor could not be read: the answer is too large."),
         {}},
        {"the descriptor, redirected to data",
         [&] {
             m_server.redirect(descriptorPath, QUrl(QStringLiteral("data:text/plain,release")));
         },
         descriptorPath,
         1,
         QStringLiteral("The release descriptor could not be read: it was redirected to "
                        "data:text/plain,release, an address the updater may not use."),
         {}},
        {"a whole archive shorter than its release says",
         [&] { publish(longer); },
         feedArchivePath,
         1,
         {},
         QStringLiteral("The update archive is shorter than its release says.")},
        {"a resume answered 416",
         [&] {
             // The answer breaks off halfway and the resume is refused with 416, so two archive
             // requests are made and the archive stays short.
             m_server.cutAfter(feedArchivePath, m_archive.size() / 2);
             m_server.setRangeMode(TestHttpServer::RangeMode::refuse);
         },
         feedArchivePath,
         2,
         {},
         QStringLiteral("The update archive is shorter than its release says.")},
        {"a hard link to a link",
         [&] { publishArchive(hardLinkToLink); },
         feedArchivePath,
         1,
         {},
         QStringLiteral("The update archive contains a hard link to a folder or link: lib/copy")},
        {"an entry path of 4 KB",
         [&] { publishArchive(longPath); },
         feedArchivePath,
         1,
         {},
         QStringLiteral("The update archive contains a path with \"..\": bin/")
             + QStringLiteral("d/").repeated(28) + QStringLiteral("…/")
             + QStringLiteral("d/").repeated(27) + QStringLiteral("../x")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Counts accumulate across cases, so each case measures only its own difference.
        const int before = m_server.requestCount(c.path);
        std::unique_ptr<SelfUpdateClient> client;
        ASSERT_NO_THROW(client = startClient());
        EXPECT_EQ(errorText(*client).toStdString(), c.checkError.toStdString());
        if (c.checkError.isEmpty()) {
            EXPECT_EQ(downloadError(*client).toStdString(), c.downloadError.toStdString());
        }
        EXPECT_EQ(reportedError(*client).toStdString(), errorText(*client).toStdString());
        EXPECT_EQ(m_server.requestCount(c.path) - before, c.requests);
        // Undoes every redirect, stream, range mode and release this loop's setups can leave
        // behind.
        for (const QString &path : {feedPath, descriptorPath, feedArchivePath}) {
            m_server.removeRedirect(path);
            m_server.removeStream(path);
        }
        m_server.setRangeMode(TestHttpServer::RangeMode::honour);
        publishArchive(m_archive);
    }
}

TEST_F(SelfUpdateClientTest, TheProblemReportKeepsSecretsOut)
{
    // An endpoint carrying a user, a password, a query token and a telling path word, none of
    // which may appear in the report.
    QUrl endpoint = m_server.url(QStringLiteral("/private-s3cr3t-path"));
    endpoint.setUserName(QStringLiteral("updater"));
    endpoint.setPassword(QStringLiteral("hunter2"));
    endpoint.setQuery(QStringLiteral("token=abc123"));
    UpdateSettings(settingsPath()).setFeedEndpoint(endpoint);
    const auto client = startClient();
    // Nothing is served at this path, so the start-up check fails and writes a report.
    ASSERT_EQ(client->state().kind(), Kind::failed);

    const QString report = client->state().problemReport().toPlainText() + errorText(*client);
    for (const QString &secret : {QStringLiteral("hunter2"),
                                  QStringLiteral("updater@"),
                                  QStringLiteral("abc123"),
                                  QStringLiteral("s3cr3t"),
                                  m_key.publicKeyBase64(),
                                  QDir::homePath() + u'/'}) {
        EXPECT_FALSE(report.contains(secret)) << secret.toStdString() << "\n"
                                              << report.toStdString();
    }
    // The report names the feed by scheme, host and port only.
    EXPECT_TRUE(report.contains(QStringLiteral("Feed: http://127.0.0.1:%1\n").arg(endpoint.port())))
        << report.toStdString();
}

TEST_F(SelfUpdateClientTest, OnlyHttpsFreshInstallAddressesOpen)
{
    QList<QUrl> opened;
    // The previous opener is returned so it can be put back once the loop ends.
    auto previous = PlatformServices::setUrlOpener(std::make_unique<RecordingUrlOpener>(opened));
    for (const QString &address : {QStringLiteral("https://kelvora.example/download"),
                                   QStringLiteral("http://kelvora.example/download"),
                                   QStringLiteral("file:///usr/bin/xterm")}) {
        QJsonObject fields = payload();
        fields.insert(QStringLiteral("freshInstall"),
                      QJsonObject{{QStringLiteral("required"), true},
                                  {QStringLiteral("url"), address}});
        publish(fields);
        // Only the https address is handed to the opener; the http and file addresses are not.
        startClient()->openFreshInstallDownload();
    }
    PlatformServices::setUrlOpener(std::move(previous));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://kelvora.example/download"))});
}

} // namespace
