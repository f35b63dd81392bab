#pragma once

#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <QWidget>

class QScreen;

// Controls the application's main window. The host keeps that window hidden at start; the user
// interface sizes, centres and shows it once its first frame is ready. Every call does nothing
// once the window is gone.
class WindowManager final
{
public:
    explicit WindowManager(QWidget *window);

    // Fails with std::logic_error when there is no window to manage.
    void ensureInitialized() const;

    bool isVisible() const;
    void setMinimumSize(QSizeF size) const;
    // Gives the window fittedSize(size).
    void setSize(QSizeF size) const;
    // The size with which the window, frame included, fits the available area of its screen,
    // never below the window's minimum size: a size kept from a larger screen opens the window
    // whole on this one.
    QSize fittedSize(QSizeF size) const;
    // Centres the window on the available area of the screen it is on.
    void center() const;
    void show() const;
    // Restores the window if it was minimised, raises it and gives it the keyboard focus.
    void focus() const;

private:
    // The screen the window is on, or opens on; null without a window or a screen.
    QScreen *screen() const;

    QPointer<QWidget> m_window;
};
