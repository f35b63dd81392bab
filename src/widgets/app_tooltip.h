#pragma once

#include "core/single_child_provider.h"

#include <QPointer>
#include <QWidget>

// Shows `text` in a bubble while the pointer is over the child: above the child where the window
// has room for it, below only where it has none above. The bubble floats on a layer over the
// window and lets the pointer through.
class AppTooltip final : public SingleChildProvider
{
    Q_OBJECT

public:
    // From the child's centre to the near edge of the bubble.
    static constexpr int verticalOffset = 24;

    AppTooltip(QWidget *child, const QString &text, QWidget *parent = nullptr);
    ~AppTooltip() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    // The bubble while it is shown, else null.
    QWidget *bubble() const { return m_bubble; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showBubble();
    void hideBubble();

    QString m_text;
    QPointer<QWidget> m_bubble;
};
