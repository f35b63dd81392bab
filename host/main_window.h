#pragma once

#include "host/system_log.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <unordered_map>
#include <utility>

// The application's one window. The host creates it hidden; the user interface fills it and
// shows it once its first frame is ready. It writes the records that the user interface sends
// over the logging channel to the system log.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(std::unique_ptr<SystemLog> systemLog, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Installs the receiver of the channel "kelvora/logging". The receiver lives as long as
    // `messenger` and holds this window weakly, so calls after the window has gone are still
    // answered (with null) and write nothing.
    void setUpLoggingChannel(QObject *messenger);

    // Writes one record through the writer of its subsystem and category, at the priority that
    // `level` names: "fault", "error", "notice", anything else debug.
    void write(const QString &subsystem,
               const QString &category,
               const QString &level,
               const QString &message);

private:
    using LoggerKey = std::pair<QString, QString>;
    struct LoggerKeyHash
    {
        size_t operator()(const LoggerKey &key) const;
    };

    std::unique_ptr<SystemLog> m_systemLog;
    // One writer per subsystem and category, created on first use, kept for the window's life.
    std::unordered_map<LoggerKey, std::unique_ptr<SystemLog::Writer>, LoggerKeyHash> loggers;
};
