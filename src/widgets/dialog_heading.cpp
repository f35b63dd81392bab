/*
 * Builds a dialog's heading: a plain-text title label that falls back to the theme's small
 * headline font, and a helper that adds the title and a word-wrapped explanation to a column, with
 * a gap after each.
 */
#include "widgets/dialog_heading.h"

#include "theme/app_material.h"
#include "widgets/app_label.h"

#include <QLabel>
#include <QVBoxLayout>

QLabel *dialogTitle(const QString &title, const DialogTitleStyle &style)
{
    auto *label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(style.wordWrap);
    label->setFont(style.font.value_or(AppMaterial::themeData().textTheme.headlineSmall));
    return label;
}

void addDialogHeading(QVBoxLayout *column, QLabel *title, const QString &text)
{
    column->addWidget(title);
    column->addSpacing(dialogHeadingGap);
    auto *explanation = new AppLabel(text);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    column->addSpacing(dialogHeadingGap);
}
