#pragma once

#include "walk_step.h"

#include <QList>
#include <QString>

class WalkLog;
class WalkUser;

// Runs the steps in order. After each it writes <folder>/NN-<name>.png of the whole main window
// (its in-window dialogs included) and reports every warning or error the step logged without
// declaring it, and every one it declares but did not log. A step that throws ends the walk; its
// picture is still written.
class WalkRunner final
{
public:
    WalkRunner(WalkUser &user, WalkLog &log, QString folder);

    // True when every step ran and nothing unexpected was logged.
    bool run(const QList<WalkStep> &steps);
    // Reports what was logged after the last step (while the application shuts down).
    bool finish();

private:
    bool savePicture(int number, const QString &name);
    bool checkLog(const QString &stepName, const QStringList &provoked);

    WalkUser &m_user;
    WalkLog &m_log;
    QString m_folder;
};
