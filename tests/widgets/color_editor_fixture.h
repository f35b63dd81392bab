#pragma once

#include "support/await.h"
#include "theme/app_fonts.h"
#include "theme/app_material.h"
#include "widgets/tool_panel_controller.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace test {

inline void sendMouse(QWidget *widget, QEvent::Type type, QPointF at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Presses at the first point, moves through the others and releases at the last.
inline void drag(QWidget *widget, const QList<QPointF> &points)
{
    sendMouse(widget, QEvent::MouseButtonPress, points.first());
    for (const QPointF &point : points.mid(1))
        sendMouse(widget, QEvent::MouseMove, point);
    sendMouse(widget, QEvent::MouseButtonRelease, points.last());
}

inline void tap(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// A window whose page area confines the tool panels, with a line edit that takes the focus when
// the user leaves a field; editors go into the page's column.
class ColorEditorFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadAppFonts(); }

    void SetUp() override
    {
        auto *page = new QWidget;
        m_page = page;
        m_column = new QVBoxLayout(page);
        m_other = new QLineEdit;
        m_column->addWidget(m_other);
        m_window = std::make_unique<AppMaterial>(page);
        m_window->resize(700, 500);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
    }

    template<class Editor>
    Editor *add(Editor *editor)
    {
        m_column->addWidget(editor);
        test::deliverPostedEvents();
        return editor;
    }

    QWidget *page() const { return m_page; }
    void leaveField() const { m_other->setFocus(Qt::TabFocusReason); }

    ToolPanelController m_controller;
    std::unique_ptr<AppMaterial> m_window;
    QPointer<QWidget> m_page;
    QVBoxLayout *m_column = nullptr;
    QLineEdit *m_other = nullptr;
};

} // namespace test
