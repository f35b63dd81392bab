#pragma once

#include <QList>
#include <QMimeData>
#include <QTextDocumentFragment>

// What a Markdown view's selection is copied or dragged out as: its plain text, HTML and
// Markdown, made when first asked for, without the characters the view added only to shape its
// layout (invisible points where a line may break). The Markdown is offered until then, and left
// out where it would not hold every word of the text whole.
class MarkdownMimeData final : public QMimeData
{
    Q_OBJECT

public:
    // The selected characters are the last `length` of `selection`: Qt opens the fragment of a
    // selection that starts inside a list item with an empty block of its own, which is left out.
    // `added` stands at the offsets `addedAt` in the selected characters, in ascending order,
    // where the view put it.
    MarkdownMimeData(const QTextDocumentFragment &selection,
                     int length,
                     QChar added,
                     QList<int> addedAt);

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    void convert();

    QTextDocumentFragment m_selection;
    int m_length;
    QChar m_added;
    QList<int> m_addedAt;
};
