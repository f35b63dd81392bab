#include "widgets/dialog_buttons.h"

#include "widgets/app_button.h"
#include "widgets/dialog_actions.h"

#include <QHBoxLayout>
#include <QShowEvent>

DialogButtons::DialogButtons(const QList<QWidget *> &widgets, QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    for (QWidget *widget : widgets) {
        layout->addWidget(widget);
        m_widgets.append(widget);
    }

    m_defaultAction = std::make_shared<const std::function<void()>>(
        [row = QPointer<DialogButtons>(this)] {
            if (!row)
                return;
            if (AppButton *button = row->defaultButton())
                button->click();
        });
}

DialogButtons::~DialogButtons()
{
    unregisterDefaultAction();
}

QList<QWidget *> DialogButtons::widgets() const
{
    QList<QWidget *> widgets;
    for (const QPointer<QWidget> &widget : m_widgets) {
        if (widget)
            widgets.append(widget);
    }
    return widgets;
}

AppButton *DialogButtons::defaultButton() const
{
    for (auto it = m_widgets.crbegin(); it != m_widgets.crend(); ++it) {
        auto *button = qobject_cast<AppButton *>(it->data());
        if (button && button->buttonStyle() == AppButtonStyle::primary && button->isEnabled())
            return button;
    }
    return nullptr;
}

void DialogButtons::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from the task bar does not make this row newer than another.
    if (!event->spontaneous())
        registerDefaultAction();
}

void DialogButtons::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        unregisterDefaultAction();
    QWidget::hideEvent(event);
}

void DialogButtons::registerDefaultAction()
{
    std::shared_ptr<DialogActionsController> controller = DialogActions::maybeOf(this);
    if (controller != m_controller.lock())
        unregisterDefaultAction();
    m_controller = controller;
    if (controller)
        controller->setDefaultAction(m_defaultAction);
}

void DialogButtons::unregisterDefaultAction()
{
    if (std::shared_ptr<DialogActionsController> controller = m_controller.lock())
        controller->unregister(m_defaultAction);
}
