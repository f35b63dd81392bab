#pragma once

#include "core/single_child_provider.h"
#include "widgets/dialog_actions_controller.h"

#include <QWidget>

#include <memory>
#include <optional>

class QKeyEvent;

// The key handling of one dialog around its content: Enter runs the default action of the
// dialog's button row unless an editable text field has the focus, so the field gets Enter
// itself. It takes the focus when the dialog opens and again whenever the focus would leave
// the dialog's content for nowhere, as a focus scope does.
class DialogActions final : public SingleChildProvider
{
    Q_OBJECT

public:
    explicit DialogActions(QWidget *child, QWidget *parent = nullptr);
    ~DialogActions() override;

    // One controller for the widget's whole life.
    const std::shared_ptr<DialogActionsController> &controller() const { return m_controller; }

    // The controller of the nearest DialogActions at or above the widget, or null outside one.
    static std::shared_ptr<DialogActionsController> maybeOf(const QWidget *widget);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool isTextInputFocused() const;
    void focusLeft(QWidget *old, QWidget *now);

    std::shared_ptr<DialogActionsController> m_controller;
    // Where the focus was when the current Enter began: a one-line field gives up the focus
    // while it handles Enter, before the key event reaches this widget.
    std::optional<bool> m_enterBeganInTextInput;
    bool m_shown = false;
};
