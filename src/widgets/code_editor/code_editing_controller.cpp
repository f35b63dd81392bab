#include "widgets/code_editor/code_editing_controller.h"

#include <QPlainTextDocumentLayout>

CodeEditingController::CodeEditingController(const QString &text, QObject *parent)
    : QTextDocument(parent)
{
    setDocumentLayout(new QPlainTextDocumentLayout(this));
    setPlainText(text);
}
