/*
 * Puts an unpacked update in place of a Linux install whose files sit in one folder. The stage and
 * the set-aside old install are hidden siblings of that folder, named from its own name, so the
 * swap is two renames within one parent. checkRelocatable and checkStage throw before anything
 * moves; replaceInstall needs the stage to exist at stagePath, and scheduleRestart then starts the
 * executable found under the root once this process has exited.
 */
#include "data/updates/linux_install_hand_off.h"

#include "data/updates/update_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

[[noreturn]] void platformFailure(const QString &code,
                                  const QString &message,
                                  std::optional<QString> details = {})
{
    throw UpdateError(code, message, std::move(details));
}

// Example: root /opt/app and suffix .staged give /opt/.app.staged, a hidden entry in the same
// parent folder.
QString siblingPath(const QString &root, const QString &suffix)
{
    const QFileInfo info(root);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + suffix;
}

// Returns false with the system's message for errno in error; like any rename, it does not move
// across file systems.
bool renamePath(const QString &from, const QString &to, QString &error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

// Example: /opt/app/bin/prog gives root /opt/app and relative path bin/prog; a program directly in
// /opt/app gives root /opt/app and prog.
LinuxInstallHandOff LinuxInstallHandOff::forRunningApplication()
{
    const QString executable = QCoreApplication::applicationFilePath();
    QDir folder = QFileInfo(executable).absoluteDir();
    if (folder.dirName() == QStringLiteral("bin"))
        folder.cdUp();
    return LinuxInstallHandOff(folder.absolutePath(), executable);
}

// m_installRoot is declared first, so it is already set when the relative path is computed from
// it.
LinuxInstallHandOff::LinuxInstallHandOff(const QString &installRoot, const QString &executablePath)
    : m_installRoot(QDir::cleanPath(QDir(installRoot).absolutePath()))
    , m_executableRelativePath(QDir(m_installRoot).relativeFilePath(executablePath))
{}

QString LinuxInstallHandOff::stagePath() const
{
    return siblingPath(m_installRoot, QStringLiteral(".staged"));
}

QString LinuxInstallHandOff::previousInstallPath(const QString &transactionId) const
{
    return siblingPath(m_installRoot, QStringLiteral(".previous-") + transactionId);
}

void LinuxInstallHandOff::checkRelocatable() const
{
    const QFileInfo root(m_installRoot);
    const QFileInfo parent(root.absolutePath());
    const auto refuse = [](const QString &why) {
        platformFailure(QStringLiteral("notRelocatable"),
                        QStringLiteral("This installation cannot update itself: %1 Please install "
                                       "the new version yourself.")
                            .arg(why));
    };
    // A folder of its own: replacing a shared prefix such as /usr would take other programs along.
    if (!root.fileName().startsWith(QStringLiteral("kelvora"), Qt::CaseInsensitive))
        refuse(QStringLiteral("it is not in a folder of its own."));
    if (!root.isDir() || root.isSymLink())
        refuse(QStringLiteral("its folder is missing or a link."));
    // A path starting with ../ means the executable is not under the root and would not move with
    // it.
    if (m_executableRelativePath.startsWith(QStringLiteral("../"))
        || QDir::isAbsolutePath(m_executableRelativePath)) {
        refuse(QStringLiteral("the program lies outside its folder."));
    }
    // Renaming the root changes an entry in its parent folder, so both folders must be writable.
    if (!root.isWritable() || !parent.isWritable())
        refuse(QStringLiteral("its folder may not be replaced."));
}

void LinuxInstallHandOff::checkStage() const
{
    const QFileInfo executable(stagePath() + u'/' + m_executableRelativePath);
    // isFile and isExecutable follow a link, so a link is refused separately.
    if (!executable.isFile() || executable.isSymLink() || !executable.isExecutable()) {
        platformFailure(QStringLiteral("invalidStage"),
                        QStringLiteral("The update does not contain the program at %1.")
                            .arg(m_executableRelativePath));
    }
}

void LinuxInstallHandOff::replaceInstall(const QString &transactionId) const
{
    const QString previous = previousInstallPath(transactionId);
    QString error;
    // An existing previous folder is refused rather than replaced; renamePath is then not called,
    // error stays empty, and the details name the path instead.
    if (QFileInfo::exists(previous) || !renamePath(m_installRoot, previous, error)) {
        platformFailure(QStringLiteral("swapFailed"),
                        QStringLiteral("The installed version could not be moved aside."),
                        error.isEmpty() ? QStringLiteral("%1 exists").arg(previous) : error);
    }
    if (!renamePath(stagePath(), m_installRoot, error)) {
        QString restoreError;
        // The stage could not move in, so the old install is moved back; if that also fails,
        // nothing sits at the root and the message says where the old install now lies.
        if (!renamePath(previous, m_installRoot, restoreError)) {
            platformFailure(QStringLiteral("swapFailed"),
                            QStringLiteral("The update could not be put in place, and the "
                                           "installed version could not be put back; it is at %1.")
                                .arg(previous),
                            error + QStringLiteral("; ") + restoreError);
        }
        // Reached only when the restore worked, since platformFailure never returns.
        platformFailure(QStringLiteral("swapFailed"),
                        QStringLiteral("The update could not be put in place."),
                        error);
    }
}

void LinuxInstallHandOff::scheduleRestart() const
{
    // The paths travel as arguments, never inside the script's text.
    const QString script = QStringLiteral(
        "while kill -0 \"$1\" 2>/dev/null; do sleep 0.2; done; exec \"$2\"");
    // With sh -c the argument after the script becomes $0, so $1 is this process's id and $2 the
    // executable under the root, which now holds the new version; the shell polls with kill -0
    // every 0.2 seconds until this process is gone, then replaces itself with that executable.
    const QStringList arguments{QStringLiteral("-c"),
                                script,
                                QStringLiteral("kelvora-restart"),
                                QString::number(QCoreApplication::applicationPid()),
                                m_installRoot + u'/' + m_executableRelativePath};
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), arguments)) {
        platformFailure(QStringLiteral("restartFailed"),
                        QStringLiteral("The application could not be restarted. Please start it "
                                       "again."));
    }
}
