#include "core/logging/setup_logging.h"

#include "core/logging/log_history.h"
#include "core/logging/logger.h"
#include "core/logging/os_log_appender.h"
#include "core/logging/rotating_file_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <filesystem>
#include <memory>

namespace {

// Kept until the process ends: records may still arrive from static destructors.
struct Outputs
{
    Logger::Subscription history;
    std::unique_ptr<OsLogAppender> osLog;
    QtMessageHandler previousQtHandler = nullptr;
};

Outputs &outputs()
{
    static union Storage
    {
        Storage()
            : value()
        {}
        ~Storage() {}
        Outputs value;
    } storage;
    return storage.value;
}

void forwardQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // An output that makes Qt complain while handling a Qt message would recurse; such a
    // message goes to Qt's previous handler instead.
    thread_local bool forwarding = false;
    if (forwarding) {
        if (const QtMessageHandler previous = outputs().previousQtHandler)
            previous(type, context, text);
        return;
    }
    forwarding = true;
    const QString category = QString::fromUtf8(context.category);
    const QString message = category.isEmpty() || category == u"default"
        ? text
        : category + QStringLiteral(": ") + text;
    const Level level = qtMessageLevel(type);
    QCoreApplication *app = QCoreApplication::instance();
    // The outputs live on the UI thread; a fatal message is logged at once since Qt aborts
    // right after this handler returns.
    if (app && QThread::currentThread() != app->thread() && type != QtFatalMsg) {
        QMetaObject::invokeMethod(
            app,
            [level, message] { Logger::get(QStringLiteral("kelvora.qt")).log(level, message); },
            Qt::QueuedConnection);
    } else {
        Logger::get(QStringLiteral("kelvora.qt")).log(level, message);
    }
    forwarding = false;
}

} // namespace

Level qtMessageLevel(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return Level::FINE;
    case QtInfoMsg:
        return Level::INFO;
    case QtWarningMsg:
        return Level::WARNING;
    case QtCriticalMsg:
    case QtFatalMsg:
        return Level::SEVERE;
    }
    return Level::WARNING;
}

QString logsDirectory()
{
    if (const QString home = qEnvironmentVariable("HOME"); !home.isEmpty())
        return QDir(home).filePath(QStringLiteral("Library/Logs/Kelvora"));
    if (const QString state = qEnvironmentVariable("XDG_STATE_HOME"); !state.isEmpty())
        return QDir(state).filePath(QStringLiteral("Kelvora/logs"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("Kelvora/logs"));
}

void setupLogging()
{
    Q_ASSERT_X(QCoreApplication::instance(), "setupLogging", "needs the application object");
    // Records name the thread they come from; the UI thread has no name of its own.
    QThread *uiThread = QThread::currentThread();
    if (uiThread->objectName().isEmpty())
        uiThread->setObjectName(QStringLiteral("main"));

    Logger &root = Logger::root();
    root.setLevel(Level::INFO);

    Outputs &out = outputs();
    out.history = root.onRecord([](const LogRecord &record) { logHistory().add(record); });

    out.osLog = std::make_unique<OsLogAppender>(applicationIdentifier);
    out.osLog->attachToLogger(root);

    try {
        const QString directory = logsDirectory();
        std::filesystem::create_directories(QFile::encodeName(directory).toStdString());
        // Parented to the application so that it goes, and stops listening, before Qt does.
        auto *file = new RotatingFileOutput(QDir(directory).filePath(QStringLiteral("kelvora.log")),
                                            RotatingFileOutput::defaultSizeLimit,
                                            RotatingFileOutput::defaultIdleTime,
                                            RotatingFileOutput::defaultMeasureInterval,
                                            {},
                                            formatLogLine,
                                            QCoreApplication::instance());
        file->attachToLogger(root);
    } catch (const std::filesystem::filesystem_error &error) {
        Logger::get(QStringLiteral("kelvora.logging"))
            .warning(QStringLiteral("File logging unavailable, using in-memory history only"),
                     LogError::fromException(error));
    }

    out.previousQtHandler = qInstallMessageHandler(forwardQtMessage);
}
