#pragma once

#include "core/failure_text.h"
#include "core/future_of_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "data/derive_filename.h"
#include "l10n/app_localizations.h"
#include "pages/editing/editor_session.h"
#include "pages/library/export_failure_text.h"
#include "pages/library/library_list_page.h"
#include "platform/platform_services.h"
#include "widgets/app_import_dialog.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>

// What every library list does with its stored items of type T, listed as Item (which has id()
// and name()): re-reads the whole list after each change, selects through the navigation guard
// and hands the editor the item as stored, creates, renames, duplicates and deletes through the
// name prompts and the delete alert, and, for items kept in files, exports and imports them. A list
// states only where it differs in its Config. The list lives as long as its page; every step stops
// when the page has gone.
template<class T, class Item>
class LibraryList final
{
public:
    struct Texts
    {
        NamePrompt create;
        NamePrompt rename;
        NamePrompt duplicate;
        QString deleteQuestion;
    };

    struct Config
    {
        std::function<QFuture<QList<Item>>()> list;
        // Sorted by name, ties by id, in code-unit order; else in the engine's order.
        bool sortedByName = true;
        // The stored item with this id. A list of whole items has none: it reads the list again.
        std::function<QFuture<T>(const QString &id)> read{};
        std::function<QFuture<void>(const QString &id)> remove;
        // The copy a duplicate stores; by default everything but the id and name is kept.
        std::function<T(const T &item, const QString &id, const QString &name)> duplicate{};
        // The extension of the files of items kept in files.
        QString fileExtension{};
        Texts texts;
        // Names the item in the log: "effect".
        QString noun;
        // Hands the editor the selected item, as read or renamed; none takes the editor away.
        std::function<void(const std::optional<T> &item)> show;
        // Widgets a row shows before its action menu.
        std::function<QList<QWidget *>(const Item &item)> rowWidgets{};
        // Actions after Delete in each row's menu.
        std::function<QList<AppPulldownButtonItem>(const LibraryListEntry &entry)> extraActions{};
    };

    // The engine lists whole items, not entries that name them.
    static constexpr bool listsWholeItems = std::is_same_v<T, Item>;

    // Items that the engine writes to and reads from files can be exported and imported.
    static constexpr bool keptInFiles = requires(const T &item)
    {
        T::readFromFile(QString());
        item.writeToFile(QString());
    };

    LibraryList(LibraryListPage *page, Config config)
        : m_page(page)
        , m_config(std::move(config))
    {
        m_page->setRowBuilders(rowWidgetsBuilder(),
                               [this](const LibraryListEntry &entry) { return actions(entry); });
        QObject::connect(m_page, &LibraryListPage::createRequested, m_page, [this] {
            m_page->promptName(
                m_config.texts.create,
                [this](QString name) { return create(std::move(name)); },
                failed("create"));
        });
        if constexpr (keptInFiles) {
            QObject::connect(
                m_page, &LibraryListPage::importRequested, m_page, [this] { import(); });
        }
        QObject::connect(m_page, &LibraryListPage::rowTapped, m_page, [this](const QString &id) {
            m_page->run(select(id), failed("select"));
        });
        m_page->run(refresh(), listFailed());
    }

    LibraryListPage *page() const { return m_page; }
    // The stored items as last read, in the list's order.
    const QList<Item> &items() const { return m_items; }
    // The item the editor was last handed, or reported as edited.
    const std::optional<T> &selected() const { return m_selected; }

    // The editor's edited copy becomes the selected item; the editor holds it already.
    void editorChanged(const T &item)
    {
        m_page->setSelectedId(item.id());
        m_selected = item;
    }

    QCoro::Task<> refresh()
    {
        const QPointer<LibraryListPage> page = m_page;
        QList<Item> items = co_await resultOf(m_config.list());
        if (!page)
            co_return;
        if (m_config.sortedByName)
            std::stable_sort(items.begin(), items.end(), &LibraryList::sortsBefore);
        m_items = std::move(items);
        QList<LibraryListEntry> entries;
        entries.reserve(m_items.size());
        for (const Item &item : std::as_const(m_items))
            entries.append({item.id(), item.name()});
        m_page->setEntries(entries);
    }

    // Asks the guard first; the row highlights before the item has been read.
    QCoro::Task<> select(QString id)
    {
        const QPointer<LibraryListPage> page = m_page;
        const bool leave = co_await m_page->requestNavigation();
        if (!page || !leave)
            co_return;
        m_page->setSelectedId(id);
        const std::optional<T> item = co_await readStored(id);
        // Another row was selected, or this one deleted, while it was read.
        if (!page || !item || m_page->selectedId() != id)
            co_return;
        showSelected(*item);
    }

