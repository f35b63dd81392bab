#pragma once

#include "core/owner_callback.h"
#include "quor/api/effect_mix.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class AppButton;
class AppListTile;
class QVBoxLayout;

// Gives a fixture that has no effect mix in the scene its first one: a blank mix at once, or a
// copy of a library mix chosen from the list, so that later edits never touch the library
// entry. The library is read once, when the setup is made.
class EffectMixSetup final : public QWidget
{
    Q_OBJECT

public:
    using OnEffectMix = OwnerCallback<void(const EffectMix &)>;

    static constexpr int innerMargin = 20;
    static constexpr int topGap = 60;
    static constexpr int gap = 8;

    explicit EffectMixSetup(OnEffectMix onEffectMix, QWidget *parent = nullptr);

    const QList<EffectMixItem> &effectMixes() const { return m_effectMixes; }
    std::optional<qsizetype> selectedIndex() const { return m_selectedIndex; }
    const QList<AppListTile *> &rows() const { return m_rows; }
    AppButton *blankButton() const { return m_blankButton; }
    AppButton *loadButton() const { return m_loadButton; }

private:
    QCoro::Task<> readEffectMixes();
    void select(qsizetype index);
    void setBlankEffectMix();
    QCoro::Task<> setEffectMix(QString id);

    OnEffectMix m_onEffectMix;
    QList<EffectMixItem> m_effectMixes;
    std::optional<qsizetype> m_selectedIndex;
    QList<AppListTile *> m_rows;
    QVBoxLayout *m_list;
    AppButton *m_blankButton;
    AppButton *m_loadButton;
};
