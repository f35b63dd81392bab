from schema import *

module("strip_fixture")

# Every edit returns a new strip fixture computed from the one passed alone; only write stores.
value("StripFixture", [
    field("fixture", "Fixture", offset=0),
], size=40)

op("strip_fixture_new_from_fixture", "sync", "static:StripFixture.newFromFixture",
   args=[arg("fixture", "Fixture")], result="StripFixture")
op("strip_fixture_mapped_devices", "sync", "method:StripFixture.mappedDevices",
   args=[arg("that", "StripFixture")], result=list_of("MappedDevice"))
op("strip_fixture_id", "sync", "method:StripFixture.id", args=[arg("that", "StripFixture")],
   result="String")
op("strip_fixture_reorder_devices", "sync", "method:StripFixture.reorderDevices",
   args=[arg("that", "StripFixture"), arg("oldIndex", "i64"), arg("newIndex", "i64")],
   result="StripFixture", error="EngineException")
op("strip_fixture_set_flipped", "sync", "method:StripFixture.setFlipped",
   args=[arg("that", "StripFixture"), arg("index", "i64"), arg("flipped", "bool")],
   result="StripFixture", error="EngineException")
op("strip_fixture_adjust_mapping_size", "sync", "method:StripFixture.adjustMappingSize",
   args=[arg("that", "StripFixture"), arg("index", "i64"), arg("start", "i64"),
         arg("length", "i64"), arg("deviceLightCount", "i64")],
   result="StripFixture", error="EngineException")
op("strip_fixture_remove_device", "sync", "method:StripFixture.removeDevice",
   args=[arg("that", "StripFixture"), arg("index", "i64")], result="StripFixture",
   error="EngineException")
op("strip_fixture_add_device", "sync", "method:StripFixture.addDevice",
   args=[arg("that", "StripFixture"), arg("device", "FixtureDevice"), arg("start", "usize"),
         arg("length", "usize"), arg("flipped", "bool")],
   result="StripFixture", error="EngineException")
op("strip_fixture_write", "async", "method:StripFixture.write",
   args=[arg("that", "StripFixture")], error="EngineException")
