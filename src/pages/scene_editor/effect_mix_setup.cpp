/*
 * Offers either a blank effect mix or one taken from the library, and hands the result to the
 * owner's callback. The constructor starts reading the library's list in the background. When it
 * arrives, a tile is added for each mix; a tap selects that mix and enables Load. Load reads the
 * full mix by id and passes on a duplicate. Both coroutines check a QPointer after each await, so
 * an answer that arrives after the setup has been deleted is dropped.
 */
#include "pages/scene_editor/effect_mix_setup.h"

#include "app_services/onboarding_targets.h"
#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "widgets/app_button.h"
#include "widgets/app_label.h"
#include "widgets/app_list_tile.h"
#include "widgets/transparent_scroll_area.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const Logger &effectMixSetupLog()
{
    return Logger::get(QStringLiteral("kelvora.effect_mix_setup"));
}

} // namespace

EffectMixSetup::EffectMixSetup(OnEffectMix onEffectMix, QWidget *parent)
    : QWidget(parent)
    , m_onEffectMix(std::move(onEffectMix))
{
    const ScrollingColumn list = transparentScrollingColumn();
    m_list = list.rows;
    // English in every language.
    m_blankButton = new AppButton(QStringLiteral("Blank effect mix"), AppButtonStyle::primary);
    m_loadButton = new AppButton(AppLocalizations::of(this).load(), AppButtonStyle::primary);
    // Load stays disabled until a row is tapped, and select is the only place that enables it.
    m_loadButton->setEnabled(false);
    // What the tutorial's step for a first mix asks the user to press.
    OnboardingTargets::instance().mark(m_blankButton, OnboardingStep::effectMix);
    OnboardingTargets::instance().mark(m_loadButton, OnboardingStep::effectMix);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(innerMargin, innerMargin, innerMargin, innerMargin);
    column->setSpacing(0);
    column->addSpacing(topGap);
    column->addWidget(new AppLabel(QStringLiteral("Start with a")));
    column->addSpacing(gap);
    column->addWidget(m_blankButton, 0, Qt::AlignLeft);
    column->addSpacing(gap);
    column->addWidget(new AppLabel(QStringLiteral("or select one from the library:")));
    column->addSpacing(gap);
    column->addWidget(list.area, 1);
    column->addSpacing(gap);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_loadButton);
    column->addLayout(buttons);

    connect(m_blankButton, &AppButton::clicked, this, &EffectMixSetup::setBlankEffectMix);
    connect(m_loadButton, &AppButton::clicked, this, [this] {
        // Nothing happens while no row has been selected.
        if (!m_selectedIndex)
            return;
        const QString id = m_effectMixes.at(*m_selectedIndex).id();
        // The id is read before the task starts, and a failed read is reported to the setup's log
        // with that id in the message.
        runDetached(setEffectMix(id),
                    effectMixSetupLog(),
                    QStringLiteral("The effect mix %1 could not be loaded").arg(id));
    });
    // m_list is already set above, so the rows this read adds have a column to go into.
    runDetached(readEffectMixes(),
                effectMixSetupLog(),
                QStringLiteral("Reading the library's effect mixes failed"));
}

QCoro::Task<> EffectMixSetup::readEffectMixes()
{
    const QPointer<EffectMixSetup> self(this);
    QList<EffectMixItem> items = co_await resultOf(EffectMix::list());
    // The widget may have been deleted while the list was being read; the early return keeps the
    // coroutine from touching freed members.
    if (!self)
        co_return;
    // Rows are appended without clearing old ones, which holds up because the read runs only once,
    // from the constructor.
    m_effectMixes = std::move(items);
    for (qsizetype index = 0; index < m_effectMixes.size(); ++index) {
        auto *row = new AppListTile(m_effectMixes.at(index).name());
        row->setTappable(true);
        connect(row, &AppListTile::tapped, this, [this, index] { select(index); });
        OnboardingTargets::instance().mark(row, OnboardingStep::effectMix);
        // Inserting at count() - 1 keeps the column's last item after every row.
        m_list->insertWidget(m_list->count() - 1, row);
        m_rows.append(row);
    }
}

void EffectMixSetup::select(qsizetype index)
{
    // Only the tapped row shows as selected; every other row is cleared.
    m_selectedIndex = index;
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        m_rows.at(row)->setSelected(row == index);
    m_loadButton->setEnabled(true);
}

void EffectMixSetup::setBlankEffectMix()
{
    // A blank mix goes straight to the owner, with no library read.
    m_onEffectMix(EffectMix::create());
}

QCoro::Task<> EffectMixSetup::setEffectMix(QString id)
{
    const QPointer<EffectMixSetup> self(this);
    const EffectMix stored = co_await resultOf(EffectMix::read(id));
    if (!self)
        co_return;
    // The owner gets a duplicate rather than the stored mix itself.
    m_onEffectMix(stored.duplicate());
}
