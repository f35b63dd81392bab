/*
 * Walks the user forward through three pages of a stacked widget, whose index equals the
 * CreateSceneStage value. Two detached coroutines started in the constructor read the colour
 * schemes and the fixtures. Each of them, like finish, checks a QPointer after every await and
 * stops if the dialog is gone. The typed name enables the first Next and makes the colour scheme
 * list tappable. finish creates the scene, adds the ticked fixtures one at a time, writes it,
 * calls onCreated and closes the hosting dialog.
 */
#include "pages/scenes/create_scene_dialog.h"

#include "core/detached_task.h"
#include "core/future_result.h"
#include "core/logging/logger.h"
#include "l10n/app_localizations.h"
#include "theme/app_spacer.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_text_box.h"
#include "widgets/color_scheme_preview.h"
#include "widgets/dialog_buttons.h"
#include "widgets/dialog_heading.h"

#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// 20 inside the panel, of which the dialog's own padding gives part.
constexpr int createSceneInnerMargin = 20 - AppDialog::contentPadding;
// 17.5 below each title, on whole pixels.
constexpr int createSceneTitleGap = 18;
constexpr int createSceneNamePadding = 10;

// Failures of the detached tasks are logged here with the messages given to runDetached.
const Logger &createSceneDialogLog()
{
    return Logger::get(QStringLiteral("kelvora.create_scene_dialog"));
}

} // namespace

CreateSceneDialog::CreateSceneDialog(OnCreated onCreated, QWidget *parent)
    : QWidget(parent)
    , m_onCreated(std::move(onCreated))
    , m_stages(new QStackedWidget)
    , m_colorSchemeList(new PickList(PickList::Mode::chooseOne))
    , m_fixtureList(new PickList(PickList::Mode::tickAny))
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_nameNext = new AppButton(texts.next(), AppButtonStyle::primary);
    // Stays disabled until the name is not empty.
    m_nameNext->setEnabled(false);
    m_colorSchemeNext = new AppButton(texts.next(), AppButtonStyle::primary);
    // showColorSchemes enables it once a scheme is chosen.
    m_colorSchemeNext->setEnabled(false);
    m_create = new AppButton(texts.create(), AppButtonStyle::primary);

    // These three pages must be added in CreateSceneStage order, since moveTo uses the stage's
    // value as the page index.
    m_stages->addWidget(
        buildStage(texts.add() + QLatin1Char(' ') + texts.scene(1), buildNameStage(), m_nameNext));
    m_stages->addWidget(
        buildStage(texts.selectColorSchemeToLoad(), m_colorSchemeList, m_colorSchemeNext));
    m_stages->addWidget(buildStage(texts.fixture(2), m_fixtureList, m_create));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(createSceneInnerMargin,
                               createSceneInnerMargin,
                               createSceneInnerMargin,
                               createSceneInnerMargin);
    layout->addWidget(m_stages);

    connect(m_nameNext, &AppButton::clicked, this, &CreateSceneDialog::confirmName);
    connect(m_colorSchemeNext, &AppButton::clicked, this, [this] {
        // Leaves only from the colour scheme stage, and only with a scheme chosen.
        if (m_stage == CreateSceneStage::colorScheme && m_selectedColorScheme)
            moveTo(CreateSceneStage::fixtures);
    });
    connect(m_create, &AppButton::clicked, this, [this] {
        runDetached(
            finish(), createSceneDialogLog(), QStringLiteral("The scene could not be created"));
    });
    connect(m_colorSchemeList, &PickList::tapped, this, &CreateSceneDialog::selectColorScheme);

    // Both reads run while the name is typed; the constructor does not wait for them.
    runDetached(loadColorSchemes(),
                createSceneDialogLog(),
                QStringLiteral("Reading the colour schemes failed"));
    runDetached(
        loadFixtures(), createSceneDialogLog(), QStringLiteral("Reading the fixtures failed"));
}

QWidget *
CreateSceneDialog::buildStage(const QString &title, QWidget *content, AppButton *lastButton)
{
    auto *stage = new QWidget;
    auto *column = new QVBoxLayout(stage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(dialogTitle(title, {.wordWrap = true}));
    column->addSpacing(createSceneTitleGap);
    column->addWidget(content, 1);

    // Each stage gets its own Cancel button, and every one of them closes the dialog without
    // creating anything.
    auto *cancel = new AppButton(AppLocalizations::of(this).cancel(), AppButtonStyle::secondary);
    connect(cancel, &AppButton::clicked, this, &CreateSceneDialog::close);
    column->addWidget(
        new DialogButtons({cancel, new AppSpacer(DialogButtons::buttonGap), lastButton}));
    return stage;
}

QWidget *CreateSceneDialog::buildNameStage()
{
    auto *content = new QWidget;
    m_nameBox = new AppTextBox(1);
    m_nameBox->setPlaceholder(AppLocalizations::of(this).enterANewSceneName());
    m_nameBox->setContentPadding(QMargins(createSceneNamePadding,
                                          createSceneNamePadding,
                                          createSceneNamePadding,
                                          createSceneNamePadding));
    m_nameBox->setAutofocus(true);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_nameBox);
    column->addStretch(1);
    connect(m_nameBox, &AppTextBox::changed, this, [this](const QString &text) {
        m_name = text;
        m_nameNext->setEnabled(!m_name.isEmpty());
        // The scheme list accepts taps only while there is a name; selectColorScheme checks the
        // same.
        m_colorSchemeList->setTappable(!m_name.isEmpty());
    });
    // Pressing Enter in the box acts like Next.
    connect(m_nameBox, &AppTextBox::submitted, this, &CreateSceneDialog::confirmName);
    return content;
}

