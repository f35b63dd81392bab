#include "widgets/markdown_mime_data.h"

#include "core/logging/logger.h"

#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace {

const QString htmlType = QStringLiteral("text/html");
const QString markdownType = QStringLiteral("text/markdown");

Logger &logger()
{
    return Logger::get(QStringLiteral("kelvora.widgets"));
}

} // namespace

MarkdownMimeData::MarkdownMimeData(const QTextDocumentFragment &selection,
                                   int length,
                                   QChar added,
                                   QList<int> addedAt)
    : m_selection(selection)
    , m_length(length)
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
    // What Qt put in the fragment before the selected characters.
    const int opening = doc.characterCount() - 1 - m_length;
    if (opening < 0) {
        logger().warning(QStringLiteral("A selection of %1 characters came as a fragment of %2")
                             .arg(m_length)
                             .arg(doc.characterCount() - 1));
    } else if (opening > 0) {
        // Taken from the start forwards, so that the first selected block keeps its own format,
        // its list included.
        cursor.setPosition(0);
        cursor.setPosition(opening, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    qsizetype missing = 0;
    // From the end, so that each removal leaves the offsets before it as they were.
    for (auto it = m_addedAt.crbegin(); it != m_addedAt.crend(); ++it) {
        if (doc.characterAt(*it) != m_added) {
            ++missing;
            continue;
        }
        cursor.setPosition(*it);
        cursor.deleteChar();
    }
    cursor.endEditBlock();
    if (missing > 0) {
        logger().warning(QStringLiteral("%1 of the %2 added breaks were not found in the selection")
                             .arg(missing)
                             .arg(m_addedAt.size()));
    }
    setData(htmlType, doc.toHtml().toUtf8());
    setData(markdownType, doc.toMarkdown().toUtf8());
    setText(doc.toPlainText());
}
