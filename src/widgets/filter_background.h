#pragma once

#include "data/signal_history.h"
#include "quor/api/transform.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>

// The EQ history of a band binding, painted behind an editor's plot: the background colour over
// the whole area and, inside the plot insets, the band's history. Other bindings get the
// background alone; nothing at all is painted until the history has its first texture. From then
// on an opaque background covers everything beneath, which therefore never repaints with it, and
// only the plot area repaints with the history, where the band's history is.
class FilterBackground final : public QWidget
{
    Q_OBJECT

public:
    FilterBackground(const QColor &background,
                     const QMargins &insets,
                     SignalHistory *history,
                     const Binding &binding,
                     QWidget *parent = nullptr);

    const Binding &binding() const { return m_binding; }
    void setBinding(const Binding &binding);

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void historyReadyChanged();
    void historyChanged();

private:
    QColor m_background;
    QMargins m_insets;
    QPointer<SignalHistory> m_history;
    Binding m_binding;
};
