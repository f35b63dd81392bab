#include "widgets/dialog_actions_controller.h"

void DialogActionsController::setDefaultAction(DefaultAction action)
{
    m_defaultAction = std::move(action);
}

void DialogActionsController::unregister(const DefaultAction &action)
{
    if (m_defaultAction == action)
        m_defaultAction.reset();
}

bool DialogActionsController::invokeDefault() const
{
    // A copy, as the action may close the dialog and so replace or drop the registration.
    const DefaultAction action = m_defaultAction;
    if (!action)
        return false;
    if (*action)
        (*action)();
    return true;
}
