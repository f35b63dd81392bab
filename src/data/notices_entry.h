#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One open-source notice: the packages it applies to and its text split into paragraphs.
class NoticesEntry final
{
public:
    // The level that marks a centred heading; other levels are steps of indentation.
    static constexpr int centeredLevel = -1;

    struct Paragraph
    {
        QString text;
        int indent = 0;

        bool operator==(const Paragraph &) const = default;
    };

    NoticesEntry(QStringList packages, QList<Paragraph> paragraphs);

    // Splits a notice text into paragraphs: blank lines separate them, the lines of one paragraph
    // are joined with spaces, and each four columns of the first line's leading white space
    // (a tab counts as four) indent the paragraph one level. A paragraph of one line indented by
    // more than a third of the text's widest line is a centred heading.
    static NoticesEntry fromText(QStringList packages, const QString &text);

    const QStringList &packages() const { return m_packages; }
    const QList<Paragraph> &paragraphs() const { return m_paragraphs; }

private:
    QStringList m_packages;
    QList<Paragraph> m_paragraphs;
};
