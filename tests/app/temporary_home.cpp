#include "support/temporary_home.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The shell creates the update client, which reads settings and writes its folder and failure
// log under the user's directories; the tests give it a throw-away home before anything starts
// and remove it once every test has run.
class TemporaryHomeEnvironment final : public ::testing::Environment
{
public:
    void TearDown() override { m_home.reset(); }

private:
    std::unique_ptr<test::TemporaryHome> m_home = std::make_unique<test::TemporaryHome>();
};

// Registered before main() so that the directories are in place before the application starts;
// GoogleTest owns the environment.
[[maybe_unused]] ::testing::Environment *const temporaryHome
    = ::testing::AddGlobalTestEnvironment(new TemporaryHomeEnvironment);

} // namespace
