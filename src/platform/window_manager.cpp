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
    if (m_window)
        m_window->resize(size.toSize());
}

void WindowManager::center() const
{
    if (!m_window)
        return;
    QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = m_window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    m_window->move(frame.topLeft());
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
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->raise();
    m_window->activateWindow();
}
