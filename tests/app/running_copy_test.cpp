/*
 * Tests the single-instance handshake: a RunningCopy listens under a local socket name derived
 * from a folder, and a later start calls askToShow under that name. serverName must give one name
 * per real folder, however the path spells it. The handshake tests cover a listening copy, no
 * listener, a leftover socket file, a listener that never replies, and a peer that sends
 * unexpected bytes. The Handshake fixture registers its own main window with PlatformServices for
 * each test's lifetime; that is the window the tests expect the running copy to raise.
 */
#include "platform/platform_services.h"
#include "running_copy.h"
#include "support/task.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Answer = RunningCopy::Answer;

// name is taken by value, so the string stays alive across the suspension; the answer is written
// through out.
QCoro::Task<> askInto(QString name, std::chrono::milliseconds timeout, std::optional<Answer> *out)
{
    *out = co_await RunningCopy::askToShow(std::move(name), timeout);
}

// Blocks until askInto has finished. By then askInto has assigned the optional, so dereferencing
// it is what yields the answer.
Answer ask(const QString &name, std::chrono::milliseconds timeout = RunningCopy::answerTimeout)
{
    std::optional<Answer> answer;
    test::awaitTask(askInto(name, timeout, &answer));
    return *answer;
}

// What a copy that was killed leaves under its name: the socket file, with nobody listening.
void leaveSocketOfAGoneCopy(const QString &name)
{
    // On Unix, QLocalServer puts a socket with a plain name in the temporary folder, so the file
    // is made at that same path.
    const QByteArray path = QFile::encodeName(QDir::temp().filePath(name));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed, so copying a strictly shorter path leaves a terminating zero in
    // sun_path.
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Binding creates the socket file. Closing without listen leaves that file on disk with nobody
    // accepting, as a killed process would.
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(path)));
}

TEST(RunningCopyName, IsOneForEveryPathToTheFolderAndAnotherForAnotherFolder)
{
    QTemporaryDir base;
    const QDir root(base.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("real/engine")));
    ASSERT_TRUE(
        QFile::link(root.filePath(QStringLiteral("real")), root.filePath(QStringLiteral("link"))));
    const auto nameOf = [&](const char *relative) {
        return RunningCopy::serverName(root.filePath(QString::fromLatin1(relative)));
    };

    const struct
    {
        const char *path;
        const char *sameAs;
    } same[] = {
        {"real/engine/", "real/engine"},
        {"real/./other/../engine", "real/engine"},
        {"link/engine", "real/engine"},
        // A folder the engine has not made yet, named before and after it exists.
        {"link/new/engine", "real/new/engine"},
    };
    for (const auto &c : same)
        EXPECT_EQ(nameOf(c.path), nameOf(c.sameAs)) << c.path;
    // The name is taken while real/later does not exist yet, then again after mkpath; it must not
    // change when the folder appears.
    const QString made = nameOf("link/later");
    ASSERT_TRUE(root.mkpath(QStringLiteral("real/later")));
    EXPECT_EQ(nameOf("link/later"), made);

    EXPECT_NE(nameOf("real/engine"), nameOf("real/other"));
    EXPECT_NE(nameOf("real/engine"), nameOf("real"));
}

class Handshake : public ::testing::Test
{
protected:
    // Each test's own temporary folder gives it a distinct socket name, so tests do not reach each
    // other's listeners.
    Handshake()
        : name(RunningCopy::serverName(folder.path()))
    {
        PlatformServices::setMainWindow(&window);
    }

    ~Handshake() override { PlatformServices::setMainWindow(nullptr); }

    QTemporaryDir folder;
    const QString name;
    QMainWindow window;
};

TEST_F(Handshake, TheRunningCopyBringsItsMinimisedWindowToTheFront)
{
    RunningCopy running;
    ASSERT_TRUE(running.listen(name));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.showMinimized();

    EXPECT_EQ(ask(name), Answer::shown);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    // It answers every later start, not just the first.
    window.showMinimized();
    EXPECT_EQ(ask(name), Answer::shown);
    EXPECT_FALSE(window.isMinimized());
}

TEST_F(Handshake, AWindowStillStartingIsLeftToTheStartUpToShow)
{
    RunningCopy running;
    ASSERT_TRUE(running.listen(name));

    // The window was never shown: the copy still answers shown but leaves the window hidden.
    EXPECT_EQ(ask(name), Answer::shown);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Handshake, NobodyListeningIsAbsentEvenWhereAGoneCopyLeftItsSocket)
{
    EXPECT_EQ(ask(name), Answer::absent);

    leaveSocketOfAGoneCopy(name);
    EXPECT_EQ(ask(name), Answer::absent);
    // The next copy takes the name over and is reached under it.
    RunningCopy running;
    ASSERT_TRUE(running.listen(name));
    EXPECT_EQ(ask(name), Answer::shown);
}

TEST_F(Handshake, ACopyThatListensButDoesNotAnswerIsSilent)
{
    // Accepts connections and never answers, as a copy whose window is stuck would.
    QLocalServer stuck;
    ASSERT_TRUE(stuck.listen(name));

    // A 100 ms timeout instead of the default keeps the test short. The connection succeeds but no
    // reply arrives, which gives silent.
    EXPECT_EQ(ask(name, 100ms), Answer::silent);
}

TEST_F(Handshake, APeerThatSendsSomethingElseIsCutOffWithoutTheWindowComingUp)
{
    RunningCopy running;
    ASSERT_TRUE(running.listen(name));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.showMinimized();

    // An unknown command and 200 bytes with no newline must both be refused: the server drops the
    // connection without writing anything back.
    for (const QByteArray &request :
         {QByteArrayLiteral("open /etc/passwd\n"), QByteArray(200, 'x')}) {
        QLocalSocket peer;
        peer.connectToServer(name);
        ASSERT_TRUE(peer.waitForConnected());
        peer.write(request);
        test::waitUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; });
        EXPECT_EQ(peer.readAll(), QByteArray());
    }
    // Neither request raised the window from its minimised state.
    EXPECT_TRUE(window.isMinimized());
}

} // namespace
