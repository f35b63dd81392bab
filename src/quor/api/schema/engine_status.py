from schema import *

module("engine_status")

union("EngineError", [
    variant("audioDeviceNotFound"),
    variant("unexpected", positional("String")),
])

union("EngineStatus", [
    variant("stopped"),
    variant("running"),
    variant("error", positional("EngineError")),
])

op("get_engine_status", "async", "free:getEngineStatus", result="EngineStatus")
