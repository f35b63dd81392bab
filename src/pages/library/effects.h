#pragma once

#include "pages/library/library_list.h"
#include "quor/api/effect.h"
#include "quor/api/effect_color.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class LibraryListPage;

// The Library's effects: every stored effect sorted by name, the editor of the selected one,
// and "Update Embedded" to push an effect's stored version into the mixes and scenes that
// embed it. Effects travel in "kveffect" files.
class Effects final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int listWidth = 200;

    explicit Effects(QWidget *parent = nullptr);
    ~Effects() override;

    LibraryListPage *page() const { return m_page; }
    LibraryList<Effect, EffectItem> &list() const { return *m_list; }

private:
    void show(const std::optional<Effect> &effect);
    QList<AppPulldownButtonItem> updateEmbeddedAction(const LibraryListEntry &entry);
    QCoro::Task<> updateEmbeddedInstances(QString id);

    // A new default scheme, never stored: the editor previews and documents with it.
    EffectColorScheme m_defaultColorScheme;
    LibraryListPage *m_page = nullptr;
    std::unique_ptr<LibraryList<Effect, EffectItem>> m_list;
};
