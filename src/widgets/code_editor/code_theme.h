#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QTextCharFormat>

#include <optional>

// A highlighting theme: the style of each highlight class, and the root text and background.
struct CodeTheme final
{
    QHash<QString, QTextCharFormat> classes;
    QColor rootText;
    std::optional<QColor> rootBackground;

    // The dark theme every code editor uses.
    static const CodeTheme &dark();
};
