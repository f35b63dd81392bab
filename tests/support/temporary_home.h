#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace test {

// A throw-away home: HOME and the XDG directories point into a temporary folder while it
// exists, so that the shell's settings, logs and update folder never reach the user's own.
// Made before anything reads those variables.
class TemporaryHome final
{
public:
    TemporaryHome()
    {
        const QByteArray root = QFile::encodeName(m_dir.path());
        qputenv("HOME", root);
        qputenv("XDG_CONFIG_HOME", root + "/config");
        qputenv("XDG_DATA_HOME", root + "/data");
        qputenv("XDG_CACHE_HOME", root + "/cache");
        qputenv("XDG_STATE_HOME", root + "/state");
        // Qt keeps its runtime files there and insists that only the user may enter it.
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace test
