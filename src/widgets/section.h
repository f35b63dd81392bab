#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;

// A titled block: a header row of the title, flexible space and the actions at the right edge,
// above the child.
class Section final : public QWidget
{
    Q_OBJECT

public:
    Section(const QString &title,
            const QList<QWidget *> &actions,
            QWidget *child,
            QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QWidget *child() const { return m_child; }

private:
    QLabel *m_title;
    QPointer<QWidget> m_child;
};
