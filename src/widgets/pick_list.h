#pragma once

#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <optional>

class AppCheckbox;
class AppListTile;
class QVBoxLayout;

// A scrolling list of named entries to pick from, one row per entry in the given order, in one
// of two ways. Setting the entries again keeps the row of every entry that stays, with its focus
// and its tick, so that a list refreshed while the user works in it changes only where the
// entries did. A list to choose one shows a tile per entry and reports taps; the owner decides
// which row shows as chosen. A list to tick shows a checkbox per entry, labelled with its name
// cut to the row; a click anywhere on a row toggles it.
class PickList final : public QWidget
{
    Q_OBJECT

public:
    enum class Mode {
        chooseOne,
        // Each checkbox inside checkboxMargin, its name in the body text.
        tickAny,
        // Each checkbox flush with the list, its name as a list row's title.
        tickAnyAsListRows,
    };

    struct Entry
    {
        // Tells apart entries of the same name. A row stays while an entry of its key and its
        // name does.
        QString key = {};
        QString name;
        // In front of the name on a tile; the list takes it.
        QWidget *leading = nullptr;
        // Whether the entry's new checkbox starts ticked; a kept row keeps its tick.
        bool ticked = false;
    };

    static constexpr QMargins checkboxMargin{8, 8, 8, 8};

    explicit PickList(Mode mode, QWidget *parent = nullptr);

    void setEntries(const QList<Entry> &entries);

    // A list to choose one: its tiles in order.
    const QList<AppListTile *> &tiles() const { return m_tiles; }
    void setChosenIndex(std::optional<qsizetype> index);
    // Whether the tiles take taps.
    void setTappable(bool tappable);

    // A list to tick: its checkboxes in order.
    const QList<AppCheckbox *> &checkboxes() const { return m_checkboxes; }
    // Of `values`, one per entry in order, those whose rows are ticked.
    template<class T>
    QList<T> ticked(const QList<T> &values) const
    {
        QList<T> picked;
        for (qsizetype index = 0; index < values.size() && index < m_checkboxes.size(); ++index) {
            if (isTicked(index))
                picked.append(values.at(index));
        }
        return picked;
    }

signals:
    void tapped(qsizetype index);
    // A row was ticked or unticked.
    void tickedChanged();

private:
    struct Row
    {
        QString key;
        QString name;
        QWidget *widget;
    };

    Row takeRow(QList<Row> &previous, const Entry &entry);
    AppListTile *tile(const Entry &entry);
    AppCheckbox *checkbox(const Entry &entry);
    QWidget *checkboxLabel(const Entry &entry) const;
    void placeRows();
    bool isTicked(qsizetype index) const;

    Mode m_mode;
    QList<Row> m_rows;
    std::optional<qsizetype> m_chosenIndex;
    bool m_tappable = true;
    QList<AppListTile *> m_tiles;
    QList<AppCheckbox *> m_checkboxes;
    QVBoxLayout *m_column;
};
