/*
 * Builds the Library page for colour schemes, with a LibraryListPage holding the list on the left
 * and the editor on the right. A LibraryList fills it from EffectColorScheme::readAll in the
 * engine's order and adds a colour preview widget to each row. The list has no separate read step,
 * so deleting and selecting look schemes up among the items last listed. A selection either goes
 * to the ColorSchemeEditor already open or builds a new one. A completed save makes the list read
 * every scheme again.
 */
#include "pages/library/effect_color_schemes.h"

#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "pages/library/color_scheme_editor.h"
#include "widgets/color_scheme_preview.h"

#include <QHBoxLayout>

#include <stdexcept>

namespace {

const Logger &effectColorSchemesLog()
{
    return Logger::get(QStringLiteral("kelvora.effect_color_schemes"));
}

// A row that went with a re-read while its action waited.
QFuture<void> colorSchemeNotListed(const QString &id)
{
    // Returned as a failed future so both arms of the remove lambda's conditional have the same
    // type, and the failure travels the same way a failing delete would.
    return QtFuture::makeExceptionalFuture(std::make_exception_ptr(
        std::runtime_error("No listed color scheme has the id " + id.toStdString())));
}

} // namespace

EffectColorSchemes::EffectColorSchemes(QWidget *parent)
    : QWidget(parent)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_page = new LibraryListPage({.title = texts.colorScheme(2),
                                  .listWidth = listWidth,
                                  .placeholder = QStringLiteral("Select a color scheme to edit"),
                                  .importable = false},
                                 effectColorSchemesLog(),
                                 this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    const QString placeholder = texts.enterANewColorSchemeName();
    using Schemes = LibraryList<EffectColorScheme, EffectColorScheme>;
    m_list = std::make_unique<Schemes>(
        m_page,
        Schemes::Config{
            .list = &EffectColorScheme::readAll,
            .sortedByName = false,
            .remove =
                [this](const QString &id) {
                    // find only sees the rows as last listed, so an id the list no longer holds
                    // gives the failed future instead of a delete.
                    const std::optional<EffectColorScheme> scheme = find(id);
                    return scheme ? scheme->delete_() : colorSchemeNotListed(id);
                },
            .texts = {.create = {texts.createColorScheme(), texts.save(), placeholder},
                      .rename = {texts.rename(), texts.rename(), placeholder},
                      .duplicate = {texts.saveAs(), texts.save(), placeholder},
                      .deleteQuestion = texts.areYouSureYouWantToDeleteThisColorScheme()},
            .noun = QStringLiteral("color scheme"),
            .show = [this](const std::optional<EffectColorScheme> &scheme) { show(scheme); },
            .rowWidgets =
                [](const EffectColorScheme &scheme) {
                    return QList<QWidget *>{new ColorSchemePreview(scheme)};
                },
        });
}

EffectColorSchemes::~EffectColorSchemes() = default;

std::optional<EffectColorScheme> EffectColorSchemes::find(const QString &id) const
{
    // A linear scan over the listed items: the first scheme with a matching id is returned as a
    // copy, and an unknown id gives nullopt.
    for (const EffectColorScheme &scheme : m_list->items()) {
        if (scheme.id() == id)
            return scheme;
    }
    return std::nullopt;
}

void EffectColorSchemes::show(const std::optional<EffectColorScheme> &scheme)
{
    if (!scheme) {
        m_page->setEditor(nullptr);
    } else if (auto *editor = qobject_cast<ColorSchemeEditor *>(m_page->editor())) {
        editor->setColorScheme(*scheme);
    } else {
        // After a save the list shows the stored colours; the selection keeps its value.
        m_page->setEditor(new ColorSchemeEditor(*scheme, [this](const EffectColorScheme &) {
            // The saved value is ignored: the whole list is read again, and the refresh future
            // goes to the page's run together with the text to use if listing fails.
            m_page->run(m_list->refresh(), QStringLiteral("Could not list every color scheme"));
        }));
    }
}
