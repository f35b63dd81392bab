#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// A page body on the page background, built once by `builder` with the scaffold as its
// context. The body brings its own scrolling: its scroll area owns its position.
class AppScaffold final : public QWidget
{
    Q_OBJECT

public:
    using Builder = std::function<QWidget *(AppScaffold *scaffold)>;

    explicit AppScaffold(const Builder &builder, QWidget *parent = nullptr);

    QWidget *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_body;
};
