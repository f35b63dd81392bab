#pragma once

#include "pages/library/library_reorderable_rows.h"
#include "pages/library/library_rows.h"
#include "widgets/app_button.h"
#include "widgets/app_pulldown_button.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppIconButton;
class AppListTile;
class AppProgressRing;
class Logger;
class QLabel;
class QVBoxLayout;

// A prompt for a name: its title, its confirming button and the field's placeholder.
struct NamePrompt final
{
    QString title;
    QString submitLabel;
    QString placeholder;
};

// An alert that asks before an action: the confirming button runs the action and the alert
// closes once it has completed; a failure leaves it open.
struct ConfirmAlert final
{
    QString title;
    QString confirmLabel;
    AppButtonStyle confirmStyle = AppButtonStyle::primary;
    QString text;
    double height = 150;
};

// The frame every list page shares: on the left a floating panel with the list's title, its
// create and (optionally) import buttons above one row per entry, each row with its own widgets
// and a menu of actions; on the right the editor of the selected entry, or a centred hint while
// nothing is selected. The page knows no engine call: the list that uses it reads and writes,
// and hands it the entries and the editor. The settings' lists put list and details in one
// panel, show a progress ring until their first entries arrive and make the create button glow
// while the list they read is empty.
class LibraryListPage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int headerGap = 7;
    static constexpr int listGap = 8;

    struct Options
    {
        QString title;
        int listWidth = 200;
        // Shown in the editor area while nothing is selected.
        QString placeholder{};
        bool importable = false;
        // Rows the user puts in order by dragging (rowMoved). Every row is built, so this is for
        // lists of a few dozen entries.
        bool reorderable = false;
        // The header's height; 0 makes it as high as its buttons.
        int headerHeight = 0;
        // The gap before the title.
        int titleIndent = headerGap;
        // Without the editor area the list panel takes the page's whole width, and the owner
        // places the editor.
        bool editorArea = true;
        // The floating panel holds the editor area beside the list, not the list alone.
        bool editorInPanel = false;
        // Until the first entries arrive the editor area shows a progress ring; once they have
        // arrived, an empty list makes the create button glow.
        bool showsLoading = false;
    };

    using RowWidgets = decltype(LibraryRowBuilders::widgets);
    using RowActions = decltype(LibraryRowBuilders::actions);

    LibraryListPage(Options options, const Logger &log, QWidget *parent = nullptr);

    const Logger &log() const { return m_log; }
    AppIconButton *createButton() const { return m_createButton; }
    // Null for a list without import.
    AppIconButton *importButton() const { return m_importButton; }

    void setRowBuilders(RowWidgets widgets, RowActions actions);
    void setRowBuilders(LibraryRowBuilders builders);
    // One row per entry, in this order. The first call marks the list loaded.
    void setEntries(const QList<LibraryListEntry> &entries);
    bool isLoaded() const { return m_loaded; }
    const QList<LibraryListEntry> &entries() const;
    // The rows of a list that is not reorderable, else null.
    LibraryRows *rowList() const { return m_rows; }
    // The rows of a reorderable list, else null.
    LibraryReorderableRows *reorderableRows() const { return m_reorderableRows; }
    // The rows in view, top first.
    QList<AppListTile *> rows() const;
    // The row of the entry with this id while it is in view, or null.
    AppListTile *row(const QString &id) const;
    AppPulldownButton *actionMenu(const QString &id) const;

    const std::optional<QString> &selectedId() const { return m_selectedId; }
    // Highlights the entry's row; none highlights no row.
    void setSelectedId(std::optional<QString> id);

    // Shows the editor (taking ownership) in place of the previous one; null shows the hint.
    // Not for a page without the editor area.
    void setEditor(QWidget *editor);
    QWidget *editor() const { return m_editor; }
    QLabel *placeholder() const { return m_placeholder; }
    // Null unless the list shows loading.
    AppProgressRing *progressRing() const { return m_progressRing; }

    // The navigation guard's answer: true when the user may leave the open editor.
    QCoro::Task<bool> requestNavigation();

    // Asks for a name and starts `step` with the text exactly as typed; `what` names the action
    // in the log when it fails.
    void promptName(const NamePrompt &prompt,
                    std::function<QCoro::Task<>(QString name)> step,
                    const QString &what);
    // Asks first and runs `step` from the alert's confirming button.
    void
    confirm(const ConfirmAlert &alert, std::function<QCoro::Task<>()> step, const QString &what);
    // An alert that only tells, with the failure's text.
    void showFailure(const QString &title, const QString &text);
    // Starts an action that nobody awaits; a failure is logged under `what`.
    void run(QCoro::Task<> task, const QString &what);

signals:
    void createRequested();
    void importRequested();
    void rowTapped(const QString &id);
    // A row of a reorderable list was dropped at another place: the entry moves from `oldIndex`
    // to `newIndex`, its place after the move.
    void rowMoved(int oldIndex, int newIndex);

private:
    QWidget *buildHeader(const Options &options);
    QWidget *buildEditorArea(const Options &options);
    void updateEditorArea();

    const Logger &m_log;
    LibraryRows *m_rows = nullptr;
    LibraryReorderableRows *m_reorderableRows = nullptr;
    std::optional<QString> m_selectedId;
    AppIconButton *m_createButton = nullptr;
    AppIconButton *m_importButton = nullptr;
    QVBoxLayout *m_editorLayout = nullptr;
    QLabel *m_placeholder = nullptr;
    AppProgressRing *m_progressRing = nullptr;
    QPointer<QWidget> m_editor;
    bool m_glowsWhenEmpty = false;
    bool m_loaded = false;
};
