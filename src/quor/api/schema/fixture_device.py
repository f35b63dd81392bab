from schema import *

module("fixture_device")

union("FixtureHealth", [
    variant("ok"),
    variant("unreachable", field("field0", "String", offset=8)),
    variant("warning", field("field0", list_of("String"), offset=8)),
    variant("error", field("field0", "String", offset=8)),
], size=16)

plain("FixtureDevice", [
    field("id", "String", offset=0),
    field("name", "String", offset=8),
    field("model", "String", offset=16),
    field("lightCount", "i32", offset=24),
    field("fps", "i32", offset=28),
    field("maxBrightness", "f32", offset=32),
    field("health", "FixtureHealth", offset=40),
    field("engineData", "String", offset=56),
], size=64)

plain("FixtureAddress", [
    field("serviceName", "String", offset=0),
    field("name", "String", offset=8),
    field("hostName", "String", offset=16),
    field("ipAddress", "String", offset=24),
    field("port", "u16", offset=32),
], size=40)

op("fixture_device_all", "async", "static:FixtureDevice.all", result=list_of("FixtureDevice"),
   error="EngineException")
op("fixture_device_add", "async", "method:FixtureDevice.add", args=[arg("that", "FixtureDevice")],
   error="EngineException")
op("fixture_device_delete", "async", "method:FixtureDevice.delete",
   args=[arg("that", "FixtureDevice")], error="EngineException")
op("fixture_device_set_max_brightness", "async", "method:FixtureDevice.setMaxBrightness",
   args=[arg("that", "FixtureDevice"), arg("brightness", "f32")], error="EngineException")
op("fixture_device_refresh_config", "async", "method:FixtureDevice.refreshConfig",
   args=[arg("that", "FixtureDevice")], result=opt("FixtureDevice"), error="EngineException")
op("fixture_device_network_address", "sync", "method:FixtureDevice.networkAddress",
   args=[arg("that", "FixtureDevice")], result="FixtureAddress")
