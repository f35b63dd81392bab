from schema import *

module("effect_color")

enum("ColorRole", ["primary", "secondary", "tertiary", "strobe", "spot", "wash", "custom"])

# Channels keep the integer the caller gave; the wire keeps its low 8 bits (300 travels as 44).
plain("RgbColor", [
    field("r", "i64", wire="u8", offset=0),
    field("g", "i64", wire="u8", offset=1),
    field("b", "i64", wire="u8", offset=2),
], size=3)

plain("ColorModifier", [
    field("firstShift", opt("f32"), offset=0),
    field("saturationShift", opt("f32"), offset=8),
    field("hueShift", opt("f32"), offset=16),
], size=24)

value("ColorReference", [
    field("role", "ColorRole", offset=0),
    field("modifier", opt("ColorModifier"), offset=8),
], size=16)

union("EffectColor", [
    variant("rgbColor", field("field0", "RgbColor", offset=8)),
    variant("colorReference", field("field0", "ColorReference", offset=8)),
], size=16)

value("EffectColorScheme", [
    field("id", "String", offset=0),
    field("name", "String", offset=8),
    field("roles", map_of("ColorRole", "RgbColor"), offset=16),
], size=24)

op("effect_color_scheme_read_all", "async", "static:EffectColorScheme.readAll",
   result=list_of("EffectColorScheme"), error="EngineException")
op("effect_color_scheme_create", "sync", "static:EffectColorScheme.create",
   result="EffectColorScheme")
op("effect_color_scheme_write", "async", "method:EffectColorScheme.write",
   args=[arg("that", "EffectColorScheme")], error="EngineException")
op("effect_color_scheme_delete", "async", "method:EffectColorScheme.delete",
   args=[arg("that", "EffectColorScheme")], error="EngineException")
op("effect_color_scheme_get_color", "sync", "method:EffectColorScheme.getColor",
   args=[arg("that", "EffectColorScheme"), arg("reference", "ColorReference")],
   result="RgbColor")
op("effect_color_from_rgb", "async", "static:EffectColor.fromRgb",
   args=[arg("red", "u8"), arg("green", "u8"), arg("blue", "u8")], result="EffectColor")
