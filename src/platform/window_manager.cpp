/*
 * Wraps a guarded pointer to the main window and forwards sizing, centring, showing and focusing
 * to it, checking first, directly or through screen(), that the window still exists; only
 * ensureInitialized throws when it does not. setSize resizes to fittedSize, which bounds the size
 * by the available area of screen() minus the frame, and center uses the same screen.
 */
#include "platform/window_manager.h"

#include <QGuiApplication>
#include <QScreen>

#include <stdexcept>

WindowManager::WindowManager(QWidget *window)
    : m_window(window)
{}

void WindowManager::ensureInitialized() const
{
    if (!m_window)
        throw std::logic_error("The host has registered no main window");
}

bool WindowManager::isVisible() const
{
    return m_window && m_window->isVisible();
}

void WindowManager::setMinimumSize(QSizeF size) const
{
    if (m_window)
        m_window->setMinimumSize(size.toSize());
}

void WindowManager::setSize(QSizeF size) const
{
    if (!m_window)
        return;
    // Where the platform draws the frame itself, it is known once the window exists.
    m_window->winId();
    m_window->resize(fittedSize(size));
}

QSize WindowManager::fittedSize(QSizeF size) const
{
    const QScreen *available = screen();
    // Without any screen the requested size is used as it stands.
    if (!available)
        return size.toSize();
    // Room for the frame, as far as it is known yet.
    const QSize frame = m_window->frameGeometry().size() - m_window->size();
    // Example: 1600x1000 on an available 1440x900 with a 0x28 frame gives 1440x872; expandedTo
    // runs last, so a minimum of 1500x600 would still win and give 1500x872.
    return size.toSize()
        .boundedTo(available->availableGeometry().size() - frame)
        .expandedTo(m_window->minimumSize());
}

void WindowManager::center() const
{
    const QScreen *available = screen();
    if (!available)
        return;
    QRect frame = m_window->frameGeometry();
    // The frame rectangle is centred, not the client area, and move() takes the frame's top-left
    // corner.
    frame.moveCenter(available->availableGeometry().center());
    m_window->move(frame.topLeft());
}

QScreen *WindowManager::screen() const
{
    if (!m_window)
        return nullptr;
    // A window never shown may have no screen yet, so the primary screen stands in.
    return m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
}

void WindowManager::show() const
{
    if (m_window)
        m_window->show();
}

void WindowManager::focus() const
{
    if (!m_window)
        return;
    // Clears only the minimised bit, so a maximised or full-screen state survives.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->raise();
    m_window->activateWindow();
}
