/*
 * Lays out a header above an optional child: the title, then a stretch that keeps the actions, in
 * the given order, at the right edge. With a null child only the header is shown.
 */
#include "widgets/section.h"

#include "theme/app_material.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

Section::Section(const QString &title,
                 const QList<QWidget *> &actions,
                 QWidget *child,
                 QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_child(child)
{
    // Plain text, so a title is never read as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(AppMaterial::themeData().textTheme.headlineSmall);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    header->addWidget(m_title);
    header->addStretch(1);
    for (QWidget *action : actions)
        header->addWidget(action);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    if (child)
        column->addWidget(child);
}
