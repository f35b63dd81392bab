/*
 * Lays out a dialog's button row and ties it to the dialog's default action. ButtonLines fills
 * lines from the last widget backwards, placing each one at its preferred width against the right
 * edge. It starts a new line above when the next widget does not fit, then sets the row's fixed
 * height to one rowHeight per line. The row's default action is a shared callback that clicks the
 * current default button. It is registered with the nearest DialogActions controller on a
 * non-spontaneous show and withdrawn on hide or destruction.
 */
#include "widgets/dialog_buttons.h"

#include "theme/app_spacer.h"
#include "widgets/app_button.h"
#include "widgets/dialog_actions.h"

#include <QLayout>
#include <QShowEvent>

#include <algorithm>

namespace {

// The widgets in their order at the right edge, each at its own width, in lines of the row's
// height. Widgets that do not fit beside the later ones go to a line above, so that a long
// translation never cuts a label; the last widgets (the dialog's main buttons) stay on the
// bottom line. The row's height follows its lines.
class ButtonLines final : public QLayout
{
public:
    using QLayout::QLayout;

    // The layout owns its items and deletes them here; takeAt hands an item back to its caller.
    ~ButtonLines() override { qDeleteAll(m_items); }

    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    // An index out of range gives null.
    QLayoutItem *takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }

    QSize sizeHint() const override
    {
        int width = 0;
        // The preferred size is every visible widget side by side on a single line.
        for (const QLayoutItem *item : m_items)
            width += item->isEmpty() ? 0 : item->sizeHint().width();
        return QSize(width, DialogButtons::rowHeight);
    }
    // A minimum width of zero lets the row shrink; wrapping onto extra lines takes up the space
    // instead.
    QSize minimumSize() const override { return QSize(0, DialogButtons::rowHeight); }

    int lineCount(int width) const { return int(lines(width).size()); }

    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        const QList<QList<QLayoutItem *>> placed = lines(rect.width());
        for (qsizetype line = 0; line < placed.size(); ++line) {
            // rect.right() is the last pixel inside, so +1 is the x just past it. Example: x 0 and
            // width 300 give right() 299 and a start of 300, so a 100-wide button lands at x 200.
            int right = rect.right() + 1;
            const int top = rect.top() + int(line) * DialogButtons::rowHeight;
            // Placing the widgets from the end of the line backwards keeps each line flush right.
            for (auto it = placed[line].crbegin(); it != placed[line].crend(); ++it) {
                const int width = (*it)->sizeHint().width();
                right -= width;
                (*it)->setGeometry(QRect(right, top, width, DialogButtons::rowHeight));
            }
        }
        // A gap at the edge of a line separates nothing.
        for (QLayoutItem *item : m_items) {
            // Gaps dropped from line edges get an empty geometry so they take no visible area.
            if (!item->isEmpty() && !isPlaced(placed, item))
                item->setGeometry(QRect(rect.topLeft(), QSize(0, 0)));
        }
        // Setting the row's height here makes it grow or shrink to its line count after each
        // layout pass.
        if (QWidget *row = parentWidget())
            row->setFixedHeight(DialogButtons::rowHeight * int(placed.size()));
    }

private:
    static bool isGap(const QLayoutItem *item)
    {
        return qobject_cast<AppSpacer *>(item->widget()) != nullptr;
    }

    static bool isPlaced(const QList<QList<QLayoutItem *>> &placed, QLayoutItem *item)
    {
        return std::any_of(placed.cbegin(), placed.cend(), [item](const auto &line) {
            return line.contains(item);
        });
    }

    // Filled from the last widget backwards; the first line in the result is the top one.
    QList<QList<QLayoutItem *>> lines(int width) const
    {
        // Starts with one empty line, so a row with nothing visible still counts as one line of
        // rowHeight.
        QList<QList<QLayoutItem *>> result{{}};
        int used = 0;
        for (auto it = m_items.crbegin(); it != m_items.crend(); ++it) {
            QLayoutItem *item = *it;
            if (item->isEmpty())
                continue;
            const int itemWidth = item->sizeHint().width();
            // A widget wider than the whole width still goes alone on an empty line. Example:
            // width 200 with buttons of 120 and 100 from the end: 120 fits (used 120), then 100
            // would make 220, so a new line above starts with the 100-wide button.
            if (!result.front().isEmpty() && used + itemWidth > width) {
                result.prepend({});
                used = 0;
            }
            // A gap that would open a line is skipped, since it would sit at the line's right
            // edge.
            if (result.front().isEmpty() && isGap(item))
                continue;
            result.front().prepend(item);
            used += itemWidth;
        }
        for (QList<QLayoutItem *> &line : result) {
            // Gaps left at the left end of a line are trimmed once all lines are filled.
            while (!line.isEmpty() && isGap(line.front()))
                line.removeFirst();
        }
        return result;
    }

    QList<QLayoutItem *> m_items;
};

} // namespace

DialogButtons::DialogButtons(const QList<QWidget *> &widgets, QWidget *parent)
    : QWidget(parent)
{
    // One line high until the layout counts its lines.
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new ButtonLines(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets) {
        layout->addWidget(widget);
        m_widgets.append(widget);
    }

    // The callback holds a QPointer to the row, so a copy run after the row is gone does nothing.
    // The button is looked up each time Enter is pressed, so it follows changes in enabled state.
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
    // Widgets deleted elsewhere drop out of the list here.
    for (const QPointer<QWidget> &widget : m_widgets) {
        if (widget)
            widgets.append(widget);
    }
    return widgets;
}

int DialogButtons::heightFor(int width) const
{
    // Counts lines with the same routine that setGeometry uses, so the result matches the height
    // the row will take.
    return rowHeight * static_cast<const ButtonLines *>(layout())->lineCount(width);
}

AppButton *DialogButtons::defaultButton() const
{
    for (auto it = m_widgets.crbegin(); it != m_widgets.crend(); ++it) {
        auto *button = qobject_cast<AppButton *>(it->data());
        // Scanning from the end picks the rightmost enabled primary button.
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
    // Moving under a different controller first withdraws the action from the old one; that
    // controller clears its slot only if it still holds this row's action.
    if (controller != m_controller.lock())
        unregisterDefaultAction();
    m_controller = controller;
    // This replaces any other row's action, so the row shown last wins.
    if (controller)
        controller->setDefaultAction(m_defaultAction);
}

void DialogButtons::unregisterDefaultAction()
{
    if (std::shared_ptr<DialogActionsController> controller = m_controller.lock())
        controller->unregister(m_defaultAction);
}
