#pragma once

#include <QString>

// The installer for a relocatable install on Linux: a folder of its own (named after the
// application, such as ~/Applications/Kelvora or /opt/kelvora) that holds the executable and its
// libraries and that the user may replace. The update is unpacked beside it, so that installing
// is two renames on one file system: the install moves aside, the stage takes its place. The
// running process keeps its files open, and a small detached shell starts the new executable once
// this process has ended. Failures are platform UpdateErrors with a code.
class LinuxInstallHandOff final
{
public:
    // The running executable's install: its folder, or the folder above when that is "bin".
    static LinuxInstallHandOff forRunningApplication();

    LinuxInstallHandOff(const QString &installRoot, const QString &executablePath);

    const QString &installRoot() const { return m_installRoot; }
    // The executable's path inside the install, such as "bin/kelvora".
    const QString &executableRelativePath() const { return m_executableRelativePath; }
    QString stagePath() const;
    // Where the replaced install is kept until the new version has started.
    QString previousInstallPath(const QString &transactionId) const;

    // Throws unless the install can replace itself (code "notRelocatable").
    void checkRelocatable() const;
    // Throws unless the stage holds the executable at the same place (code "invalidStage").
    void checkStage() const;
    // Moves the install aside and the stage into its place, putting the install back when the
    // second step fails (code "swapFailed").
    void replaceInstall(const QString &transactionId) const;
    // Starts the restart shell (code "restartFailed").
    void scheduleRestart() const;

private:
    QString m_installRoot;
    QString m_executableRelativePath;
};
