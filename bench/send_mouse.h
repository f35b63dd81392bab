#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace bench {

// Delivers a pointer event straight to `target`, without the event queue, so that a timing
// covers only the widget's own handling.
inline void sendMouse(QWidget *target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace bench
