/*
 * Builds one tile per colour scheme in a transparent scrolling column and passes each tile's tap
 * on as that scheme's index. The chosen index and the tappable flag are stored, so rows rebuilt by
 * setColorSchemes take them up again. A tap only emits the signal and never changes the chosen
 * index; the owner sets it.
 */
#include "pages/scene_editor/color_scheme_pick_list.h"

#include "widgets/app_list_tile.h"
#include "widgets/color_scheme_preview.h"
#include "widgets/transparent_scroll_area.h"

#include <QScrollArea>
#include <QVBoxLayout>

ColorSchemePickList::ColorSchemePickList(QWidget *parent)
    : QWidget(parent)
{
    const ScrollingColumn list = transparentScrollingColumn();
    m_column = list.rows;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list.area);
}

void ColorSchemePickList::setColorSchemes(QList<EffectColorScheme> colorSchemes)
{
    // Old tiles are deleted before the list is replaced, so each call leaves exactly one tile per
    // scheme, and every index captured by a tap handler belongs to the current list.
    qDeleteAll(m_rows);
    m_rows.clear();
    m_colorSchemes = std::move(colorSchemes);
    for (qsizetype index = 0; index < m_colorSchemes.size(); ++index) {
        const EffectColorScheme &scheme = m_colorSchemes.at(index);
        auto *row = new AppListTile(scheme.name());
        row->setLeading(new ColorSchemePreview(scheme));
        row->setTappable(m_tappable);
        // A stored chosen index beyond the new list matches no row, so nothing shows as chosen.
        row->setSelected(m_chosenIndex == index);
        connect(row, &AppListTile::tapped, this, [this, index] { emit tapped(index); });
        // Inserting at count() - 1 keeps the column's last item after every row.
        m_column->insertWidget(m_column->count() - 1, row);
        m_rows.append(row);
    }
}

void ColorSchemePickList::setChosenIndex(std::optional<qsizetype> index)
{
    m_chosenIndex = index;
    // An empty optional equals no row index, so passing nullopt clears every row's selection.
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        m_rows.at(row)->setSelected(row == index);
}

void ColorSchemePickList::setTappable(bool tappable)
{
    m_tappable = tappable;
    for (AppListTile *row : std::as_const(m_rows))
        row->setTappable(tappable);
}
