/*
 * Turns Enter into the dialog's default action unless an editable text field inside this widget
 * has the focus, and keeps the focus within the dialog's content. The shortcut-override pass
 * records where Enter began. The key press uses up that record and asks the shared controller to
 * run the default action. A focus change that leaves a descendant for no widget schedules taking
 * the focus back.
 */
#include "widgets/dialog_actions.h"

#include "core/logging/logger.h"
#include "core/provider_lookup.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace {

const Logger &dialogActionsLog()
{
    return Logger::get(QStringLiteral("kelvora.widgets"));
}

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool isEditableText(const QWidget *widget)
{
    // QPlainTextEdit and QTextEdit are separate classes and need their own checks; a read-only
    // field lets Enter through to the default action.
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
        return !rich->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    return false;
}

} // namespace

DialogActions::DialogActions(QWidget *child, QWidget *parent)
    : SingleChildProvider(child, parent)
    , m_controller(std::make_shared<DialogActionsController>())
{
    connect(qApp, &QApplication::focusChanged, this, &DialogActions::focusLeft);
}

DialogActions::~DialogActions()
{
    // Children losing the focus while this widget is torn down must not reach focusLeft: by
    // then only its QObject part is left.
    disconnect(qApp, &QApplication::focusChanged, this, &DialogActions::focusLeft);
}

std::shared_ptr<DialogActionsController> DialogActions::maybeOf(const QWidget *widget)
{
    const auto *actions = findProvider<DialogActions>(widget);
    return actions ? actions->m_controller : nullptr;
}

bool DialogActions::isTextInputFocused() const
{
    // Checks the focus widget and each of its parents, stopping at this widget.
    for (const QWidget *w = window()->focusWidget(); w && w != this; w = w->parentWidget()) {
        if (isEditableText(w))
            return true;
    }
    return false;
}

bool DialogActions::event(QEvent *event)
{
    // Qt offers every key press as a shortcut override first, to the same receiver and while
    // the focus is still where the user left it.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Auto-repeats are skipped here and in keyPressEvent, so holding Enter runs the action
        // only once.
        if (isEnter(key) && !key->isAutoRepeat())
            m_enterBeganInTextInput = isTextInputFocused();
    }
    return QWidget::event(event);
}

void DialogActions::keyPressEvent(QKeyEvent *event)
{
    if (!isEnter(event) || event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Without a recorded shortcut override, this falls back to where the focus is now. The record
    // is reset so that the next Enter starts fresh.
    const bool textInput = m_enterBeganInTextInput.value_or(isTextInputFocused());
    m_enterBeganInTextInput.reset();
    bool handled = false;
    if (!textInput) {
        // A failing action is logged and counted as handled, so the exception does not leave the
        // event handler.
        try {
            handled = m_controller->invokeDefault();
        } catch (const std::exception &e) {
            handled = true;
            dialogActionsLog().severe(QStringLiteral("The default action of a dialog failed"),
                                      LogError::fromException(e));
        } catch (...) {
            handled = true;
            dialogActionsLog().severe(QStringLiteral("The default action of a dialog failed"));
        }
    }
    // An Enter that is not handled (typed in a text field, or with no registered action) is
    // ignored, so it travels on to the parent.
    event->setAccepted(handled);
}

void DialogActions::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // A field that asked for the focus takes it right after this.
    const QWidget *focus = window()->focusWidget();
    // This runs only on the first show, and only when none of this widget's descendants holds the
    // focus already.
    if (!focus || !isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
}

void DialogActions::focusLeft(QWidget *old, QWidget *now)
{
    // Acts only when the focus moved from one of this widget's descendants to no widget at all.
    if (now || !old || !isAncestorOf(old))
        return;
    // Deferred until the focus change has finished; the check runs again then, in case another
    // widget took the focus or the dialog was hidden.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !window()->focusWidget())
            setFocus(Qt::OtherFocusReason);
    });
}
