#include "pages/library/library_list_page.h"

#include "app_navigation.h"
#include "core/detached_task.h"
#include "core/logging/logger.h"
#include "quor/errors.h"
#include "theme/app_material.h"
#include "theme/app_spacer.h"
#include "widgets/app_alert.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_list_tile.h"
#include "widgets/elided_label.h"
#include "widgets/floating_container.h"
#include "widgets/material_icons.h"
#include "widgets/text_input_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

// The alert waits on a future: completes when the step does, fails when it fails.
QFuture<void> libraryListFutureOf(QCoro::Task<> step)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    [](QCoro::Task<> task, std::shared_ptr<QPromise<void>> done) -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            done->setException(std::current_exception());
        }
        done->finish();
    }(std::move(step), promise);
    return promise->future();
}

AppIconButton *libraryListHeaderButton(char32_t icon, QWidget *parent)
{
    auto *button = new AppIconButton(new AppIcon(icon), parent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

QString libraryFailureText(const std::exception &error)
{
    if (const auto *engineError = dynamic_cast<const quor::MessageError *>(&error))
        return engineError->toString();
    return QString::fromUtf8(error.what());
}

LibraryListPage::LibraryListPage(Options options, const Logger &log, QWidget *parent)
    : QWidget(parent)
    , m_log(log)
{
    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(buildHeader(options));
    columnLayout->addWidget(new AppSpacer(std::nullopt, listGap));

    auto *rows = new QWidget;
    m_rowLayout = new QVBoxLayout(rows);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    m_rowLayout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    rows->setAutoFillBackground(false);
    scroll->setWidget(rows);
    columnLayout->addWidget(scroll, 1);

    auto *panel = new FloatingContainer(column);
    panel->setPaneWidth(options.listWidth);

    auto *editorArea = new QWidget;
    m_editorLayout = new QVBoxLayout(editorArea);
    m_editorLayout->setContentsMargins(0, 0, 0, 0);
    m_placeholder = new QLabel(options.placeholder, editorArea);
    m_placeholder->setTextFormat(Qt::PlainText);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_editorLayout->addWidget(m_placeholder);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(editorArea, 1);
}

QWidget *LibraryListPage::buildHeader(const Options &options)
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new AppSpacer(headerGap));
    auto *title = new ElidedLabel(options.title);
    title->setFont(AppMaterial::themeData().textTheme.headlineSmall);
    row->addWidget(title, 1);
    m_createButton = libraryListHeaderButton(MaterialIcons::add, header);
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
    m_rowWidgets = std::move(widgets);
    m_rowActions = std::move(actions);
}

void LibraryListPage::setEntries(const QList<LibraryListEntry> &entries)
{
    m_entries = entries;
    // Rows are kept and refilled; only the difference in count is built or removed.
    while (m_rows.size() > m_entries.size())
        delete m_rows.takeLast().tile;
    setUpdatesEnabled(false);
    for (int i = 0; i < m_entries.size(); ++i) {
        if (i == m_rows.size())
            m_rows.append(createRow(i));
        fillRow(m_rows[i], m_entries[i]);
    }
    setUpdatesEnabled(true);
    updateSelection();
}

LibraryListPage::Row LibraryListPage::createRow(int index)
{
    Row row;
    row.tile = new AppListTile(QString());
    row.tile->setTappable(true);
    auto *trailing = new QWidget;
    auto *trailingLayout = new QHBoxLayout(trailing);
    trailingLayout->setContentsMargins(0, 0, 0, 0);
    trailingLayout->setSpacing(0);
    row.actions = new AppPulldownButton({}, trailing);
    trailingLayout->addWidget(row.actions);
    row.tile->setTrailing(trailing);
    connect(row.tile, &AppListTile::tapped, this, [this, index] {
        if (index < m_entries.size())
            emit rowTapped(m_entries[index].id);
    });
    m_rowLayout->insertWidget(index, row.tile);
    return row;
}

void LibraryListPage::fillRow(Row &row, const LibraryListEntry &entry)
{
    row.tile->setTitle(entry.name);
    delete row.widgets;
    row.widgets = nullptr;
    if (m_rowWidgets) {
        const QList<QWidget *> widgets = m_rowWidgets(entry);
        if (!widgets.isEmpty()) {
            row.widgets = new QWidget;
            auto *widgetLayout = new QHBoxLayout(row.widgets);
            widgetLayout->setContentsMargins(0, 0, 0, 0);
            widgetLayout->setSpacing(0);
            for (QWidget *widget : widgets)
                widgetLayout->addWidget(widget);
            static_cast<QHBoxLayout *>(row.actions->parentWidget()->layout())
                ->insertWidget(0, row.widgets);
        }
    }
    row.actions->setItems(m_rowActions ? m_rowActions(entry) : QList<AppPulldownButtonItem>());
}

QList<AppListTile *> LibraryListPage::rows() const
{
    QList<AppListTile *> tiles;
    for (const Row &row : m_rows)
        tiles.append(row.tile);
    return tiles;
}

AppListTile *LibraryListPage::row(const QString &id) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id == id)
            return m_rows[i].tile;
    }
    return nullptr;
}

AppPulldownButton *LibraryListPage::actionMenu(const QString &id) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id == id)
            return m_rows[i].actions;
    }
    return nullptr;
}

void LibraryListPage::setSelectedId(std::optional<QString> id)
{
    m_selectedId = std::move(id);
    updateSelection();
}

void LibraryListPage::updateSelection()
{
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i].tile->setSelected(m_selectedId == m_entries[i].id);
}

void LibraryListPage::setEditor(QWidget *editor)
{
    if (editor == m_editor)
        return;
    delete m_editor.data();
    m_editor = editor;
    m_placeholder->setVisible(!editor);
    if (editor)
        m_editorLayout->addWidget(editor);
}

QCoro::Task<bool> LibraryListPage::requestNavigation()
{
    return AppNavigation::requestNavigationFor(this);
}

void LibraryListPage::promptName(const NamePrompt &prompt,
                                 std::function<QCoro::Task<>(QString name)> step,
                                 const QString &what)
{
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
    const QPointer<LibraryListPage> self(this);
    AppAlertDialogOptions options;
    options.height = alert.height;
    options.primaryAction = AppAlertAction{
        alert.confirmLabel, alert.confirmStyle, [self, step = std::move(step), what] {
            // Logged here with the action; the alert stays open on the failure.
            return libraryListFutureOf([](QPointer<LibraryListPage> page,
                                          QCoro::Task<> task,
                                          QString action) -> QCoro::Task<> {
                try {
                    co_await std::move(task);
                } catch (const std::exception &e) {
                    if (page)
                        page->m_log.warning(action, LogError::fromException(e));
                    throw;
                }
            }(self, step(), what));
        }};
    // The answer is in what the action did; nothing waits for the result.
    showAppAlertDialog(this, createAlertText(alert.text), alert.title, options);
}

void LibraryListPage::showFailure(const QString &title, const QString &text)
{
    showAppAlertDialog(this, createAlertText(text), title);
}

void LibraryListPage::run(QCoro::Task<> task, const QString &what)
{
    runDetached(std::move(task), m_log, what);
}
