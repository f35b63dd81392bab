#pragma once

#include "widgets/dialog_actions_controller.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class AppButton;

// The button row at the bottom of a dialog: 35 high, the widgets (buttons and gaps) in their
// order at the right edge, each at its own width. Widgets that do not fit beside the later ones
// wrap onto a line of their own above, and the row grows by 35 for each such line. While it is
// shown it is the dialog's default action: Enter presses its last enabled primary AppButton. A row
// shown later takes over from the previous one; a row that hides or goes away gives the slot back
// only if it still holds it.
class DialogButtons final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 35;
    // The AppSpacer between two buttons of a row.
    static constexpr int buttonGap = 4;

    explicit DialogButtons(const QList<QWidget *> &widgets, QWidget *parent = nullptr);
    ~DialogButtons() override;

    QList<QWidget *> widgets() const;
    // The height the row takes at this width: 35 for each line of widgets.
    int heightFor(int width) const;
    // Looked up afresh from the widgets, last to first: the first primary AppButton that is
    // enabled; null when there is none.
    AppButton *defaultButton() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void registerDefaultAction();
    void unregisterDefaultAction();

    QList<QPointer<QWidget>> m_widgets;
    DialogActionsController::DefaultAction m_defaultAction;
    std::weak_ptr<DialogActionsController> m_controller;
};
