#pragma once

#include <QCoro/QCoroTask>
#include <QLocalServer>
#include <QObject>
#include <QString>

#include <chrono>

class QLocalSocket;

// A start on an engine data folder where a copy of the application already runs hands over to
// that copy instead of opening the store a second time. The running copy listens under a name
// made from the folder; a new start asks it to bring its window to the front.
class RunningCopy final : public QObject
{
    Q_OBJECT

public:
    // How the copy asked to show its window answered.
    enum class Answer {
        // It brought its window to the front, or shows it once it has started.
        shown,
        // A copy listens under the name but gave no answer in time.
        silent,
        // No copy listens under the name.
        absent,
    };

    static constexpr std::chrono::milliseconds answerTimeout{5000};

    // The name under which the copy running on `dataFolder` listens: the same for every path
    // that leads to the folder, also before the folder exists.
    static QString serverName(const QString &dataFolder);

    // Asks the copy listening under `name` to bring its window to the front.
    static QCoro::Task<Answer> askToShow(QString name,
                                         std::chrono::milliseconds timeout = answerTimeout);

    explicit RunningCopy(QObject *parent = nullptr);

    // Listens under `name` for later starts, taking the name over from a copy that is gone, so
    // the caller asks first. Whether it listens; a failure is logged.
    bool listen(const QString &name);

private:
    void answer(QLocalSocket *socket);

    QLocalServer m_server;
};
