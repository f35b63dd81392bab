#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <stdexcept>
#include <string>

// A widget that floats over the page (a dialog, a menu, a tool panel) is a child of the window,
// not of the widget that opened it; it names that widget in this property (a QPointer<QWidget>),
// and lookups from inside it go on from there.
inline constexpr char providerOpenerProperty[] = "kelvoraProviderOpener";

inline void setProviderOpener(QWidget *floating, QWidget *opener)
{
    floating->setProperty(providerOpenerProperty, QVariant::fromValue(QPointer<QWidget>(opener)));
}

// The nearest T at or above `widget`. A separate window parented to another (a dialog) has no
// providers above it, so the search goes on in the window it belongs to, whose root view holds
// the providers.
template<class T>
T *findProvider(const QWidget *widget)
{
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        if (auto *found = qobject_cast<T *>(const_cast<QWidget *>(current)))
            return found;
        if (const QVariant opener = current->property(providerOpenerProperty); opener.isValid()) {
            const QWidget *from = opener.value<QPointer<QWidget>>();
            if (!from)
                return nullptr;
            if (T *found = findProvider<T>(from))
                return found;
            return from->isWindow() ? from->findChild<T *>() : nullptr;
        }
        if (current->isWindow() && current->parentWidget()) {
            QWidget *owner = current->parentWidget()->window();
            if (T *found = findProvider<T>(owner))
                return found;
            return owner->findChild<T *>();
        }
    }
    return nullptr;
}

// What a lookup that must succeed throws when no `provider` is above the widget it was given.
inline std::logic_error missingProvider(const char *lookup, const char *provider)
{
    return std::logic_error(std::string(lookup) + "() called with a widget that has no " + provider
                            + " above it");
}

// As findProvider(), for lookups that fail rather than answer none: throws std::logic_error.
template<class T>
T *requireProvider(const QWidget *widget)
{
    if (T *found = findProvider<T>(widget))
        return found;
    const char *name = T::staticMetaObject.className();
    throw missingProvider((std::string(name) + ".of").c_str(), name);
}
