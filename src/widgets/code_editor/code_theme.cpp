/*
 * Builds the dark highlight theme once: each highlight class name maps to a character format with
 * a foreground colour, and comments and quotes are also italic.
 */
#include "widgets/code_editor/code_theme.h"

#include <initializer_list>

namespace {

// Gives one format to several class names; if a name is added again later, its earlier format is
// replaced.
void add(CodeTheme &theme,
         std::initializer_list<const char *> names,
         QRgb color,
         bool italic = false)
{
    QTextCharFormat format;
    format.setForeground(QColor::fromRgb(color));
    if (italic)
        format.setFontItalic(true);
    for (const char *name : names)
        theme.classes.insert(QString::fromLatin1(name), format);
}

CodeTheme makeDark()
{
    CodeTheme theme;
    theme.rootText = QColor::fromRgb(0xABB2BF);
    theme.rootBackground = QColor::fromRgb(0x282C34);
    add(theme, {"comment", "quote"}, 0x5C6370, true);
    add(theme, {"doctag", "keyword", "formula"}, 0xC678DD);
    add(theme, {"section", "name", "selector-tag", "deletion", "subst"}, 0xE06C75);
    add(theme, {"literal"}, 0x56B6C2);
    add(theme, {"string", "regexp", "addition", "attribute", "meta-string"}, 0x98C379);
    add(theme,
        {"attr",
         "variable",
         "template-variable",
         "type",
         "selector-class",
         "selector-attr",
         "selector-pseudo",
         "number"},
        0xD19A66);
    add(theme, {"symbol", "bullet", "link", "meta", "selector-id"}, 0x61AEEE);
    return theme;
}

} // namespace

const CodeTheme &CodeTheme::dark()
{
    // Built on first use and then shared by reference; in C++11 and later, a function-local static
    // is initialised once even when first reached from several threads.
    static const CodeTheme theme = makeDark();
    return theme;
}
