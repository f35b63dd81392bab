#pragma once

#include "pages/library/library_list.h"
#include "quor/api/effect_color.h"
#include "quor/api/effect_mix.h"

#include <QWidget>

#include <memory>
#include <optional>

class LibraryListPage;

// The Library's effect mixes: every stored mix sorted by name and the editor of the selected
// one. Mixes travel in "kvmix" files.
class EffectMixes final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int listWidth = 200;

    explicit EffectMixes(QWidget *parent = nullptr);
    ~EffectMixes() override;

    LibraryListPage *page() const { return m_page; }
    LibraryList<EffectMix, EffectMixItem> &list() const { return *m_list; }

private:
    void show(const std::optional<EffectMix> &mix);

    // A new default scheme, never stored: the editor previews the mix in it.
    EffectColorScheme m_defaultColorScheme;
    LibraryListPage *m_page = nullptr;
    std::unique_ptr<LibraryList<EffectMix, EffectMixItem>> m_list;
};