QCoro::Task<> CreateSceneDialog::loadColorSchemes()
{
    // The dialog can be closed while the read runs; self then turns null, so nothing below touches
    // a destroyed widget.
    const QPointer<CreateSceneDialog> self(this);
    QList<EffectColorScheme> schemes = co_await resultOf(EffectColorScheme::readAll());
    if (!self)
        co_return;
    // The first scheme is preselected unless the user already chose one; an empty list leaves
    // none, so Next stays disabled.
    if (!m_selectedColorScheme && !schemes.isEmpty())
        m_selectedColorScheme = schemes.first();
    m_colorSchemeList->setTappable(!m_name.isEmpty());
    m_colorSchemes = std::move(schemes);
    m_colorSchemeList->setEntries(colorSchemeEntries(m_colorSchemes));
    showColorSchemes();
}

QCoro::Task<> CreateSceneDialog::loadFixtures()
{
    const QPointer<CreateSceneDialog> self(this);
    QList<Fixture> fixtures = co_await resultOf(Fixture::all());
    if (!self)
        co_return;
    m_fixtures = std::move(fixtures);
    QList<PickList::Entry> entries;
    for (const Fixture &fixture : std::as_const(m_fixtures))
        entries.append({.name = fixture.name(), .ticked = true});
    m_fixtureList->setEntries(entries);
}

void CreateSceneDialog::showColorSchemes()
{
    std::optional<qsizetype> chosen;
    if (m_selectedColorScheme) {
        // The choice is found by id: with schemes s1, s2 and s3 and s2 chosen, index 1 is marked.
        // A choice missing from the list marks nothing, while Next stays enabled.
        const auto found = std::find_if(
            m_colorSchemes.cbegin(), m_colorSchemes.cend(), [this](const auto &scheme) {
                return scheme.id() == m_selectedColorScheme->id();
            });
        if (found != m_colorSchemes.cend())
            chosen = found - m_colorSchemes.cbegin();
    }
    m_colorSchemeList->setChosenIndex(chosen);
    m_colorSchemeNext->setEnabled(m_selectedColorScheme.has_value());
}

void CreateSceneDialog::selectColorScheme(qsizetype index)
{
    if (m_name.isEmpty())
        return;
    // Ignored without a name, matching the list's tappability.
    m_selectedColorScheme = m_colorSchemes.at(index);
    showColorSchemes();
}

// Like every name prompt, the name stage goes on only with a name.
void CreateSceneDialog::confirmName()
{
    if (m_stage == CreateSceneStage::name && !m_name.isEmpty())
        moveTo(CreateSceneStage::colorScheme);
}

void CreateSceneDialog::moveTo(CreateSceneStage stage)
{
    m_stage = stage;
    m_stages->setCurrentIndex(int(stage));
}

QCoro::Task<> CreateSceneDialog::finish()
{
    // A disabled Create button means a creation is already running, so this check also stops a
    // second concurrent run.
    if (m_stage != CreateSceneStage::fixtures || !m_selectedColorScheme || !m_create->isEnabled())
        co_return;
    const QPointer<CreateSceneDialog> self(this);
    // One creation at a time: a second press while the first runs would make a second scene.
    m_create->setEnabled(false);
    // Re-enables Create on every way out of the coroutine, early return or exception included, but
    // only while the dialog exists.
    const auto enableAgain = qScopeGuard([self] {
        if (self)
            self->m_create->setEnabled(true);
    });
    const QList<Fixture> fixtures = m_fixtureList->ticked(m_fixtures);
    // Each later step returns the updated scene, which replaces this copy; with no ticked fixtures
    // the loop does nothing and the scene is written without any.
    Scene scene = co_await resultOf(Scene::create(m_name, *m_selectedColorScheme));
    for (const Fixture &fixture : fixtures) {
        // Once the dialog is gone, the remaining steps are skipped and onCreated is not called.
        if (!self)
            co_return;
        scene = co_await resultOf(scene.addFixture(fixture.id()));
    }
    if (!self)
        co_return;
    co_await resultOf(scene.write());
    if (!self)
        co_return;
    m_onCreated(scene);
    close();
}

void CreateSceneDialog::close()
{
    // Does nothing when the widget is not hosted in an AppDialog; otherwise closes it with an
    // empty result.
    if (AppDialog *dialog = AppDialog::of(this))
        dialog->closeWith(QVariant());
}

void showCreateSceneDialog(QWidget *context, std::function<void(const Scene &created)> onCreated)
{
    showAppDialog(
        new CreateSceneDialog(std::move(onCreated)),
        context,
        {.width = CreateSceneDialog::dialogWidth, .height = CreateSceneDialog::dialogHeight});
}
