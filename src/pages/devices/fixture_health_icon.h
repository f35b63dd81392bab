#pragma once

#include "quor/api/fixture_device.h"

#include <QColor>

class AppIcon;
class QWidget;

// How a device's health looks: warnings in orange, an unreachable or failing device in red.
namespace FixtureHealthIcon {

inline const QColor warningColor = QColor(0xFF, 0x98, 0x00);
inline const QColor errorColor = QColor(0xF4, 0x43, 0x36);

// The orange warning sign of the given size.
AppIcon *warningIcon(qreal size, QWidget *parent = nullptr);
// The icon a list row shows for the health; null for a healthy device.
AppIcon *forHealth(const FixtureHealth &health, QWidget *parent = nullptr);

} // namespace FixtureHealthIcon
