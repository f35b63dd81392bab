#pragma once

#include "pages/library/color_scheme_editor.h"
#include "support/await.h"
#include "widgets/app_text_box.h"
#include "widgets/hex_color_field.h"
#include "widgets/rgb_color_editor.h"

#include <QTest>

namespace test {

// The editor's row for `role`, or null.
inline RgbColorEditor *colorSchemeRoleEditor(const ColorSchemeEditor *editor, ColorRole role)
{
    for (const ColorSchemeEditor::RoleRow &row : editor->rows()) {
        if (row.role == role)
            return row.editor;
    }
    return nullptr;
}

// Types the colour into the role's hex field as a user does, leaves it with Enter and waits until
// the row's pause has passed and it has reported the colour.
inline void typeColorSchemeColor(const ColorSchemeEditor *editor, ColorRole role, const QString &hex)
{
    RgbColorEditor *rgb = colorSchemeRoleEditor(editor, role);
    QWidget *field = rgb->hexField()->textBox()->editor();
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, hex);
    QTest::keyClick(field, Qt::Key_Return);
    waitUntil([rgb] { return !rgb->hasPendingReport(); });
}

} // namespace test
