#pragma once

#include <QWidget>

// The body of the release-notes dialog: "Updated to" and the version, the notes as Markdown, and
// an OK button that tells the engine the release was seen and closes the dialog.
class AppReleaseNotesDialog final : public QWidget
{
    Q_OBJECT

public:
    AppReleaseNotesDialog(const QString &version, const QString &notes, QWidget *parent = nullptr);

private:
    void acknowledge();
};
