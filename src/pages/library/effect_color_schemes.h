#pragma once

#include "pages/library/library_list.h"
#include "quor/api/effect_color.h"

#include <QWidget>

#include <memory>
#include <optional>

class LibraryListPage;

// The Library's colour schemes, in the engine's order, each row with a preview of its colours,
// and the editor of the selected scheme. Schemes are listed whole, so a selection reads the
// list again and takes the scheme from it.
class EffectColorSchemes final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int listWidth = 300;

    explicit EffectColorSchemes(QWidget *parent = nullptr);
    ~EffectColorSchemes() override;

    LibraryListPage *page() const { return m_page; }
    LibraryList<EffectColorScheme, EffectColorScheme> &list() const { return *m_list; }

private:
    void show(const std::optional<EffectColorScheme> &scheme);
    // The scheme as last read.
    std::optional<EffectColorScheme> find(const QString &id) const;

    LibraryListPage *m_page = nullptr;
    std::unique_ptr<LibraryList<EffectColorScheme, EffectColorScheme>> m_list;
};
