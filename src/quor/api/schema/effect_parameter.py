from schema import *

module("effect_parameter")

# Numbers clamp to the wire's 32-bit range: wrapping would turn an integer bound the user typed
# above 2^31 into a negative one, and a float beyond the range would become an infinity.
union("EffectParameter", [
    variant("color", field("name", "String", offset=8), field("value", "EffectColor", offset=16)),
    variant("palette", field("name", "String", offset=8),
            field("colors", list_of("EffectColor"), offset=16)),
    variant("float", field("name", "String", offset=8),
            field("value", "f64", wire="f32", offset=16, narrow="clamp"),
            field("min", "f64", wire="f32", offset=20, narrow="clamp"),
            field("max", "f64", wire="f32", offset=24, narrow="clamp")),
    variant("integer", field("name", "String", offset=8),
            field("value", "i64", wire="i32", offset=16, narrow="clamp"),
            field("min", "i64", wire="i32", offset=20, narrow="clamp"),
            field("max", "i64", wire="i32", offset=24, narrow="clamp")),
    variant("boolean", field("name", "String", offset=8), field("value", "bool", offset=16)),
], size=32)
