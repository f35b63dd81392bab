#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

// The system's file open and save dialogs, behind an interface so that tests can answer them.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // The chosen files' paths in the dialog's order; empty when cancelled. `extensions` are
    // given without dots ("kveffect"); none allows every file.
    virtual QFuture<QStringList> openFiles(const QStringList &extensions, bool allowMultiple) = 0;

    // Offers files of the type `extension` (without a dot), which it adds to a chosen name that
    // does not end in it, before asking whether to replace that file. Creates the chosen file
    // with `content`, away from the UI thread, and completes with its path, or with none when
    // cancelled; fails with FileWriteError when the file cannot be written.
    virtual QFuture<std::optional<QString>>
    saveFile(const QString &suggestedName, const QString &extension, const QByteArray &content) = 0;

    // Window-modal dialogs over `parent` (the main window at the time of each call when null).
    static std::unique_ptr<FileDialogs> createSystemDialogs(QWidget *parent = nullptr);
};
