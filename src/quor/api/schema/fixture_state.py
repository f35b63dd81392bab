from schema import *

module("fixture_state")

# Brightness is a 32-bit float in the engine, so it comes back rounded to that precision.
value("FixtureState", [
    field("effectMixId", opt("String"), offset=0),
    field("brightness", "f64", wire="f32", offset=8),
    field("isOn", "bool", offset=12),
], size=16)
