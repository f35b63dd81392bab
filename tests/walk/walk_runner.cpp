/*
 * Runs the walk's steps one after another against the shown application. Each step's action drives
 * the WalkUser, and the user then settles the event loop. After that a picture of the main window
 * is saved and the log is checked against what the step declared. A failed picture or log check
 * marks the walk failed without stopping it; an action that throws stops it. finish() makes one
 * more log check after the last step, for what shutdown reports.
 */
#include "walk_runner.h"

#include "walk_log.h"
#include "walk_user.h"

#include <QDir>
#include <QMainWindow>
#include <QPixmap>

#include <cstdio>
#include <exception>
#include <utility>

WalkRunner::WalkRunner(WalkUser &user, WalkLog &log, QString folder)
    : m_user(user)
    , m_log(log)
    , m_folder(std::move(folder))
{
    // mkpath also creates missing parent folders and does nothing harmful when the folder already
    // exists.
    QDir().mkpath(m_folder);
    // Pictures of an earlier walk would mix with this one's.
    QDir pictures(m_folder, QStringLiteral("[0-9][0-9]-*.png"), QDir::NoSort, QDir::Files);
    for (const QString &name : pictures.entryList())
        pictures.remove(name);
}

bool WalkRunner::run(const QList<WalkStep> &steps)
{
    bool passed = true;
    // Pictures are numbered from 1, two digits wide: the third step's picture is "03-<name>.png".
    for (int i = 0; i < steps.size(); ++i) {
        const WalkStep &step = steps[i];
        std::fprintf(stderr, "walk: %s\n", qPrintable(step.name));
        bool finished = true;
        try {
            step.action(m_user);
            m_user.settle();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "walk: step %s failed: %s\n", qPrintable(step.name), e.what());
            finished = false;
        }
        // The call comes before `&& passed`, so both the picture and the log check still run after
        // an earlier step has failed.
        passed = savePicture(i + 1, step.name) && passed;
        passed = checkLog(step.name, step.provokes) && passed;
        // Stopping only here means the failed step's picture and log report are written first.
        if (!finished)
            return false;
    }
    return passed;
}

bool WalkRunner::finish()
{
    return checkLog(QStringLiteral("shutdown"), {});
}

bool WalkRunner::savePicture(int number, const QString &name)
{
    const QString path = QDir(m_folder).filePath(
        QStringLiteral("%1-%2.png").arg(number, 2, 10, QLatin1Char('0')).arg(name));
    if (m_user.window()->grab().save(path))
        return true;
    std::fprintf(stderr, "walk: could not write %s\n", qPrintable(path));
    return false;
}

bool WalkRunner::checkLog(const QString &stepName, const QStringList &provoked)
{
    const WalkLog::Check check = m_log.take(provoked);
    for (const QString &line : check.unexpected)
        std::fprintf(stderr, "walk: step %s logged: %s\n", qPrintable(stepName), qPrintable(line));
    for (const QString &message : check.missing)
        std::fprintf(stderr,
                     "walk: step %s logged no warning or error with \"%s\"\n",
                     qPrintable(stepName),
                     qPrintable(message));
    // A step passes only when nothing unexpected was logged and every provoked message appeared.
    return check.unexpected.isEmpty() && check.missing.isEmpty();
}
