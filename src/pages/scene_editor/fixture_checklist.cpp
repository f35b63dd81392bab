/*
 * Rebuilds one checkbox row per fixture item in a transparent scrolling column and keeps each
 * item's selected flag in step with its checkbox. Every change is signalled, and tickedFixtures
 * reads the flags back.
 */
#include "pages/scene_editor/fixture_checklist.h"

#include "widgets/app_checkbox.h"
#include "widgets/elided_label.h"
#include "widgets/transparent_scroll_area.h"

#include <QScrollArea>
#include <QVBoxLayout>

FixtureChecklist::FixtureChecklist(QWidget *parent)
    : QWidget(parent)
{
    const ScrollingColumn list = transparentScrollingColumn();
    m_column = list.rows;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list.area);
}

void FixtureChecklist::setItems(QList<FixtureItem> items)
{
    // Old rows are deleted first. Each new row captures its index, which stays valid until the
    // next setItems rebuilds every row.
    qDeleteAll(m_rows);
    m_rows.clear();
    m_items = std::move(items);
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        const FixtureItem &item = m_items.at(index);
        auto *row = new AppCheckbox(
            item.selected, CheckboxSize::regular, new ElidedLabel(item.fixture.name()));
        row->setContentsMargins(rowMargin);
        connect(row, &AppCheckbox::valueChanged, this, [this, index](bool ticked) {
            // The item is updated before the signal, so a slot that calls tickedFixtures already
            // sees the new tick.
            m_items[index].selected = ticked;
            emit itemsChanged();
        });
        m_column->insertWidget(m_column->count() - 1, row);
        m_rows.append(row);
    }
}

QList<Fixture> FixtureChecklist::tickedFixtures() const
{
    QList<Fixture> ticked;
    for (const FixtureItem &item : m_items) {
        if (item.selected)
            ticked.append(item.fixture);
    }
    return ticked;
}
