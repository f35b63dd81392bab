#pragma once

#include "quor/api/fixture.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppDropDown;
class AppIconButton;

// Chooses which fixture of the scene the editor works on, or all of them: a back button while
// one is chosen, a drop-down of "All Fixtures" and the scene's fixtures (each with a button that
// removes it from the scene at once), and a button that opens the add-fixture dialog, which
// glows while the tutorial asks for it.
class FixturePane final : public QWidget
{
    Q_OBJECT

public:
    using OnSelect = std::function<void(const std::optional<QString> &fixtureId)>;
    using OnAdd = std::function<void(const QList<Fixture> &fixtures)>;
    using OnRemove = std::function<void(const Fixture &fixture)>;

    static constexpr QMargins padding{10, 4, 10, 4};
    static constexpr int removeIconSize = 14;
    // The add-fixture dialog's height, as a share of the window's.
    static constexpr double addDialogHeight = 0.8;

    FixturePane(OnSelect onSelect, OnAdd onAdd, OnRemove onRemove, QWidget *parent = nullptr);

    // The scene's fixtures in display order, and the chosen one (none for all).
    void setFixtures(const QList<Fixture> &fixtures, const std::optional<QString> &selectedId);

    AppIconButton *backButton() const { return m_backButton; }
    AppDropDown *dropDown() const { return m_dropDown; }
    AppIconButton *addButton() const { return m_addButton; }

private:
    void showAddFixtureDialog();
    void followOnboardingStep();

    OnSelect m_onSelect;
    OnAdd m_onAdd;
    OnRemove m_onRemove;
    QList<Fixture> m_fixtures;
    std::optional<QString> m_selectedId;
    bool m_shown = false;
    AppIconButton *m_backButton;
    AppDropDown *m_dropDown;
    AppIconButton *m_addButton;
};
