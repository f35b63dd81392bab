#pragma once

#include "widgets/app_markdown.h"

#include <QWidget>

#include <functional>

// The body of the release-notes dialog: "Updated to" and the version, the notes as Markdown, and
// an OK button that reports the release as seen and closes the dialog.
class AppReleaseNotesDialog final : public QWidget
{
    Q_OBJECT

public:
    using Acknowledge = std::function<void()>;

    // `acknowledge` runs when OK is pressed, before the dialog closes.
    AppReleaseNotesDialog(const QString &version,
                          const QString &notes,
                          Acknowledge acknowledge,
                          QWidget *parent = nullptr);

    // The notes' own look: the renderer's dark one with the theme's body and title styles,
    // ordinary bold and rules 2 high in the divider colour.
    static AppMarkdownStyle markdownStyle();

private:
    void acknowledge();

    Acknowledge m_acknowledge;
};
