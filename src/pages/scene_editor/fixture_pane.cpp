/*
 * Lays out a back button, a drop-down and an add button in one row inside a floating container,
 * and turns the user's actions into the owner's callbacks. The back button and the "All Fixtures"
 * entry both select no fixture, any other entry selects its fixture id, and the trailing button of
 * an entry removes that fixture. The add button opens the add dialog with the ids of the last
 * fixture list given to setFixtures. The add button's glow follows the current onboarding step.
 */
#include "pages/scene_editor/fixture_pane.h"

#include "app_services/onboarding_step.h"
#include "pages/scene_editor/add_scene_fixture_dialog.h"
#include "widgets/app_drop_down.h"
#include "widgets/app_icon.h"
#include "widgets/app_icon_button.h"
#include "widgets/floating_container.h"
#include "widgets/material_icons.h"

#include <QHBoxLayout>
#include <QSet>
#include <QVBoxLayout>

FixturePane::FixturePane(OnSelect onSelect, OnAdd onAdd, OnRemove onRemove, QWidget *parent)
    : QWidget(parent)
    , m_onSelect(std::move(onSelect))
    , m_onAdd(std::move(onAdd))
    , m_onRemove(std::move(onRemove))
    , m_backButton(new AppIconButton(new AppIcon(MaterialIcons::arrowBack)))
    , m_dropDown(new AppDropDown)
    , m_addButton(new AppIconButton(new AppIcon(MaterialIcons::add)))
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_backButton);
    row->addWidget(m_dropDown, 1);
    row->addWidget(m_addButton);
    m_dropDown->setFillWidth(true);
    // It stays hidden until setFixtures is given a chosen fixture.
    m_backButton->hide();

    auto *pane = new FloatingContainer(content);
    pane->setPadding(padding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);

    connect(m_backButton, &AppIconButton::clicked, this, [this] { m_onSelect(std::nullopt); });
    connect(m_dropDown, &AppDropDown::selected, this, [this](const QVariant &value) {
        // The "All Fixtures" entry carries an invalid QVariant, which maps to no fixture; every
        // other entry carries its fixture's id as a string.
        m_onSelect(value.isValid() ? std::optional(value.toString()) : std::nullopt);
    });
    connect(m_addButton, &AppIconButton::clicked, this, &FixturePane::showAddFixtureDialog);
    connect(&currentOnboardingStep(),
            &ValueNotifierBase::valueChanged,
            this,
            &FixturePane::followOnboardingStep);
    // Called once here so the glow matches the step that is already current, not only the next
    // one.
    followOnboardingStep();
}

void FixturePane::setFixtures(const QList<Fixture> &fixtures,
                              const std::optional<QString> &selectedId)
{
    // Most edits of the scene leave its fixtures as they are: the open menu stays as it is.
    if (m_shown && fixtures == m_fixtures && selectedId == m_selectedId)
        return;
    // m_shown makes the first call always build the items, even when an empty list with no choice
    // equals the defaults.
    m_shown = true;
    m_fixtures = fixtures;
    m_selectedId = selectedId;
    // English in every language.
    QList<AppDropDownItem> items{{.value = QVariant(),
                                  .label = QStringLiteral("All Fixtures"),
                                  .labelWidget = {},
                                  .trailing = {}}};
    for (const Fixture &fixture : fixtures) {
        items.append({.value = fixture.id(),
                      .label = fixture.name(),
                      .labelWidget = {},
                      .trailing = [this, fixture]() -> QWidget * {
                          // The drop-down calls this builder when it needs the button. The fixture
                          // is captured by value, so the button removes the fixture as it was when
                          // the items were set.
                          auto *remove = new AppIconButton(
                              new AppIcon(MaterialIcons::remove, removeIconSize, Qt::white));
                          connect(remove, &AppIconButton::clicked, this, [this, fixture] {
                              m_dropDown->closeMenu();
                              m_onRemove(fixture);
                          });
                          return remove;
                      }});
    }
    m_dropDown->setItems(items);
    // The selection is set after the items so that it can match one of them; no choice selects the
    // invalid-valued "All Fixtures" entry.
    m_dropDown->setSelection(selectedId ? QVariant(*selectedId) : QVariant());
    m_backButton->setVisible(selectedId.has_value());
}

void FixturePane::showAddFixtureDialog()
{
    // The ids come from the last list given to setFixtures, the same list the drop-down shows.
    QSet<QString> existing;
    for (const Fixture &fixture : std::as_const(m_fixtures))
        existing.insert(fixture.id());
    // The callback is tied to this pane as its owner. The height is a share of the window's, so
    // 0.8 of a 1000-pixel window gives 800.
    showAddSceneFixtureDialog(
        this, existing, {this, m_onAdd}, addDialogHeight * window()->height());
}

void FixturePane::followOnboardingStep()
{
    // The glow is on only while the step is addSceneFixture and off for every other step.
    m_addButton->setGlow(currentOnboardingStep().value() == OnboardingStep::addSceneFixture);
}
