#pragma once

#include <QPointer>
#include <QWidget>

// A widget that shows its one child across its whole area. Providers derive from it so that
// what they hold can be looked up from anywhere below; wrappers that only pad their child do
// so through layout()'s margins.
class SingleChildProvider : public QWidget
{
    Q_OBJECT

public:
    QWidget *child() const { return m_child; }

protected:
    // Takes `child` (which may be null) into its layout.
    explicit SingleChildProvider(QWidget *child, QWidget *parent = nullptr);

private:
    QPointer<QWidget> m_child;
};
