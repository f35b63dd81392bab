from schema import *

module("app_events")

union("AppEvent", [
    variant("sceneChanged", positional("i64")),
    variant("engineStatusChanged", positional("EngineStatus")),
    variant("fixtureDeviceHealthChanged", positional("String")),
])

op("create_app_event_stream", "stream", "free:createAppEventStream",
   args=[arg("sink", sink("AppEvent"))])
