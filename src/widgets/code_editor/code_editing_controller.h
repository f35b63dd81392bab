#pragma once

#include <QTextDocument>

// The text a code editor edits, owned by the caller, which also sets its text. A plain-text
// document, so that long sources lay out line by line.
class CodeEditingController final : public QTextDocument
{
    Q_OBJECT

public:
    explicit CodeEditingController(const QString &text = {}, QObject *parent = nullptr);
};
