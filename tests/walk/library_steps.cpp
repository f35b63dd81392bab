#include "l10n/app_localizations.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/library/color_scheme_editor.h"
#include "pages/library/effect_editor.h"
#include "pages/mixes/effect_mix_editor.h"
#include "walk_steps.h"
#include "walk_user.h"
#include "widgets/app_button.h"
#include "widgets/app_text_box.h"
#include "widgets/elided_label.h"
#include "widgets/hex_color_field.h"

#include <QPlainTextEdit>

namespace {

const AppLocalizations &libraryStepsTexts()
{
    return AppLocalizations::of();
}

// The name prompt stays open with the name typed, for its picture.
WalkStep libraryStepsStartCreating(const QString &stepName, QString (*tab)(), const QString &name)
{
    return {stepName, [tab, name](WalkUser &user) {
                walkStartCreatingLibraryEntry(user, tab(), name);
            }};
}

// Confirms the name prompt; the list then opens the new entry in its editor.
template<class Editor>
Editor *libraryStepsCreate(WalkUser &user, const QString &name)
{
    user.confirmName();
    return user.waitFor<Editor>(QStringLiteral("the editor of ") + name);
}

// Saves the open editor with its Save button and waits until nothing is left unsaved.
void libraryStepsSave(WalkUser &user, QWidget *editor)
{
    auto *titlePane
        = user.waitFor<EditorTitlePane>(QStringLiteral("the editor's title"), {}, editor);
    auto *save = user.waitFor<AppButton>(
        QStringLiteral("the Save button"),
        [](const AppButton *button) { return button->text() == libraryStepsTexts().save(); },
        titlePane);
    user.waitUntil(QStringLiteral("an edit to save"), [save] { return save->isEnabled(); });
    user.click(save);
    user.waitUntil(QStringLiteral("the save to end"), [save] { return !save->isEnabled(); });
}

void libraryStepsOpenLibrary(WalkUser &user)
{
    user.clickText(libraryStepsTexts().library());
}

void libraryStepsColorScheme(WalkUser &user)
{
    auto *editor = libraryStepsCreate<ColorSchemeEditor>(user, QStringLiteral("Walk Sunset"));
    auto *field = user.waitFor<HexColorField>(QStringLiteral("a colour field"), {}, editor);
    QWidget *text = field->textBox()->editor();
    user.click(text);
    user.type(text, QStringLiteral("FF6A00"));
    user.press(text, Qt::Key_Return);
    libraryStepsSave(user, editor);
}

void libraryStepsEffect(WalkUser &user)
{
    auto *editor = libraryStepsCreate<EffectEditor>(user, QStringLiteral("Walk Pulse"));
    auto *code = user.waitFor<QPlainTextEdit>(
        QStringLiteral("the code"),
        [](const QPlainTextEdit *edit) { return !edit->isReadOnly(); },
        editor);
    user.click(code);
    user.press(code, Qt::Key_End, Qt::ControlModifier);
    user.press(code, Qt::Key_Return);
    user.type(code, QStringLiteral("// walk pulse"));
    libraryStepsSave(user, editor);
}

// The library's mix editor edits the layers a mix has but adds none: a new mix gets its layers
// where it runs on a fixture, in the scene editor, and is saved to the library from there.
void libraryStepsEffectMix(WalkUser &user)
{
    auto *editor = libraryStepsCreate<EffectMixEditor>(user, QStringLiteral("Walk Mix"));
    auto *title = user.waitFor<EditorTitlePane>(QStringLiteral("the editor's title"), {}, editor);
    user.waitUntil(QStringLiteral("the new mix's name over its editor"),
                   [title] { return title->nameLabel()->text() == u"Walk Mix"; });
}

} // namespace

void walkStartCreatingLibraryEntry(WalkUser &user, const QString &tab, const QString &name)
{
    user.clickText(tab);
    user.clickNamed(QStringLiteral("create"));
    user.typeName(name);
}

QList<WalkStep> librarySteps()
{
    return {
        {QStringLiteral("library"), &libraryStepsOpenLibrary},
        libraryStepsStartCreating(
            QStringLiteral("color-scheme-name"),
            [] { return libraryStepsTexts().colorScheme(2); },
            QStringLiteral("Walk Sunset")),
        {QStringLiteral("color-scheme"), &libraryStepsColorScheme},
        libraryStepsStartCreating(
            QStringLiteral("effect-name"),
            [] { return libraryStepsTexts().effect(2); },
            QStringLiteral("Walk Pulse")),
        {QStringLiteral("effect"), &libraryStepsEffect},
        libraryStepsStartCreating(
            QStringLiteral("effect-mix-name"),
            [] { return libraryStepsTexts().effectMix(2); },
            QStringLiteral("Walk Mix")),
        {QStringLiteral("effect-mix"), &libraryStepsEffectMix},
    };
}
