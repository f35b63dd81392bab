#include "widgets/markdown_mime_data.h"

#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace {

const QString htmlType = QStringLiteral("text/html");
const QString markdownType = QStringLiteral("text/markdown");

} // namespace

MarkdownMimeData::MarkdownMimeData(const QTextDocumentFragment &selection,
                                   QChar added,
                                   QList<int> addedAt)
    : m_selection(selection)
    , m_added(added)
    , m_addedAt(std::move(addedAt))
{}

QStringList MarkdownMimeData::formats() const
{
    if (m_selection.isEmpty())
        return QMimeData::formats();
    return {QStringLiteral("text/plain"), htmlType, markdownType};
}

QVariant MarkdownMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    // The conversions take time along the selection's length: they wait for a paste.
    if (!m_selection.isEmpty())
        const_cast<MarkdownMimeData *>(this)->convert();
    return QMimeData::retrieveData(mimeType, type);
}

void MarkdownMimeData::convert()
{
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    QTextCursor cursor(&doc);
    cursor.insertFragment(std::exchange(m_selection, QTextDocumentFragment()));
    cursor.beginEditBlock();
    // From the end, so that each removal leaves the offsets before it as they were.
    for (auto it = m_addedAt.crbegin(); it != m_addedAt.crend(); ++it) {
        if (doc.characterAt(*it) != m_added)
            continue;
        cursor.setPosition(*it);
        cursor.deleteChar();
    }
    cursor.endEditBlock();
    setData(htmlType, doc.toHtml().toUtf8());
    setData(markdownType, doc.toMarkdown().toUtf8());
    setText(doc.toPlainText());
}
