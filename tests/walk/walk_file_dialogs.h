#pragma once

#include "platform/file_dialogs.h"
#include "platform/platform_services.h"

#include <QFile>
#include <QStringList>

#include <optional>
#include <stdexcept>

// The system's file dialogs as the walk answers them, since it cannot drive the system's own: the
// open dialog gives the files the walk named last, the save dialog creates the file the walk named
// last with the given content, as the system's does, and gives its path. Each answer serves one
// dialog; a dialog without one is cancelled.
class WalkFileDialogs final : public FileDialogs
{
public:
    QFuture<QStringList> openFiles(const QStringList &, bool) override
    {
        return QtFuture::makeReadyFuture(std::exchange(m_openAnswer, {}));
    }

    QFuture<std::optional<QString>>
    saveFile(const QString &, const QString &, const QByteArray &content) override
    {
        const std::optional<QString> path = std::exchange(m_saveAnswer, std::nullopt);
        if (path) {
            QFile file(*path);
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
                throw std::runtime_error("the walk could not create " + path->toStdString());
        }
        return QtFuture::makeReadyFuture(path);
    }

    // The dialogs the walk put in place of the system's.
    static WalkFileDialogs &installed()
    {
        return dynamic_cast<WalkFileDialogs &>(PlatformServices::fileDialogs());
    }

    void answerOpen(const QStringList &paths) { m_openAnswer = paths; }
    void answerSave(const QString &path) { m_saveAnswer = path; }

private:
    QStringList m_openAnswer;
    std::optional<QString> m_saveAnswer;
};
