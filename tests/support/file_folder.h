#pragma once

#include "support/engine_failure.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace test {

// A fresh folder for the files a test writes and reads, removed with it.
class FileFolder
{
public:
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    void writeFile(const QString &name, const QByteArray &content) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            ADD_FAILURE() << "could not write " << name.toStdString();
    }

private:
    QTemporaryDir m_dir;
};

// A file that reading must refuse with `message`; it is written as `name` plus the extension.
struct UnreadableFile
{
    const char *name;
    QByteArray content;
    const char *message;
};

// Writes each file into the folder and checks that `read`, given its path, fails with the
// file's message.
template<class Read>
void expectUnreadable(const FileFolder &folder,
                      const QString &extension,
                      std::span<const UnreadableFile> files,
                      Read read)
{
    for (const UnreadableFile &file : files) {
        SCOPED_TRACE(file.name);
        const QString name = QString::fromLatin1(file.name) + extension;
        folder.writeFile(name, file.content);
        EXPECT_EQ(engineFailureText(read(folder.path(name))).toStdString(),
                  "EngineException(" + std::string(file.message) + ')');
    }
}

} // namespace test
