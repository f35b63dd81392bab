#pragma once

#include "quor/api/fixture.h"

#include <QList>
#include <QWidget>

class AppCheckbox;
class QVBoxLayout;

// One row of a fixture checklist: the fixture and whether its row is ticked.
struct FixtureItem
{
    bool selected;
    Fixture fixture;
};

// A scrolling list of fixtures to tick, one checkbox row per item in the given order, each
// labelled with the fixture's name; a click anywhere on a row toggles it.
class FixtureChecklist final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QMargins rowMargin{8, 8, 8, 8};

    explicit FixtureChecklist(QWidget *parent = nullptr);

    const QList<FixtureItem> &items() const { return m_items; }
    void setItems(QList<FixtureItem> items);
    // The fixtures of the ticked rows, in list order.
    QList<Fixture> tickedFixtures() const;
    const QList<AppCheckbox *> &rows() const { return m_rows; }

signals:
    // A row was ticked or unticked.
    void itemsChanged();

private:
    QList<FixtureItem> m_items;
    QList<AppCheckbox *> m_rows;
    QVBoxLayout *m_column;
};
