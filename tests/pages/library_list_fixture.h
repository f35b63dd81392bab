#pragma once

#include "app_services/app_navigation.h"
#include "pages/library/library_list_page.h"
#include "platform/file_write_error.h"
#include "platform/platform_services.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "support/page_window.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_icon_button.h"
#include "widgets/app_import_dialog.h"
#include "widgets/app_list_tile.h"
#include "widgets/app_pulldown_button.h"
#include "widgets/app_text_box.h"
#include "widgets/text_input_dialog.h"
#include "widgets/wrapped_text.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace test {

// The library holds exactly these entries of one kind (effects, effect mixes).
template<class T>
void storeExactly(const QList<T> &entries)
{
    for (const auto &item : await(T::list()))
        await(T::deleteById(item.id()));
    for (const T &entry : entries)
        await(entry.write());
}

// The names of the stored entries of one kind, sorted.
template<class T>
QStringList storedNames()
{
    QStringList names;
    for (const auto &item : await(T::list()))
        names.append(item.name());
    names.sort();
    return names;
}

// The system file dialogs as a test answers them: the open dialog gives `openAnswer`, the save
// dialog creates `saveAnswer` empty, as the real one does, and gives its path, or fails as the
// real one does when it cannot create it.
class ScriptedFileDialogs final : public FileDialogs
{
public:
    QFuture<QStringList> openFiles(const QStringList &extensions, bool allowMultiple) override
    {
        openedWith = extensions;
        openedMultiple = allowMultiple;
        return QtFuture::makeReadyFuture(openAnswer);
    }

    QFuture<std::optional<QString>> saveFile(const QString &suggestedName,
                                             const QString &extension,
                                             const QByteArray &content) override
    {
        suggested = suggestedName;
        savedAs = extension;
        ++saveCalls;
        if (saveAnswer) {
            QFile file(*saveAnswer);
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
                return QtFuture::makeExceptionalFuture<std::optional<QString>>(
                    std::make_exception_ptr(FileWriteError(*saveAnswer, file.errorString())));
            }
        }
        return QtFuture::makeReadyFuture(saveAnswer);
    }

    QStringList openAnswer;
    std::optional<QStringList> openedWith;
    bool openedMultiple = false;
    std::optional<QString> saveAnswer;
    std::optional<QString> suggested;
    std::optional<QString> savedAs;
    int saveCalls = 0;
};

// A library list on a shown page window against the stand-in engine, with scripted file
// dialogs and a navigation guard the test answers.
class LibraryListTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        auto dialogs = std::make_unique<ScriptedFileDialogs>();
        fileDialogs = dialogs.get();
        m_previousDialogs = PlatformServices::setFileDialogs(std::move(dialogs));
    }

    void TearDown() override
    {
        window.reset();
        PlatformServices::setFileDialogs(std::move(m_previousDialogs));
    }

    void showPage(QWidget *widget, LibraryListPage *listPage, qsizetype expectedRows)
    {
        page = listPage;
        window = std::make_unique<PageWindow>(widget);
        waitForRows(expectedRows);
    }

    void waitForRows(qsizetype count) const
    {
        waitUntil([&] { return page->entries().size() == count; });
        deliverPostedEvents();
    }

    QStringList rowNames() const
    {
        QStringList names;
        for (const LibraryListEntry &entry : page->entries())
            names.append(entry.name);
        return names;
    }

    QStringList rowIds() const
    {
        QStringList ids;
        for (const LibraryListEntry &entry : page->entries())
            ids.append(entry.id);
        return ids;
    }

    // The entry of the highlighted row in view.
    std::optional<QString> highlightedId() const
    {
        for (const LibraryListEntry &entry : page->entries()) {
            const AppListTile *row = page->row(entry.id);
            if (row && row->isSelected())
                return entry.id;
        }
        return std::nullopt;
    }

    // A guard like an editor's with unsaved changes, answering `guardAnswer`.
    void installGuard()
    {
        window->navigation()->setNavigationGuard(window->window(),
                                                 [this]() -> QCoro::Task<std::optional<bool>> {
                                                     ++guardQuestions;
                                                     co_return guardAnswer;
                                                 });
    }

    void clickRow(const QString &id) const
    {
        AppListTile *row = page->row(id);
        ASSERT_NE(row, nullptr);
        PageWindow::waitUntilClickable({row});
        PageWindow::click(row);
    }

    // Opens the row's action menu and chooses the entry with this label.
    void chooseAction(const QString &id, const QString &label) const
    {
        PageWindow::choose(page->actionMenu(id), label);
    }

    QStringList actionLabels(const QString &id) const
    {
        QStringList labels;
        for (const AppPulldownButtonItem &item : page->actionMenu(id)->items())
            labels.append(item.label);
        return labels;
    }

    // Types the name into the open name prompt, whose confirming button stays disabled while
    // the field is empty, and confirms.
    void enterName(const QString &name, const QString &submitLabel) const
    {
        auto *prompt = window->waitForDialog()->findChild<TextInputDialog *>();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->submitButton()->text(), submitLabel);
        EXPECT_FALSE(prompt->submitButton()->isEnabled());
        QTest::keyClicks(prompt->textBox()->editor(), name);
        ASSERT_TRUE(prompt->submitButton()->isEnabled());
        PageWindow::click(prompt->submitButton());
        window->waitForNoDialog();
    }

    // The texts the open dialog shows, joined by "|".
    QString visibleDialogText() const
    {
        QStringList texts;
        for (QWidget *widget : window->waitForDialog()->findChildren<QWidget *>()) {
            if (!widget->isVisible())
                continue;
            if (auto *label = qobject_cast<QLabel *>(widget))
                texts.append(label->text());
            else if (auto *wrapped = qobject_cast<WrappedText *>(widget))
                texts.append(wrapped->text());
        }
        return texts.join(u'|');
    }

    // Starts an import of these files, which the open dialog offers for this one extension.
    void import(const QStringList &paths, const QString &extension)
    {
        fileDialogs->openAnswer = paths;
        PageWindow::waitUntilClickable({page->importButton()});
        PageWindow::click(page->importButton());
        waitUntil([&] { return fileDialogs->openedWith.has_value(); });
        EXPECT_EQ(fileDialogs->openedWith, QStringList{extension});
        EXPECT_TRUE(fileDialogs->openedMultiple);
    }

    AppImportDialog *importDialog() const
    {
        return window->waitForDialog()->findChild<AppImportDialog *>();
    }

    void waitForImportState(ImportDialogState state) const
    {
        waitUntil([&] { return importDialog()->state() == state; });
        deliverPostedEvents();
    }

    ScriptedFileDialogs *fileDialogs = nullptr;
    std::unique_ptr<PageWindow> window;
    LibraryListPage *page = nullptr;
    std::optional<bool> guardAnswer = true;
    int guardQuestions = 0;

private:
    std::unique_ptr<FileDialogs> m_previousDialogs;
};

} // namespace test
