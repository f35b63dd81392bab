/*
 * Carries log records from the user interface to the system log. The channel handler checks that
 * each "log" call carries a map with four string arguments and passes them to write. write finds
 * or creates one Writer per subsystem and category pair from the injected SystemLog, and maps the
 * level text to a syslog priority. The handler holds the window through a QPointer and checks it
 * on every call.
 */
#include "host/main_window.h"

#include "core/method_channel.h"

#include <QHashFunctions>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <syslog.h>

namespace {

int priorityOf(const QString &level)
{
    if (level == u"fault")
        return LOG_CRIT;
    if (level == u"error")
        return LOG_ERR;
    if (level == u"notice")
        return LOG_NOTICE;
    // Matching is exact and case-sensitive, so "warning", "Error" or an empty level are all
    // written at LOG_DEBUG.
    return LOG_DEBUG;
}

} // namespace

size_t MainWindow::LoggerKeyHash::operator()(const LoggerKey &key) const
{
    // Both strings go into the hash separately. Because the pair compares each member on its own,
    // ("a","bc") and ("ab","c") stay distinct keys.
    return qHashMulti(0, key.first, key.second);
}

MainWindow::MainWindow(std::unique_ptr<SystemLog> systemLog, QWidget *parent)
    : QMainWindow(parent)
    , m_systemLog(std::move(systemLog))
{
    setWindowTitle(QStringLiteral("Kelvora"));
    resize(1100, 700);
}

MainWindow::~MainWindow() = default;

void MainWindow::setUpLoggingChannel(QObject *messenger)
{
    const MethodChannel channel(QStringLiteral("kelvora/logging"));
    channel.setMethodCallHandler(
        [window = QPointer<MainWindow>(this)](const MethodChannel::Call &call,
                                              const MethodChannel::Reply &reply) {
            // Any other method, or arguments that are not a map, get notImplemented and write
            // nothing.
            if (call.method != u"log" || call.arguments.typeId() != QMetaType::QVariantMap) {
                reply.notImplemented();
                return;
            }
            const QVariantMap arguments = call.arguments.toMap();
            static const std::array<QString, 4> keys{QStringLiteral("subsystem"),
                                                     QStringLiteral("category"),
                                                     QStringLiteral("level"),
                                                     QStringLiteral("message")};
            std::array<QString, 4> values;
            for (size_t i = 0; i < keys.size(); ++i) {
                const auto found = arguments.find(keys[i]);
                // Every one of the four keys must be present and hold a string. One missing or
                // non-string key, for example a numeric level, rejects the whole call even when
                // the earlier keys were fine. Extra keys are ignored.
                if (found == arguments.end() || found->typeId() != QMetaType::QString) {
                    reply.notImplemented();
                    return;
                }
                values[i] = found->toString();
            }
            // When the window is gone, the call is still answered with success, but nothing is
            // written.
            if (window)
                window->write(values[0], values[1], values[2], values[3]);
            reply.success();
        },
        messenger);
}

void MainWindow::write(const QString &subsystem,
                       const QString &category,
                       const QString &level,
                       const QString &message)
{
    // The lookup comes before emplace because emplace's arguments are evaluated first. Emplacing
    // directly would call createWriter on every record, even when the pair already has a writer.
    auto found = loggers.find(LoggerKey(subsystem, category));
    if (found == loggers.end())
        found = loggers
                    .emplace(LoggerKey(subsystem, category),
                             m_systemLog->createWriter(subsystem, category))
                    .first;
    const int priority = priorityOf(level);
    // Records at a priority the writer reports as dropped never reach write.
    if (found->second->isEnabled(priority))
        found->second->write(priority, message);
}
