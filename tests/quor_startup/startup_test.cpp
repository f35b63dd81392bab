/*
 * Checks how the engine library is found and loaded, and the life of the process-wide bridge
 * state. loadEngineLibrary reads a directory from the variable named by engineLibraryDirVariable
 * and tries it first. When the file is missing there, it falls back to the platform search, and
 * its debugText records each try. QuorLibInit walks the bridge through one fixed order of calls,
 * since its state cannot be reset within the process.
 */
#include "quor/api/app_events.h"
#include "quor/api/logging.h"
#include "quor/api/ui.h"
#include "quor/errors.h"
#include "quor/external_library.h"
#include "quor/quor_lib.h"
#include "support/await.h"
#include "support/engine.h"
#include "support/task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QProcessEnvironment environmentWithDir(const QString &dir)
{
    // An environment holding only the library directory variable, so nothing else from the process
    // environment affects the lookup.
    QProcessEnvironment env;
    env.insert(QLatin1StringView(quor::engineLibraryDirVariable), dir);
    return env;
}

TEST(EngineLibraryLookup, DirectoryWithoutTheLibraryFallsBackToThePlatformSearch)
{
    QTemporaryDir empty;
    const quor::ExternalLibrary library = quor::loadEngineLibrary(environmentWithDir(empty.path()));
    const QString text = library.debugText();
    const QDir installed(quor::appLibraryDirectory());
    // The text starts with the file that was opened, then lists the earlier tries: the missing
    // file in the given directory, and a builder library in the installed directory that failed to
    // open.
    EXPECT_TRUE(text.startsWith(QStringLiteral("by open(") + installed.filePath("libquor_lib.so") + u')'))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(after trying ") + QDir(empty.path()).filePath("libquor_lib.so")
                              + QStringLiteral(" but it does not exist)")));
    EXPECT_TRUE(text.contains(QStringLiteral(" (after trying ") + installed.filePath("libquor_builder.so")
                              + QStringLiteral(" but has error ")));
    // The loaded library must still export the content hash symbol.
    EXPECT_NO_THROW(library.lookup("qbrgen_kelvora_content_hash"));
}

TEST(EngineLibraryLookup, UnloadableLibraryInTheDirectoryEndsTheLookup)
{
    QTemporaryDir dir;
    QFile bogus(QDir(dir.path()).filePath("libquor_lib.so"));
    ASSERT_TRUE(bogus.open(QIODevice::WriteOnly));
    bogus.write("not a shared object");
    bogus.close();
    // A file that exists but cannot be opened stops the lookup with a LibraryLoadError naming that
    // path, with no fallback.
    try {
        quor::loadEngineLibrary(environmentWithDir(dir.path()));
        FAIL() << "a library that cannot be opened must fail the lookup";
    } catch (const quor::LibraryLoadError &e) {
        EXPECT_NE(std::string(e.what()).find(bogus.fileName().toStdString()), std::string::npos)
            << e.what();
    }
}

TEST(EngineLibraryLookup, MissingExportNamesTheLibrary)
{
    // An empty environment gives the default lookup. The error for an unknown export names the
    // export and the library file.
    const quor::ExternalLibrary library = quor::loadEngineLibrary(QProcessEnvironment());
    try {
        library.lookup("qbrgen_kelvora_no_such_export");
        FAIL();
    } catch (const quor::LibraryLoadError &e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("qbrgen_kelvora_no_such_export"), std::string::npos);
        EXPECT_NE(text.find("may not be loaded correctly"), std::string::npos);
        EXPECT_NE(text.find("libquor_lib.so)"), std::string::npos);
    }
}

void runInit()
{
    test::awaitTask(QuorLib::instance().init());
}

// Passes when call throws a BridgeStateError whose message contains text. A call that does not
// throw is recorded as a failure, and other exception types propagate.
void expectStateError(const std::function<void()> &call, const char *text)
{
    try {
        call();
        ADD_FAILURE() << "expected a state error: " << text;
    } catch (const quor::BridgeStateError &e) {
        EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
    }
}

// The bridge state exists once per process, so its life is one sequence.
TEST(QuorLibInit, CallsBeforeInitThenHashMismatchThenSuccessThenSecondInit)
{
    QTemporaryDir data;
    // Points the engine at an empty data folder, so after init UIConfig reads the default size of
    // 1280 by 800.
    qputenv("KELVORA_ENGINE_DATA", data.path().toLocal8Bit());
    const char *notInitialised = "have not been initialised";
    expectStateError([] { (void) UIConfig::read(); }, notInitialised);
    expectStateError([] { (void) qbrInternalLoggingMaxLevel(); }, notInitialised);
    expectStateError([] { (void) createAppEventStream(); }, notInitialised);

    auto &controls = test::EngineControls::get();
    // With the content hash set by hand, init fails as out of sync and the bridge stays
    // uninitialised, so calls still fail the same way.
    controls.setContentHash(12345);
    expectStateError(runInit, "out of sync");
    EXPECT_FALSE(QuorLib::instance().isInitialized());
    expectStateError([] { (void) UIConfig::read(); }, notInitialised);

    // After reset the hash is restored and init succeeds.
    controls.reset();
    runInit();
    EXPECT_TRUE(QuorLib::instance().isInitialized());
    EXPECT_EQ(test::await(UIConfig::read()), UIConfig(1280.0, 800.0));

    // A second init is refused and leaves the running state usable.
    expectStateError(runInit, "must not be initialised twice");
    EXPECT_EQ(test::await(UIConfig::read()), UIConfig(1280.0, 800.0));
}

} // namespace
