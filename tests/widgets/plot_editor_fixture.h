#pragma once

#include "data/signal_history.h"
#include "support/await.h"
#include "support/engine.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace test {

// An editor of the plot family at 400 × 241 (a plot 334 × 180 inside the insets) below a
// SignalHistory, shown in its own window and driven through that window as a user would.
class PlotEditorFixture : public ::testing::Test
{
protected:
    static constexpr QSize editorSize{400, 241};

    void SetUp() override
    {
        test::ensureBridge();
        test::EngineControls::get().reset();
        controller = std::make_shared<quor::StreamController<SignalData>>();
        auto *container = new QWidget;
        container->setLayout(new QVBoxLayout);
        container->layout()->setContentsMargins(0, 0, 0, 0);
        history = std::make_unique<SignalHistory>(
            container, [this] { return quor::Stream<SignalData>(controller); });
        history->resize(editorSize);
    }

    void TearDown() override { test::EngineControls::get().holdReplies(false); }

    QWidget *container() const { return history->child(); }

    template<class Editor>
    Editor *place(Editor *editor)
    {
        container()->layout()->addWidget(editor);
        history->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(history.get()));
        return editor;
    }

    // The window position of a plot point of `editor`.
    static QPoint at(QWidget *editor, QPointF plot)
    {
        const double left = 46, top = 20, right = 20, bottom = 41;
        const double width = editor->width() - left - right;
        const double plotBottom = editor->height() - bottom;
        const QPointF local(left + plot.x() * width, plotBottom - plot.y() * (plotBottom - top));
        return editor->mapTo(editor->window(), local.toPoint());
    }

    QWindow *window() const { return history->windowHandle(); }

public:
    // Moves there from one pixel aside: a move that does not change the position is not
    // delivered, and each case starts where the last one left the pointer.
    void hover(QWidget *editor, QPointF plot)
    {
        QTest::mouseMove(window(), at(editor, plot) + QPoint(1, 0));
        QTest::mouseMove(window(), at(editor, plot));
    }
    void tap(QWidget *editor, QPointF plot)
    {
        QTest::mouseClick(window(), Qt::LeftButton, {}, at(editor, plot));
    }
    // Hovers `from`, presses there, moves through `path` and releases at its end.
    void drag(QWidget *editor, QPointF from, const QList<QPointF> &path)
    {
        hover(editor, from);
        QTest::mousePress(window(), Qt::LeftButton, {}, at(editor, from));
        for (QPointF point : path)
            QTest::mouseMove(window(), at(editor, point));
        QTest::mouseRelease(
            window(), Qt::LeftButton, {}, at(editor, path.isEmpty() ? from : path.last()));
    }

protected:
    std::shared_ptr<quor::StreamController<SignalData>> controller;
    std::unique_ptr<SignalHistory> history;
};

} // namespace test
