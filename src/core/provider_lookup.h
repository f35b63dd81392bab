#pragma once

#include <QWidget>

// The nearest T at or above `widget`. A separate window parented to another (a dialog) has no
// providers above it, so the search goes on in the window it belongs to, whose root view holds
// the providers.
template<class T>
T *findProvider(const QWidget *widget)
{
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        if (auto *found = qobject_cast<T *>(const_cast<QWidget *>(current)))
            return found;
        if (current->isWindow() && current->parentWidget()) {
            QWidget *owner = current->parentWidget()->window();
            if (T *found = findProvider<T>(owner))
                return found;
            return owner->findChild<T *>();
        }
    }
    return nullptr;
}
