/*
 * Builds the Library page for effect mixes, sorted by name and importable as kvmix files. Unlike
 * colour schemes, mixes are listed as lightweight items, each read on its own through
 * EffectMix::read and deleted by id. A duplicate is made in memory from the original's layers. The
 * selected mix is shown in an EffectMixEditor that reports each edit back to the list, and every
 * editor this page opens gets the one default colour scheme created with the page.
 */
#include "pages/library/effect_mixes.h"

#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "pages/mixes/effect_mix_editor.h"

#include <QHBoxLayout>

namespace {

const Logger &effectMixesLog()
{
    return Logger::get(QStringLiteral("kelvora.effect_mixes"));
}

} // namespace

EffectMixes::EffectMixes(QWidget *parent)
    : QWidget(parent)
    , m_defaultColorScheme(EffectColorScheme::create())
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_page = new LibraryListPage({.title = texts.effectMix(2),
                                  .listWidth = listWidth,
                                  .placeholder = QStringLiteral("Select an effect mix to edit"),
                                  .importable = true},
                                 effectMixesLog(),
                                 this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    const QString placeholder = texts.enterANewEffectMixName();
    using Mixes = LibraryList<EffectMix, EffectMixItem>;
    m_list = std::make_unique<Mixes>(
        m_page,
        Mixes::Config{
            .list = &EffectMix::list,
            .sortedByName = true,
            .read = &EffectMix::read,
            .remove = &EffectMix::deleteById,
            // A copy belongs to the library, whichever scene or fixture the original served.
            .duplicate =
                [](const EffectMix &mix, const QString &id, const QString &name) {
                    // Only the layers carry over; the id and name are the ones the list supplies
                    // for the copy.
                    return EffectMix(id, name, mix.layers(), std::nullopt, std::nullopt);
                },
            .fileExtension = QStringLiteral("kvmix"),
            .texts = {.create = {texts.createEffectMix(), texts.create(), placeholder},
                      .rename = {texts.rename(), texts.rename(), placeholder},
                      .duplicate = {texts.saveAs(), texts.save(), placeholder},
                      .deleteQuestion = texts.areYouSureYouWantToDeleteThisEffectMix()},
            .noun = QStringLiteral("effect mix"),
            .show = [this](const std::optional<EffectMix> &mix) { show(mix); },
        });
}

EffectMixes::~EffectMixes() = default;

void EffectMixes::show(const std::optional<EffectMix> &mix)
{
    if (!mix) {
        m_page->setEditor(nullptr);
    } else if (auto *editor = qobject_cast<EffectMixEditor *>(m_page->editor())) {
        editor->setEffectMix(*mix);
    } else {
        m_page->setEditor(
            new EffectMixEditor(m_defaultColorScheme, *mix, [this](const EffectMix &edited) {
                // Each edit goes to the list through editorChanged, instead of a full re-read
                // after a save as on the colour scheme page.
                m_list->editorChanged(edited);
            }));
    }
}
