/*
 * Collects warnings and worse from the app's logger and from Qt's messages, so a walk can check
 * them. The constructor subscribes to the root logger and installs a Qt handler that reaches the
 * live log through a file-wide pointer. take compares the collected problems with the message
 * parts a step expects and then clears them.
 */
#include "walk_log.h"

#include "core/logging/log_line.h"
#include "core/logging/setup_logging.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdio>

namespace {

WalkLog *currentWalkLog = nullptr;

} // namespace

WalkLog::WalkLog()
    : m_subscription(Logger::root().onRecord([this](const LogRecord &record) {
        add(record.level, record.message, formatLogLine(record));
    }))
{
    currentWalkLog = this;
    // The handler cannot capture this, so it goes through currentWalkLog. Once the log is
    // destroyed the pointer is null, and Qt messages then only reach stderr.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        std::fprintf(stderr, "qt: %s\n", qPrintable(text));
        if (currentWalkLog)
            currentWalkLog->add(qtMessageLevel(type), text, QStringLiteral("qt: ") + text);
    });
}

WalkLog::~WalkLog()
{
    currentWalkLog = nullptr;
}

WalkLog *WalkLog::current()
{
    return currentWalkLog;
}

bool WalkLog::contains(const QString &text)
{
    const QMutexLocker lock(&m_mutex);
    return std::any_of(m_problems.begin(), m_problems.end(), [&](const Problem &problem) {
        return problem.line.contains(text);
    });
}

void WalkLog::add(Level level, const QString &message, const QString &line)
{
    if (level < Level::WARNING)
        return;
    const QMutexLocker lock(&m_mutex);
    m_problems.append({message, line});
}

WalkLog::Check WalkLog::take(const QStringList &expected)
{
    const QMutexLocker lock(&m_mutex);
    Check check;
    // Problems are matched on their message but reported with their full formatted line. An
    // expected text that matches no problem is listed as missing.
    for (const Problem &problem : std::as_const(m_problems)) {
        const bool isExpected
            = std::any_of(expected.begin(), expected.end(), [&](const QString &e) {
                  return problem.message.contains(e);
              });
        if (!isExpected)
            check.unexpected.append(problem.line);
    }
    for (const QString &e : expected) {
        if (std::none_of(m_problems.begin(), m_problems.end(), [&](const Problem &problem) {
                return problem.message.contains(e);
            }))
            check.missing.append(e);
    }
    m_problems.clear();
    return check;
}
