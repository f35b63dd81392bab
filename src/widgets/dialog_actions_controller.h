#pragma once

#include <functional>
#include <memory>

// The default action of one dialog: the callback that Enter runs, registered by the dialog's
// current button row.
class DialogActionsController final
{
public:
    // Compared by identity, so a row can take back only its own registration.
    using DefaultAction = std::shared_ptr<const std::function<void()>>;

    DefaultAction defaultAction() const { return m_defaultAction; }
    // Replaces whatever was registered.
    void setDefaultAction(DefaultAction action);
    // Empties the slot only if it still holds `action`.
    void unregister(const DefaultAction &action);
    // False when nothing is registered; otherwise runs the registered action and returns true,
    // also when the action finds nothing to do.
    bool invokeDefault() const;

private:
    DefaultAction m_defaultAction;
};