    QCoro::Task<> create(QString name)
    {
        const QPointer<LibraryListPage> page = m_page;
        const T item = T::create().copyWith({.name = name});
        co_await resultOf(item.write());
        if (!page)
            co_return;
        co_await refresh();
        if (page)
            m_page->run(select(item.id()), failed("select"));
    }

    QCoro::Task<> rename(QString id, QString name)
    {
        const QPointer<LibraryListPage> page = m_page;
        const std::optional<T> stored = co_await readStored(id);
        if (!stored)
            co_return;
        const T renamed = stored->copyWith({.name = name});
        co_await resultOf(renamed.write());
        if (!page)
            co_return;
        co_await refresh();
        // The editor takes only the new name, so its unsaved edits stay.
        if (page && m_page->selectedId() == id) {
            m_selected = renamed;
            m_config.show(renamed);
        }
    }

    QCoro::Task<> duplicate(QString id, QString name)
    {
        const QPointer<LibraryListPage> page = m_page;
        const std::optional<T> stored = co_await readStored(id);
        if (!stored)
            co_return;
        const QString newId = freshId();
        const T copy = m_config.duplicate ? m_config.duplicate(*stored, newId, name)
                                          : stored->copyWith({.id = newId, .name = name});
        co_await resultOf(copy.write());
        if (page)
            m_page->run(refresh(), listFailed());
    }

    // Deleting the selected item takes its editor away; any other selection stays as it is.
    QCoro::Task<> remove(QString id)
    {
        const QPointer<LibraryListPage> page = m_page;
        co_await resultOf(m_config.remove(id));
        if (!page)
            co_return;
        if (m_page->selectedId() == id) {
            m_page->setSelectedId(std::nullopt);
            m_selected.reset();
            m_config.show(std::nullopt);
        }
        co_await refresh();
    }

    // The dialog creates the chosen file empty; a write that fails removes it again. Whatever
    // fails, the dialog or the write, the user is told why: no failed export passes for done.
    QCoro::Task<> exportItem(QString id, QString name)
    {
        const QPointer<LibraryListPage> page = m_page;
        const Logger &log = m_page->log();
        const QString noun = m_config.noun;
        std::optional<QString> path;
        std::optional<QString> failure;
        try {
            path = co_await resultOf(PlatformServices::fileDialogs().saveFile(
                deriveFilename(name), m_config.fileExtension, QByteArray()));
            if (path && !page)
                QFile::remove(*path);
            if (!path || !page)
                co_return;
            const std::optional<T> stored = co_await readStored(id);
            if (stored)
                co_await resultOf(stored->writeToFile(*path));
        } catch (const std::exception &e) {
            if (path)
                QFile::remove(*path);
            log.warning(path ? QStringLiteral("Could not export the %1 to %2").arg(noun, *path)
                             : QStringLiteral("Could not export the %1").arg(noun),
                        LogError::fromException(e));
            failure = exportFailureText(e, AppLocalizations::of(page));
        }
        if (failure && page)
            page->showFailure(AppLocalizations::of(page).exportFailed(), *failure);
    }

    void import()
    {
        const QPointer<LibraryListPage> page = m_page;
        const QString extension = m_config.fileExtension;
        const Logger *log = &m_page->log();
        showAppImportDialog(
            m_page,
            [log, list = m_config.list, read = m_config.read](const QString &path) {
                return futureOf(importFile(path, list, read, log));
            },
            [this, page] {
                if (page)
                    page->run(refresh(), listFailed());
            },
            [extension] { return futureOf(chooseFiles({extension})); });
    }

private:
    // The item as stored now, or none once the page has gone. The editor's unsaved-changes
    // question may have stored the item just before, so a list of whole items is read again
    // rather than trusted.
    QCoro::Task<std::optional<T>> readStored(QString id)
    {
        const QPointer<LibraryListPage> page = m_page;
        if constexpr (listsWholeItems) {
            co_await refresh();
            if (!page)
                co_return std::nullopt;
            for (const T &item : std::as_const(m_items)) {
                if (item.id() == id)
                    co_return item;
            }
            throw std::runtime_error("No stored " + m_config.noun.toStdString() + " has the id "
                                     + id.toStdString());
        } else {
            const T item = co_await resultOf(m_config.read(id));
            if (!page)
                co_return std::nullopt;
            co_return item;
        }
    }

