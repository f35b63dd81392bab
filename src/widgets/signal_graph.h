#pragma once

#include "data/signal_history.h"

#include <QMetaObject>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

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

    QSizeF m_topLeft;
    QSizeF m_topRight;
    QSizeF m_bottomLeft;
    QSizeF m_bottomRight;
    QPointer<SignalHistory> m_history;
    QMetaObject::Connection m_notifierConnection;
    QMetaObject::Connection m_readyConnection;
    bool m_reportedMissingHistory = false;
};
