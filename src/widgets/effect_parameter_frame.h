#pragma once

#include <QWidget>

class AppIconButton;
class AppTextBox;
class ElidedLabel;
class QHBoxLayout;
class QVBoxLayout;

// The frame every parameter editor stands in: a heading (the name as a label, or as a field
// while the name is editable, followed by the editor's own heading buttons and, when the
// parameter can be removed, a remove button), the editor's rows below it, and 2 pixels of margin
// above and below.
class EffectParameterFrame final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int verticalMargin = 2;
    static constexpr int bodyGap = 8;

    EffectParameterFrame(const QString &name,
                         bool nameEditable,
                         bool removable,
                         QWidget *parent = nullptr);

    // Adds a button to the heading, before the remove button.
    void addHeadingButton(QWidget *button);
    // Adds a row below what is there, after a gap.
    void addRow(QWidget *row, int gapBefore = 0);
    void addRow(QLayout *row, int gapBefore = 0);

    // The name shown; a field gets the text only when it differs, so that an echo of the user's
    // own edit leaves the cursor alone.
    void showName(const QString &name);

    // Null unless the name is editable.
    AppTextBox *nameField() const { return m_nameField; }
    // Null while the name is editable.
    ElidedLabel *nameLabel() const { return m_nameLabel; }
    // Null unless removable.
    AppIconButton *removeButton() const { return m_removeButton; }

signals:
    // Every edit of the name field, with the whole text.
    void nameEdited(const QString &name);
    void removeRequested();

private:
    QVBoxLayout *m_column;
    QHBoxLayout *m_heading;
    AppTextBox *m_nameField = nullptr;
    ElidedLabel *m_nameLabel = nullptr;
    AppIconButton *m_removeButton = nullptr;
};
