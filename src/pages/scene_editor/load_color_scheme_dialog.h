#pragma once

#include "core/owner_callback.h"
#include "quor/api/effect_color.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class AppButton;
class PickList;

// Lists the library's colour schemes and hands the chosen one to the caller. The library is
// read once when the dialog opens; an answer that arrives after it has closed is dropped.
class LoadColorSchemeDialog final : public QWidget
{
    Q_OBJECT

public:
    using OnLoad = OwnerCallback<void(const EffectColorScheme &)>;

    static constexpr int dialogWidth = 400;

    explicit LoadColorSchemeDialog(OnLoad onLoad, QWidget *parent = nullptr);

    PickList *list() const { return m_list; }
    std::optional<qsizetype> selectedIndex() const { return m_selectedIndex; }
    AppButton *loadButton() const { return m_loadButton; }
    AppButton *cancelButton() const { return m_cancelButton; }

private:
    QCoro::Task<> readColorSchemes();
    void select(qsizetype index);
    void load();
    void close();

    OnLoad m_onLoad;
    QList<EffectColorScheme> m_colorSchemes;
    std::optional<qsizetype> m_selectedIndex;
    PickList *m_list;
    AppButton *m_loadButton;
    AppButton *m_cancelButton;
};

// Opens a LoadColorSchemeDialog 400 wide and `height` high and returns at once; the choice
// reaches the caller only through onLoad.
void showLoadColorSchemeDialog(QWidget *context,
                               LoadColorSchemeDialog::OnLoad onLoad,
                               double height);
