/*
 * Builds a list page from Options: a header with the title and the create and import buttons, then
 * either a scrolling LibraryRows or a drag-ordered LibraryReorderableRows, and optionally an
 * editor area beside it. The constructor creates exactly one of m_rows and m_reorderableRows, and
 * every forwarding method picks whichever is non-null. setEntries marks the page loaded and, like
 * setEditor, calls updateEditorArea, which chooses between the progress ring, the placeholder and
 * the editor and sets the create button's glow. Actions started from dialogs go through run, which
 * hands them to runDetached with the page's logger and the action's name.
 */
#include "pages/library/library_list_page.h"

#include "app_services/app_navigation.h"
#include "core/detached_task.h"
#include "core/future_of_task.h"
#include "core/logging/logger.h"
#include "theme/app_material.h"
#include "theme/app_spacer.h"
#include "widgets/app_alert.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_progress_ring.h"
#include "widgets/elided_label.h"
#include "widgets/floating_container.h"
#include "widgets/material_icons.h"
#include "widgets/text_input_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Every header button gets the pointing-hand cursor, and its icon widget is created here from the
// given code point.
AppIconButton *libraryListHeaderButton(char32_t icon, QWidget *parent)
{
    auto *button = new AppIconButton(new AppIcon(icon), parent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The column stacks the header, a listGap spacer and the rows; the rows get stretch 1, so they
// take whatever height is left. The glow follows showsLoading, so only pages that show loading
// ever make the create button glow.
LibraryListPage::LibraryListPage(Options options, const Logger &log, QWidget *parent)
    : QWidget(parent)
    , m_log(log)
    , m_glowsWhenEmpty(options.showsLoading)
{
    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(buildHeader(options));
    columnLayout->addWidget(new AppSpacer(std::nullopt, listGap));

    // reorderable decides the row widget once, so exactly one of m_rows and m_reorderableRows is
    // non-null for the page's whole life, and the forwarding methods below rely on that.
    if (options.reorderable) {
        m_reorderableRows = new LibraryReorderableRows;
        connect(m_reorderableRows,
                &LibraryReorderableRows::rowTapped,
                this,
                &LibraryListPage::rowTapped);
        connect(
            m_reorderableRows, &LibraryReorderableRows::rowMoved, this, &LibraryListPage::rowMoved);
        columnLayout->addWidget(m_reorderableRows, 1);
    } else {
        m_rows = new LibraryRows;
        connect(m_rows, &LibraryRows::rowTapped, this, &LibraryListPage::rowTapped);
        columnLayout->addWidget(m_rows, 1);
    }

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Without an editor area, m_editorLayout and m_placeholder stay null, so setEditor must not be
    // called (it asserts), and updateEditorArea only handles the glow.
    if (!options.editorArea) {
        layout->addWidget(new FloatingContainer(column));
        return;
    }
    QWidget *editorArea = buildEditorArea(options);
    // editorInPanel puts the list, fixed at listWidth, and the editor inside one floating
    // container; otherwise only the list floats, with listWidth as its pane width, and the editor
    // area takes the rest of the row.
    if (options.editorInPanel) {
        column->setFixedWidth(options.listWidth);
        auto *content = new QWidget;
        auto *contentLayout = new QHBoxLayout(content);
        contentLayout->setContentsMargins(0, 0, 0, 0);
        contentLayout->setSpacing(0);
        contentLayout->addWidget(column);
        contentLayout->addWidget(editorArea, 1);
        layout->addWidget(new FloatingContainer(content));
    } else {
        auto *panel = new FloatingContainer(column);
        panel->setPaneWidth(options.listWidth);
        layout->addWidget(panel);
        layout->addWidget(editorArea, 1);
    }
    // Runs once so the editor area starts in the right state before any entries arrive; with
    // showsLoading, for example, the ring shows and the placeholder is hidden.
    updateEditorArea();
}

QWidget *LibraryListPage::buildEditorArea(const Options &options)
{
    auto *editorArea = new QWidget;
    m_editorLayout = new QVBoxLayout(editorArea);
    m_editorLayout->setContentsMargins(0, 0, 0, 0);
    // Plain text, so markup in the hint is shown literally and not interpreted.
    m_placeholder = new QLabel(options.placeholder, editorArea);
    m_placeholder->setTextFormat(Qt::PlainText);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_editorLayout->addWidget(m_placeholder);
    // The ring exists only with showsLoading; updateEditorArea treats a null ring as never
    // loading.
    if (options.showsLoading) {
        m_progressRing = new AppProgressRing(editorArea);
        m_editorLayout->addWidget(m_progressRing, 1, Qt::AlignCenter);
    }
    return editorArea;
}

void LibraryListPage::updateEditorArea()
{
    // The glow waits for the first setEntries, so a list that is still loading never glows even
    // though it is empty.
    if (m_glowsWhenEmpty)
        m_createButton->setGlow(m_loaded && entries().isEmpty());
    // Pages without an editor area stop here.
    if (!m_placeholder)
        return;
    // With a ring and no entries yet, loading is true: the ring shows and the placeholder hides.
    // Once loaded, the placeholder shows only while no editor is set, e.g. loaded with m_editor
    // null gives a visible placeholder.
    const bool loading = m_progressRing && !m_loaded;
    if (m_progressRing)
        m_progressRing->setVisible(loading);
    m_placeholder->setVisible(!loading && !m_editor);
}

QWidget *LibraryListPage::buildHeader(const Options &options)
{
    auto *header = new QWidget;
    if (options.headerHeight > 0)
        header->setFixedHeight(options.headerHeight);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new AppSpacer(options.titleIndent));
    auto *title = new ElidedLabel(options.title);
    title->setFont(AppMaterial::themeData().textTheme.headlineSmall);
    // Stretch 1 gives the title the leftover width and pushes the buttons to the right end.
    row->addWidget(title, 1);
    m_createButton = libraryListHeaderButton(MaterialIcons::add, header);
    // Gives the create button a name that lookups by object name can find.
    m_createButton->setObjectName(QStringLiteral("create"));
    connect(m_createButton, &AppIconButton::clicked, this, &LibraryListPage::createRequested);
    row->addWidget(m_createButton);
    if (options.importable) {
        m_importButton = libraryListHeaderButton(MaterialIcons::upload, header);
        connect(m_importButton, &AppIconButton::clicked, this, &LibraryListPage::importRequested);
        row->addWidget(m_importButton);
    }
    return header;
}

void LibraryListPage::setRowBuilders(RowWidgets widgets, RowActions actions)
{
    // This overload leaves leading empty, so its rows get no leading widget; LibraryRow::fill sets
    // a leading widget only when that function is set.
    setRowBuilders({.leading = {}, .widgets = std::move(widgets), .actions = std::move(actions)});
}

// Both row widgets only store the builders, so they take effect when rows are next filled, which
// every setEntries call causes.
void LibraryListPage::setRowBuilders(LibraryRowBuilders builders)
{
    if (m_rows)
        m_rows->setRowBuilders(std::move(builders));
    else
        m_reorderableRows->setRowBuilders(std::move(builders));
}

void LibraryListPage::setEntries(const QList<LibraryListEntry> &entries)
{
    if (m_rows)
        m_rows->setEntries(entries);
    else
        m_reorderableRows->setEntries(entries);
    // Set even for an empty list, so an empty first result ends loading and can start the glow.
    m_loaded = true;
    updateEditorArea();
}

const QList<LibraryListEntry> &LibraryListPage::entries() const
{
    return m_rows ? m_rows->entries() : m_reorderableRows->entries();
}

QList<AppListTile *> LibraryListPage::rows() const
{
    // For LibraryRows these are only the rows placed in the viewport; the reorderable list returns
    // a row for every entry.
    return m_rows ? m_rows->rows() : m_reorderableRows->rows();
}

AppListTile *LibraryListPage::row(const QString &id) const
{
    return m_rows ? m_rows->row(id) : m_reorderableRows->row(id);
}

AppPulldownButton *LibraryListPage::actionMenu(const QString &id) const
{
    return m_rows ? m_rows->actionMenu(id) : m_reorderableRows->actionMenu(id);
}

void LibraryListPage::setSelectedId(std::optional<QString> id)
{
    // The page keeps its own copy so selectedId() answers without asking the rows widget.
    m_selectedId = std::move(id);
    if (m_rows)
        m_rows->setSelectedId(m_selectedId);
    else
        m_reorderableRows->setSelectedId(m_selectedId);
}

void LibraryListPage::setEditor(QWidget *editor)
{
    Q_ASSERT(m_editorLayout);
    // The same pointer returns early; otherwise the delete below would destroy the editor being
    // set.
    if (editor == m_editor)
        return;
    // The QPointer yields null if the old editor was already destroyed elsewhere, and deleting
    // null does nothing.
    delete m_editor.data();
    m_editor = editor;
    // A null editor leaves only the placeholder and ring in the layout, and updateEditorArea then
    // shows the hint.
    if (editor)
        m_editorLayout->addWidget(editor);
    updateEditorArea();
}

QCoro::Task<bool> LibraryListPage::requestNavigation()
{
    return AppNavigation::requestNavigationFor(this);
}

void LibraryListPage::promptName(const NamePrompt &prompt,
                                 std::function<QCoro::Task<>(QString name)> step,
                                 const QString &what)
{
    // The dialog may outlive the page; the QPointer turns null then, and the submitted name is
    // dropped.
    const QPointer<LibraryListPage> self(this);
    showTextInputDialog(this,
                        [self, step = std::move(step), what](const QString &name) {
                            if (self)
                                self->run(step(name), what);
                        },
                        prompt.submitLabel,
                        prompt.title,
                        {.placeholder = prompt.placeholder});
}

void LibraryListPage::confirm(const ConfirmAlert &alert,
                              std::function<QCoro::Task<>()> step,
                              const QString &what)
{
    AppAlertDialogOptions options;
    // step moves into the handler, which calls it anew each time it runs and wraps the task with
    // futureOf for the alert.
    options.height = alert.height;
    // The alert logs the failure under the action and stays open.
    options.primaryAction
        = AppAlertAction{.label = alert.confirmLabel,
                         .style = alert.confirmStyle,
                         .handler = [step = std::move(step)] { return futureOf(step()); },
                         .failureMessage = what};
    // The answer is in what the action did; nothing waits for the result.
    showAppAlertDialog(this, createAlertText(alert.text), alert.title, options);
}

void LibraryListPage::showFailure(const QString &title, const QString &text)
{
    // Default options: the alert has no confirming action of its own.
    showAppAlertDialog(this, createAlertText(text), title);
}

void LibraryListPage::run(QCoro::Task<> task, const QString &what)
{
    // The task moves into runDetached with the page's logger; the page keeps no handle to it.
    runDetached(std::move(task), m_log, what);
}