    // A selection shows the item as stored, also in an editor that already shows it: after
    // "Don't Save" no unsaved edit may stay behind.
    void showSelected(const T &item)
    {
        EditorSession<T> *session = EditorSession<T>::of(m_page->editor());
        m_selected = item;
        m_config.show(item);
        if (session)
            session->reload(item);
    }

    QList<AppPulldownButtonItem> actions(const LibraryListEntry &entry)
    {
        const AppLocalizations &texts = AppLocalizations::of(m_page);
        const QString id = entry.id;
        QList<AppPulldownButtonItem> items{
            {texts.rename(),
             [this, id] {
                 m_page->promptName(
                     m_config.texts.rename,
                     [this, id](QString name) { return rename(id, std::move(name)); },
                     failed("rename"));
             }},
            {texts.duplicate(),
             [this, id] {
                 m_page->promptName(
                     m_config.texts.duplicate,
                     [this, id](QString name) { return duplicate(id, std::move(name)); },
                     failed("duplicate"));
             }},
            {texts.deleteLabel(),
             [this, id] {
                 const AppLocalizations &texts = AppLocalizations::of(m_page);
                 m_page->confirm(
                     {.title = texts.deleteLabel(),
                      .confirmLabel = texts.deleteLabel(),
                      .confirmStyle = AppButtonStyle::destructive,
                      .text = m_config.texts.deleteQuestion},
                     [this, id] { return remove(id); },
                     failed("delete"));
             }},
        };
        if (m_config.extraActions)
            items += m_config.extraActions(entry);
        if constexpr (keptInFiles) {
            items.append({texts.exportLabel(), [this, id, name = entry.name] {
                              m_page->run(exportItem(id, name), failed("export"));
                          }});
        }
        return items;
    }

    LibraryListPage::RowWidgets rowWidgetsBuilder()
    {
        if (!m_config.rowWidgets)
            return {};
        return [this](const LibraryListEntry &entry) {
            for (const Item &item : std::as_const(m_items)) {
                if (item.id() == entry.id)
                    return m_config.rowWidgets(item);
            }
            return QList<QWidget *>();
        };
    }

    QString listFailed() const
    {
        return QStringLiteral("Could not list every %1").arg(m_config.noun);
    }

    QString failed(const char *action) const
    {
        return QStringLiteral("Could not %1 the %2").arg(QLatin1StringView(action), m_config.noun);
    }

    static bool sortsBefore(const Item &a, const Item &b)
    {
        const auto codeUnitLess = [](const QString &x, const QString &y) {
            return std::lexicographical_compare(
                x.utf16(), x.utf16() + x.size(), y.utf16(), y.utf16() + y.size());
        };
        if (a.name() != b.name())
            return codeUnitLess(a.name(), b.name());
        return codeUnitLess(a.id(), b.id());
    }

    static QCoro::Task<std::optional<QStringList>> chooseFiles(QStringList extensions)
    {
        co_return co_await resultOf(PlatformServices::fileDialogs().openFiles(extensions, true));
    }

    // An id that no stored item has, as the engine makes them for new items.
    static QString freshId() { return T::create().id(); }

    // The stored item with this id, if one has it.
    static QCoro::Task<std::optional<T>>
    storedWithId(QString id, decltype(Config::list) list, decltype(Config::read) read)
    {
        const QList<Item> items = co_await resultOf(list());
        const bool taken = std::any_of(
            items.begin(), items.end(), [&](const Item &item) { return item.id() == id; });
        if (!taken)
            co_return std::nullopt;
        co_return co_await resultOf(read(id));
    }

    // Stores the file's item under the id it carries, unless an item is stored under that id
    // already: that one is never replaced. The same item is not written again; a different one
    // (edited since the export, say) stays, and the file's item is stored beside it under a fresh
    // id. A failure is the file's error text.
    static QCoro::Task<std::optional<QString>> importFile(QString path,
                                                          decltype(Config::list) list,
                                                          decltype(Config::read) read,
                                                          const Logger *log)
    {
        try {
            const T item = co_await resultOf(T::readFromFile(path));
            const std::optional<T> stored = co_await storedWithId(item.id(), list, read);
            if (stored != item) {
                const T imported = stored ? item.copyWith({.id = freshId()}) : item;
                co_await resultOf(imported.write());
            }
        } catch (const std::exception &e) {
            log->warning(QStringLiteral("Could not import %1").arg(path),
                         LogError::fromException(e));
            co_return failureText(e);
        }
        co_return std::nullopt;
    }

    LibraryListPage *m_page;
    Config m_config;
    QList<Item> m_items;
    std::optional<T> m_selected;
};
