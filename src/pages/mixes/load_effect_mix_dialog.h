#pragma once

#include "core/owner_callback.h"
#include "quor/api/effect_mix.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class AppButton;
class AppListTile;
class PickList;

// Lets the user pick one stored effect mix, and with onLoadBlank a first entry "Blank Effect
// Mix", to load in place of the mix being edited. A tap selects a row; Load hands the choice to
// onLoad (or onLoadBlank) and closes the dialog; Cancel and a click outside close it without a
// call. The library's list is read once when the dialog opens, and dropped if it arrives after
// the dialog has closed.
class LoadEffectMixDialog final : public QWidget
{
    Q_OBJECT

public:
    using OnLoad = OwnerCallback<void(const EffectMixItem &)>;
    using OnLoadBlank = OwnerCallback<void()>;

    static constexpr int dialogWidth = 400;

    // Without onLoadBlank there is no blank entry.
    explicit LoadEffectMixDialog(OnLoad onLoad,
                                 OnLoadBlank onLoadBlank = {},
                                 QWidget *parent = nullptr);

    const QList<EffectMixItem> &effectMixItems() const { return m_effectMixItems; }
    // The index of the selected mix; none for the blank entry or when nothing is selected.
    std::optional<qsizetype> selection() const { return m_selection; }
    // The rows in order, the blank entry first when there is one.
    const QList<AppListTile *> &rows() const;
    AppButton *loadButton() const { return m_loadButton; }
    AppButton *cancelButton() const { return m_cancelButton; }

private:
    bool hasBlankOption() const { return m_hasBlankOption; }
    QCoro::Task<> readEffectMixes();
    void buildEffectMixList();
    void select(std::optional<qsizetype> selection);
    void tapRow(qsizetype row);
    // The row shown as chosen: with the blank entry, none is its row.
    std::optional<qsizetype> chosenRow() const;
    void load();
    void close();

    OnLoad m_onLoad;
    OnLoadBlank m_onLoadBlank;
    bool m_hasBlankOption;
    QList<EffectMixItem> m_effectMixItems;
    std::optional<qsizetype> m_selection;
    PickList *m_list;
    AppButton *m_loadButton;
    AppButton *m_cancelButton;
};

// Opens a LoadEffectMixDialog 400 wide and `height` high over the window of `context` and
// returns at once; the choice reaches the caller only through onLoad or onLoadBlank, at most one
// of them, once.
void showLoadEffectMixDialog(QWidget *context,
                             LoadEffectMixDialog::OnLoad onLoad,
                             double height,
                             LoadEffectMixDialog::OnLoadBlank onLoadBlank = {});
