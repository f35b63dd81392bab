#pragma once

#include "app_services/app_navigation.h"
#include "data/fixture_extra.h"
#include "pages/editing/editor_title_pane.h"
#include "pages/mix_page_fixture.h"
#include "pages/scene_editor/scene_editor.h"
#include "quor/api/effect_color.h"
#include "quor/api/effect_mix.h"
#include "quor/api/fixture.h"
#include "quor/api/scene.h"
#include "support/await.h"
#include "support/engine.h"
#include "widgets/app_button.h"
#include "widgets/app_dialog.h"
#include "widgets/app_text_box.h"
#include "widgets/hex_color_field.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace test {

// Engine objects held by address (live previews among them) that are live now, reached in the
// library the bridge loaded.
inline qint64 sceneEditorLiveHandles()
{
    return test::EngineControls::get().opaqueLiveCount();
}

// The engine holds no scenes, fixtures or colour schemes.
inline void clearStoredScenery()
{
    for (const SceneItem &item : await(Scene::list()))
        await(await(Scene::read(item.id())).delete_());
    for (const Fixture &fixture : await(Fixture::all()))
        await(fixture.delete_());
    for (const EffectColorScheme &scheme : await(EffectColorScheme::readAll()))
        await(scheme.delete_());
}

inline Fixture storeFixture(const QString &name)
{
    const Fixture fixture = Fixture::create(name);
    await(fixture.write());
    return fixture;
}

inline EffectColorScheme storeColorScheme(const QString &name,
                                          const QList<std::pair<ColorRole, RgbColor>> &roles)
{
    const EffectColorScheme scheme = EffectColorScheme::create().copyWith(
        {.name = name, .roles = quor::OrderedMap<ColorRole, RgbColor>::fromEntries(roles)});
    await(scheme.write());
    return scheme;
}

inline EffectMix sceneMix(const QString &name)
{
    return EffectMix::create().copyWith(
        {.name = name, .layers = QList<Layer>{Layer(name, std::nullopt, {}, Blend::normal)}});
}

// A stored scene with these fixtures, in order; a fixture paired with a mix has it.
inline Scene storeScene(const QString &name,
                        const QList<std::pair<Fixture, std::optional<EffectMix>>> &fixtures,
                        const EffectColorScheme &scheme = EffectColorScheme::create())
{
    Scene scene = await(Scene::create(name, scheme));
    for (const auto &[fixture, mix] : fixtures) {
        scene = await(scene.addFixture(fixture.id()));
        if (mix)
            scene = await(scene.updateFixtureEffectMix(fixture.id(), *mix));
    }
    await(scene.write());
    return scene;
}

inline std::shared_ptr<const FixtureMap> storedFixtureMap()
{
    return std::make_shared<const FixtureMap>(await(FixtureExtra::allMap()));
}

// The fixture ids of a scene, in its order.
inline QStringList sceneFixtureIds(const Scene &scene)
{
    QStringList ids;
    for (const auto &[fixtureId, state] : scene.fixtures())
        ids.append(fixtureId);
    return ids;
}

// Types a colour into a hex field and leaves it, as a user does.
inline void typeColor(HexColorField *field, const QString &hex)
{
    QWidget *input = field->textBox()->editor();
    input->setFocus(Qt::TabFocusReason);
    field->textBox()->selectAll();
    QTest::keyClicks(input, hex);
    input->clearFocus();
}

// A scene editor in a shown window with the shell's navigation and menu, over an engine that
// holds only what the test stores; every report to the page is recorded.
class SceneEditorFixture : public MixPageFixture
{
protected:
    struct Report
    {
        Scene scene;
        bool dirty;
    };

    void SetUp() override
    {
        MixPageFixture::SetUp();
        clearStoredScenery();
    }

    void TearDown() override
    {
        delete editor;
        MixPageFixture::TearDown();
    }

    SceneEditor *showEditor(const Scene &scene, std::optional<qint64> activeSceneId = std::nullopt)
    {
        editor = add(new SceneEditor(scene.id(),
                                     scene,
                                     activeSceneId,
                                     storedFixtureMap(),
                                     [this](const Scene &updated, bool dirty) {
                                         reports.append({updated, dirty});
                                     }));
        editor->setMinimumHeight(700);
        deliverPostedEvents();
        return editor;
    }

    const Scene &workingCopy() const { return editor->session()->workingCopy(); }

    void clickUndo() const { PageWindow::click(editor->titlePane()->undoButton()); }

    void clickSave() const
    {
        const qsizetype before = reports.size();
        PageWindow::click(editor->titlePane()->saveButton());
        waitUntil([&] { return reports.size() > before; });
    }

    // Waits until the working copy has changed from `before`.
    void waitForChange(const Scene &before) const
    {
        waitUntil([&] { return !(workingCopy() == before); });
    }

    QPointer<SceneEditor> editor;
    QList<Report> reports;
};

} // namespace test
