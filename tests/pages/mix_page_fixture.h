#pragma once

#include "data/signal_history.h"
#include "support/await.h"
#include "support/engine.h"
#include "support/page_window.h"
#include "theme/app_fonts.h"
#include "widgets/app_drop_down.h"
#include "widgets/plot_editor.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace test {

// A shown page window whose page sits below a SignalHistory fed by the test (the plot editors
// need one), with a column for the widgets under test; the whole page confines tool panels.
class MixPageFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadAppFonts(); }

    void SetUp() override
    {
        ensureBridge();
        EngineControls::get().reset();
        m_signal = std::make_shared<quor::StreamController<SignalData>>();
        auto *page = new QWidget;
        m_page = page;
        m_column = new QVBoxLayout(page);
        m_column->setContentsMargins(20, 20, 20, 20);
        m_column->addStretch(1);
        auto *history
            = new SignalHistory(page, [this] { return quor::Stream<SignalData>(m_signal); });
        m_window = std::make_unique<PageWindow>(history, QSize(1000, 800));
    }

    void TearDown() override
    {
        EngineControls::get().holdReplies(false);
        m_window.reset();
        deliverPostedEvents();
    }

    template<class Widget>
    Widget *add(Widget *widget)
    {
        m_column->insertWidget(m_column->count() - 1, widget);
        widget->show();
        deliverPostedEvents();
        return widget;
    }

    QWidget *page() const { return m_page; }
    QWindow *windowHandle() const { return m_window->window()->windowHandle(); }

    // Opens the drop-down and clicks the entry with this label, as a user does.
    static void choose(AppDropDown *dropDown, const QString &label)
    {
        ASSERT_NE(dropDown, nullptr);
        qsizetype index = -1;
        for (qsizetype i = 0; i < dropDown->items().size(); ++i) {
            if (dropDown->items()[i].label == label)
                index = i;
        }
        ASSERT_GE(index, 0) << "no entry " << label.toStdString();
        QTest::mouseClick(dropDown->button(), Qt::LeftButton);
        ASSERT_TRUE(dropDown->isMenuOpen());
        QTest::mouseClick(dropDown->menuEntries().at(index), Qt::LeftButton);
        deliverPostedEvents();
    }

    // The window position of a plot point of a curve or filter editor.
    static QPoint plotPoint(QWidget *editor, QPointF plot)
    {
        const QMarginsF insets = PlotEditor::plotInsets;
        const double width = editor->width() - insets.left() - insets.right();
        const double bottom = editor->height() - insets.bottom();
        const QPointF local(insets.left() + plot.x() * width,
                            bottom - plot.y() * (bottom - insets.top()));
        return editor->mapTo(editor->window(), local.toPoint());
    }

    // Hovers `from`, presses there, moves through `path` and releases at its end.
    void dragPlot(QWidget *editor, QPointF from, const QList<QPointF> &path) const
    {
        QTest::mouseMove(windowHandle(), plotPoint(editor, from) + QPoint(1, 0));
        QTest::mouseMove(windowHandle(), plotPoint(editor, from));
        QTest::mousePress(windowHandle(), Qt::LeftButton, {}, plotPoint(editor, from));
        for (QPointF point : path)
            QTest::mouseMove(windowHandle(), plotPoint(editor, point));
        QTest::mouseRelease(windowHandle(), Qt::LeftButton, {}, plotPoint(editor, path.last()));
    }

    std::shared_ptr<quor::StreamController<SignalData>> m_signal;
    std::unique_ptr<PageWindow> m_window;
    QPointer<QWidget> m_page;
    QVBoxLayout *m_column = nullptr;
};

} // namespace test
