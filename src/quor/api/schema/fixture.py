from schema import *

module("fixture")

enum("FixtureType", ["nanoleaf", "wled"])

# A range of lights; the strip pages use x (first light) and width (number of lights).
plain("Rect", [
    field("x", "u64", offset=0),
    field("y", "u64", offset=8),
    field("width", "u64", offset=16),
    field("height", "u64", offset=24),
], size=32)

# fixtureRect and extraFlag are the engine's; the user interface sends them back as received.
plain("MappedDevice", [
    field("deviceId", "String", offset=0),
    field("deviceRect", "Rect", offset=8),
    field("fixtureRect", "Rect", offset=40),
    field("flipped", "bool", offset=72),
    field("extraFlag", "bool", offset=73),
], size=80)

value("Fixture", [
    field("id", "String", offset=0),
    field("name", "String", offset=8),
    field("width", "u64", offset=16),
    field("height", "u64", offset=24),
    field("mappedDevices", list_of("MappedDevice"), offset=32),
], size=40)

op("fixture_all", "async", "static:Fixture.all", result=list_of("Fixture"),
   error="EngineException")
op("fixture_create", "sync", "static:Fixture.create", args=[arg("name", "String")],
   result="Fixture")
op("fixture_write", "async", "method:Fixture.write", args=[arg("that", "Fixture")],
   error="EngineException")
op("fixture_delete", "async", "method:Fixture.delete", args=[arg("that", "Fixture")],
   result=list_of("SceneItem"), error="EngineException")
op("fixture_enter_edit_mode", "async", "method:Fixture.enterEditMode",
   args=[arg("that", "Fixture")], error="EngineException")
op("fixture_exit_edit_mode", "async", "method:Fixture.exitEditMode",
   args=[arg("that", "Fixture")], error="EngineException")
