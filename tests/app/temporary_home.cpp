#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The shell creates the update client, which reads settings and writes its folder and failure
// log under the user's directories; the tests give it a throw-away home before anything starts
// and remove it once every test has run.
class TemporaryHome final : public ::testing::Environment
{
public:
    TemporaryHome()
    {
        const QByteArray root = QFile::encodeName(m_dir->path());
        qputenv("HOME", root);
        qputenv("XDG_CONFIG_HOME", root + "/config");
        qputenv("XDG_DATA_HOME", root + "/data");
        qputenv("XDG_CACHE_HOME", root + "/cache");
        qputenv("XDG_STATE_HOME", root + "/state");
    }

    void TearDown() override { m_dir.reset(); }

private:
    std::unique_ptr<QTemporaryDir> m_dir = std::make_unique<QTemporaryDir>();
};

// Registered before main() so that the directories are in place before the application starts;
// GoogleTest owns the environment.
[[maybe_unused]] ::testing::Environment *const temporaryHome = ::testing::AddGlobalTestEnvironment(
    new TemporaryHome);

} // namespace
