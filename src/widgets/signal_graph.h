#pragma once

#include "data/signal_history.h"

#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <array>

// The live scrolling graph of the analysed audio, drawn from the nearest SignalHistory above
// it and filling its box; empty until the history's first texture exists. Each corner is
// rounded by its own x and y radius.
class SignalGraph final : public QWidget
{
    Q_OBJECT

public:
    SignalGraph(QSizeF topLeft,
                QSizeF topRight,
                QSizeF bottomLeft,
                QSizeF bottomRight,
                QWidget *parent = nullptr);

    // The history this graph draws from, once it has been found above it.
    SignalHistory *history() const { return m_history; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void attachHistory();
    // The boxes of the four rounded corners, where the picture is cut to the shape.
    std::array<QRect, 4> cornerBoxes() const;
    // The shape's coverage at the widget's size: opaque inside, transparent outside.
    const QImage &cornerMask();

    QSizeF m_topLeft;
    QSizeF m_topRight;
    QSizeF m_bottomLeft;
    QSizeF m_bottomRight;
    QPointer<SignalHistory> m_history;
    QMetaObject::Connection m_notifierConnection;
    QMetaObject::Connection m_readyConnection;
    bool m_reportedMissingHistory = false;
    // The graph as last painted and how many of the history's items it showed: each paint
    // scrolls it by the items since instead of drawing it again.
    QImage m_picture;
    qint64 m_pictureItems = 0;
    // The picture cut to the shape, as painted.
    QImage m_shown;
    QImage m_cornerMask;
};
