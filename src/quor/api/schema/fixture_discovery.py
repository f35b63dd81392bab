from schema import *

module("fixture_discovery")

plain("FixtureResult", [
    field("id", "String", offset=0),
    field("fixtureType", "FixtureType", offset=8),
    field("address", "FixtureAddress", offset=16),
], size=56)

union("PairingError", [
    variant("notInPairingMode"),
    variant("pairingFailed", positional("String")),
])

plain("PairingResult", [
    field("device", opt("FixtureDevice")),
    field("error", opt("PairingError")),
])

op("start_discovery", "stream", "free:startDiscovery", args=[arg("sink", sink("FixtureResult"))],
   error="EngineException")
op("stop_discovery", "async", "free:stopDiscovery", error="EngineException")
op("fixture_result_pair", "async", "method:FixtureResult.pair",
   args=[arg("that", "FixtureResult")], result="PairingResult")
