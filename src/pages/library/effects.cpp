/*
 * Shows the effects tab: a LibraryListPage driven by a LibraryList configured for Effect, which
 * lists, reads, deletes and files the effects and calls show with the selected one. show keeps a
 * single EffectEditor across selections and feeds its edits back to the list. Each row's menu also
 * gets Update Embedded, which asks for confirmation, reads the stored effect, pushes it into the
 * copies that embed it and lists the effects again.
 */
#include "pages/library/effects.h"

#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "pages/library/effect_editor.h"

#include <QHBoxLayout>

namespace {

const Logger &effectsLog()
{
    return Logger::get(QStringLiteral("kelvora.effects"));
}

} // namespace

Effects::Effects(QWidget *parent)
    : QWidget(parent)
    , m_defaultColorScheme(EffectColorScheme::create())
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_page = new LibraryListPage({.title = texts.effect(2),
                                  .listWidth = listWidth,
                                  .placeholder = QStringLiteral("Select an effect to edit"),
                                  .importable = true},
                                 effectsLog(),
                                 this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    // The rename prompt uses the same text for its title and its confirm button.
    const NamePrompt rename{texts.rename(), texts.rename(), texts.enterANewEffectName()};
    m_list = std::make_unique<LibraryList<Effect, EffectItem>>(
        m_page,
        LibraryList<Effect, EffectItem>::Config{
            .list = &Effect::list,
            .sortedByName = true,
            .read = &Effect::read,
            .remove = &Effect::deleteById,
            .fileExtension = QStringLiteral("kveffect"),
            .texts = {.create = {texts.createEffect(), texts.create(), texts.enterANewEffectName()},
                      .rename = rename,
                      .duplicate = {texts.saveAs(), texts.save(), texts.enterANewEffectName()},
                      .deleteQuestion = texts.areYouSureYouWantToDeleteThisEffect()},
            .noun = QStringLiteral("effect"),
            .show = [this](const std::optional<Effect> &effect) { show(effect); },
            .extraActions
            = [this](const LibraryListEntry &entry) { return updateEmbeddedAction(entry); },
        });
}

Effects::~Effects() = default;

void Effects::show(const std::optional<Effect> &effect)
{
    // No effect removes the editor; an open EffectEditor takes the new effect in place; otherwise
    // a new editor is made whose edits go to editorChanged, so the list's selection follows the
    // working copy.
    if (!effect) {
        m_page->setEditor(nullptr);
    } else if (auto *editor = qobject_cast<EffectEditor *>(m_page->editor())) {
        editor->setEffect(*effect);
    } else {
        m_page->setEditor(
            new EffectEditor(m_defaultColorScheme, *effect, [this](const Effect &edited) {
                m_list->editorChanged(edited);
            }));
    }
}

QList<AppPulldownButtonItem> Effects::updateEmbeddedAction(const LibraryListEntry &entry)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // The id is captured by value at menu build time, so the confirmation acts on the row that was
    // opened even if the selection changes meanwhile.
    return {{texts.updateEmbedded(), [this, id = entry.id] {
                 const AppLocalizations &texts = AppLocalizations::of(this);
                 // The confirmation runs updateEmbeddedInstances for this id; the quoted text is
                 // the failure message given with it.
                 m_page->confirm(
                     {.title = texts.updateEmbedded(),
                      .confirmLabel = texts.update(),
                      .confirmStyle = AppButtonStyle::primary,
                      .text = texts.thisWillUpdateAllEmbeddedEffects(),
                      .height = 200},
                     [this, id] { return updateEmbeddedInstances(id); },
                     QStringLiteral("Could not update the embedded copies of the "
                                    "effect"));
             }}};
}

// The stored version is pushed, not the editor's unsaved copy.
QCoro::Task<> Effects::updateEmbeddedInstances(QString id)
{
    // The widget may be destroyed while the engine reads and updates; self is checked before
    // m_page and m_list are used again.
    const QPointer<Effects> self(this);
    const Effect stored = co_await resultOf(Effect::read(id));
    co_await resultOf(stored.updateEmbeddedInstances());
    // The refresh goes through the page's run, so a failure to list is reported there.
    if (self)
        m_page->run(m_list->refresh(), QStringLiteral("Could not list every effect"));
}
