/*
 * A text document that installs CodeDocumentLayout before setting its initial text, so that text
 * is laid out with spaced lines.
 */
#include "widgets/code_editor/code_editing_controller.h"

#include "widgets/code_editor/code_document_layout.h"

CodeEditingController::CodeEditingController(const QString &text, QObject *parent)
    : QTextDocument(parent)
{
    setDocumentLayout(new CodeDocumentLayout(this));
    setPlainText(text);
}
