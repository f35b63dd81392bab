#pragma once

#include <QWidget>

#include <functional>

class AppButton;
class EditorSessionBase;
class ElidedLabel;

// The row above an editor: the working copy's name, "Undo" while there is something to undo and
// "Save" while there are unsaved changes. It follows the session on its own.
class EditorTitlePane final : public QWidget
{
    Q_OBJECT

public:
    // `nameOf` reads the working copy's name; `buttonGap` is the space between the buttons.
    EditorTitlePane(EditorSessionBase *session,
                    std::function<QString()> nameOf,
                    int buttonGap,
                    QWidget *parent = nullptr);

    AppButton *undoButton() const { return m_undoButton; }
    AppButton *saveButton() const { return m_saveButton; }
    ElidedLabel *nameLabel() const { return m_name; }

private:
    void follow();

    EditorSessionBase *m_session;
    std::function<QString()> m_nameOf;
    ElidedLabel *m_name = nullptr;
    AppButton *m_undoButton = nullptr;
    AppButton *m_saveButton = nullptr;
};
