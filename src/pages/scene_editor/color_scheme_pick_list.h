#pragma once

#include "quor/api/effect_color.h"

#include <QList>
#include <QWidget>

#include <optional>

class AppListTile;
class QVBoxLayout;

// A scrolling list of colour schemes, one row per scheme with its preview in front of its name.
// Taps are reported; the owner decides which row shows as chosen.
class ColorSchemePickList final : public QWidget
{
    Q_OBJECT

public:
    explicit ColorSchemePickList(QWidget *parent = nullptr);

    const QList<EffectColorScheme> &colorSchemes() const { return m_colorSchemes; }
    void setColorSchemes(QList<EffectColorScheme> colorSchemes);
    void setChosenIndex(std::optional<qsizetype> index);
    // Whether the rows take taps.
    void setTappable(bool tappable);
    const QList<AppListTile *> &rows() const { return m_rows; }

signals:
    void tapped(qsizetype index);

private:
    QList<EffectColorScheme> m_colorSchemes;
    std::optional<qsizetype> m_chosenIndex;
    bool m_tappable = true;
    QList<AppListTile *> m_rows;
    QVBoxLayout *m_column;
};
