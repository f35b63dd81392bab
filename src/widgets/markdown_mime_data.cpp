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

// Whether each word of `text` stands whole in `markdown`, in the text's order. Qt's Markdown
// writer wraps lines at 80 columns, with no way to turn it off, and breaks a long word that
// follows another one, dropping a character at each break: a checksum pasted from such Markdown
// would be wrong with nothing to show it. A word written with an escape or a format mark inside
// it is not found either, which only costs that selection its Markdown.
bool holdsEveryWord(QStringView markdown, QStringView text)
{
    qsizetype found = 0;
    qsizetype wordStart = 0;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !text[at].isSpace())
            continue;
        const QStringView word = text.sliced(wordStart, at - wordStart);
        wordStart = at + 1;
        if (word.isEmpty())
            continue;
        found = markdown.indexOf(word, found);
        if (found < 0)
            return false;
        found += word.size();
    }
    return true;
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
    const QString text = doc.toPlainText();
    setData(htmlType, doc.toHtml().toUtf8());
    const QString markdown = doc.toMarkdown();
    // Markdown that does not hold the text is left out: a paste takes the HTML or the text.
    if (holdsEveryWord(markdown, text))
        setData(markdownType, markdown.toUtf8());
    else
        logger().info(QStringLiteral("The selection is copied without Markdown, which would break "
                                     "one of its words"));
    setText(text);
}
