#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

#include <optional>

class QVBoxLayout;

struct DialogTitleStyle
{
    bool wordWrap = false;
    // The theme's headline style when none is given.
    std::optional<QFont> font = std::nullopt;
};

// The title a dialog opens with, as plain text: names in it read as typed.
QLabel *dialogTitle(const QString &title, const DialogTitleStyle &style = {});

// Below a dialog's title and below the text that explains the dialog: 17.5 on whole pixels.
inline constexpr int dialogHeadingGap = 18;

// A dialog's title and the word-wrapped text that explains it, each followed by
// dialogHeadingGap.
void addDialogHeading(QVBoxLayout *column, QLabel *title, const QString &text);
