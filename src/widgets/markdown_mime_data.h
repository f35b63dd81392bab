#pragma once

#include <QList>
#include <QMimeData>
#include <QTextDocumentFragment>

// What a Markdown view's selection is copied or dragged out as: its plain text, HTML and
// Markdown, made when first asked for, without the characters the view added only to shape its
// layout (invisible points where a line may break).
class MarkdownMimeData final : public QMimeData
{
    Q_OBJECT

public:
    // `added` stands at the offsets `addedAt` in the selection, in ascending order, where the
    // view put it.
    MarkdownMimeData(const QTextDocumentFragment &selection, QChar added, QList<int> addedAt);

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    void convert();

    QTextDocumentFragment m_selection;
    QChar m_added;
    QList<int> m_addedAt;
};
