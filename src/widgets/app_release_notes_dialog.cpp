#include "widgets/app_release_notes_dialog.h"

#include "core/logging/logger.h"
#include "theme/app_material.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/dialog_buttons.h"

#include <QLabel>
#include <QVBoxLayout>

AppReleaseNotesDialog::AppReleaseNotesDialog(const QString &version,
                                             const QString &notes,
                                             Acknowledge acknowledge,
                                             QWidget *parent)
    : QWidget(parent)
    , m_acknowledge(std::move(acknowledge))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The same text in both languages.
    auto *title = new QLabel(QStringLiteral("Updated to ") + version);
    title->setTextFormat(Qt::PlainText);
    title->setFont(AppMaterial::themeData().textTheme.headlineLarge);
    layout->addWidget(title);

    layout->addWidget(new AppMarkdown(notes, markdownStyle()), 1);
    layout->addSpacing(8);

    // The toolkit's OK label reads the same in English and French.
    auto *ok = new AppButton(QStringLiteral("OK"), AppButtonStyle::primary);
    connect(ok, &AppButton::clicked, this, &AppReleaseNotesDialog::acknowledge);
    layout->addWidget(new DialogButtons({ok}));
}

AppMarkdownStyle AppReleaseNotesDialog::markdownStyle()
{
    const AppThemeData theme = AppMaterial::themeData();
    AppMarkdownStyle style = AppMarkdownStyle::dark();
    style.paragraph = theme.textTheme.bodyMedium;
    style.h1 = theme.textTheme.titleMedium;
    style.h2 = theme.textTheme.titleSmall;
    style.rule = {.height = 2, .color = theme.dividerColor};
    return style;
}

void AppReleaseNotesDialog::acknowledge()
{
    try {
        if (m_acknowledge)
            m_acknowledge();
    } catch (const std::exception &e) {
        // The notes close all the same; they show again at the next start.
        Logger::get(QStringLiteral("kelvora.release_notes"))
            .warning(QStringLiteral("Could not acknowledge the release"),
                     LogError::fromException(e));
    }
    if (AppDialog *dialog = AppDialog::of(this))
        dialog->closeWith(QVariant());
}
