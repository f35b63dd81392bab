/*
 * Builds the MIDI lists' header: a fixed-height strip with a bold heading at the left and, when
 * given, the action pushed to the right end by a stretch.
 */
#include "pages/midi/midi_list_header.h"

#include "widgets/app_label.h"

#include <QHBoxLayout>

namespace {

constexpr int midiHeaderHeight = 40;
constexpr int midiHeadingSize = 16;

} // namespace

QWidget *midiListHeader(const QString &heading, QWidget *action)
{
    auto *header = new QWidget;
    header->setFixedHeight(midiHeaderHeight);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(8, 0, 8, 0);
    auto *label = new AppLabel(heading);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(midiHeadingSize);
    label->setFont(font);
    row->addWidget(label);
    row->addStretch(1);
    // With a null action the row holds the heading alone.
    if (action)
        row->addWidget(action);
    return header;
}
