from schema import *

module("scene")

value("Scene", [
    field("id", "i64", offset=0),
    field("name", "String", offset=8),
    field("fixtures", map_of("String", "FixtureState"), offset=16),
    field("effectMixes", map_of("String", "EffectMix"), offset=24),
    field("colorScheme", "EffectColorScheme", offset=32),
], size=56)

value("SceneItem", [
    field("id", "i64"),
    field("name", "String"),
])

op("scene_list", "async", "static:Scene.list", result=list_of("SceneItem"),
   error="EngineException")
op("scene_read", "async", "static:Scene.read", args=[arg("id", "i64")], result="Scene",
   error="EngineException")
op("scene_create", "async", "static:Scene.create",
   args=[arg("name", "String"), arg("colorScheme", "EffectColorScheme")], result="Scene",
   error="EngineException")
op("scene_write", "async", "method:Scene.write", args=[arg("that", "Scene")],
   error="EngineException")
op("scene_delete", "async", "method:Scene.delete", args=[arg("that", "Scene")],
   error="EngineException")
op("scene_duplicate", "async", "method:Scene.duplicate",
   args=[arg("that", "Scene"), arg("newName", "String")], result="Scene",
   error="EngineException")
op("scene_activate_by_id", "async", "static:Scene.activateById", args=[arg("id", "i64")],
   error="EngineException")
op("scene_active_scene_id", "async", "static:Scene.activeSceneId", result=opt("i64"),
   error="EngineException")
op("scene_reorder", "async", "static:Scene.reorder", args=[arg("sceneIds", list_of("i64"))],
   error="EngineException")
op("scene_run", "async", "method:Scene.run", args=[arg("that", "Scene")],
   error="EngineException")
op("scene_load", "async", "method:Scene.load", args=[arg("that", "Scene")],
   error="EngineException")
op("scene_remove_fixture", "async", "method:Scene.removeFixture",
   args=[arg("that", "Scene"), arg("fixtureId", "String")], result="Scene",
   error="EngineException")
op("scene_update_fixture_effect_mix", "async", "method:Scene.updateFixtureEffectMix",
   args=[arg("that", "Scene"), arg("fixtureId", "String"), arg("effectMix", "EffectMix")],
   result="Scene", error="EngineException")
op("scene_add_fixture", "async", "method:Scene.addFixture",
   args=[arg("that", "Scene"), arg("fixtureId", "String")], result="Scene",
   error="EngineException")
