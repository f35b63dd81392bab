/*
 * Lists the connected ports the owner passes to setPorts, one tappable row each, and marks the
 * selected one. Rows are rebuilt only when the ports change, while the selection is applied to the
 * existing rows on every call. A tap emits portSelected, a row's menu emits deleteRequested, and
 * the header button emits addRequested.
 */
#include "pages/midi/midi_port_list.h"

#include "l10n/app_localizations.h"
#include "pages/midi/midi_list_header.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_pulldown_button.h"
#include "widgets/material_icons.h"
#include "widgets/transparent_scroll_area.h"

#include <QVBoxLayout>

MidiPortList::MidiPortList(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_addButton = new AppIconButton(new AppIcon(MaterialIcons::add));
    // The button's click is forwarded directly as addRequested.
    connect(m_addButton, &AppIconButton::clicked, this, &MidiPortList::addRequested);
    layout->addWidget(midiListHeader(AppLocalizations::of(this).midiPort(2), m_addButton));

    const ScrollingColumn column = transparentScrollingColumn();
    m_list = column.rows;
    layout->addWidget(column.area, 1);
}

void MidiPortList::setPorts(const QList<MidiPortId> &ports,
                            const std::optional<MidiPortId> &selected)
{
    // The same ports keep their rows, so setPorts can be called for a change of selection alone.
    if (ports != m_ports) {
        for (AppListTile *row : std::as_const(m_rows))
            delete row;
        m_rows.clear();
        m_ports = ports;
        for (const MidiPortId &port : ports) {
            m_rows.append(buildRow(port));
            m_list->insertWidget(m_list->count() - 1, m_rows.last());
        }
    }
    // An empty selection equals no port, so every row is cleared.
    for (qsizetype i = 0; i < m_ports.size(); ++i)
        m_rows[i]->setSelected(selected == m_ports[i]);
}

AppListTile *MidiPortList::buildRow(const MidiPortId &port)
{
    // The name comes from the device: the tile shows it as plain text, cut to the row.
    auto *row = new AppListTile(port.name());
    row->setTappable(true);
    // The port is copied into each lambda, so a row reports its own port after m_ports changes.
    connect(row, &AppListTile::tapped, this, [this, port] { emit portSelected(port); });
    const QString deleteLabel = AppLocalizations::of(this).deleteLabel();
    row->setTrailing(new AppPulldownButton({{deleteLabel, [this, port] {
                                                 emit deleteRequested(port);
                                             }}}));
    return row;
}
