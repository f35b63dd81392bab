#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// Deletes a folder tree a few entries at a time between turns of the event loop, so that a large
// old install or stage never holds up the user interface. Links are deleted, never followed.
class TreeRemoval final : public QObject
{
    Q_OBJECT

public:
    explicit TreeRemoval(const QString &path, QObject *parent = nullptr);

    // A path that does not exist finishes at once without error.
    void start();

    bool isFinished() const { return m_finished; }
    const std::optional<QString> &error() const { return m_error; }

signals:
    void finished();

private:
    void runStep();
    void finish(std::optional<QString> error);

    QString m_path;
    // Folders still to empty, innermost last.
    QStringList m_pending;
    bool m_finished = false;
    std::optional<QString> m_error;
};
