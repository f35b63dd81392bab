from schema import *

module("effect_mix")

enum("Blend", ["normal", "add", "screen", "dodge", "burn", "lighten", "darken"])

value("Layer", [
    field("name", "String", offset=0),
    field("effect", opt("Effect"), offset=8),
    field("transforms", list_of("LayerTransform"), offset=16),
    field("blend", "Blend", offset=24),
], size=32)

value("EffectMix", [
    field("id", "String", offset=0),
    field("name", "String", offset=8),
    field("layers", list_of("Layer"), offset=16),
    field("sceneId", opt("i64"), offset=24),
    field("fixtureId", opt("String"), offset=32),
], size=40)

plain("EffectMixItem", [
    field("id", "String", offset=0),
    field("name", "String", offset=8),
    field("firstTimestamp", "DateTime", offset=16),
    field("secondTimestamp", "DateTime", offset=24),
], size=32)

op("effect_mix_list", "async", "static:EffectMix.list", result=list_of("EffectMixItem"),
   error="EngineException")
op("effect_mix_read", "async", "static:EffectMix.read", args=[arg("id", "String")],
   result="EffectMix", error="EngineException")
op("effect_mix_create", "sync", "static:EffectMix.create", result="EffectMix")
op("effect_mix_duplicate", "sync", "method:EffectMix.duplicate", args=[arg("that", "EffectMix")],
   result="EffectMix", error="EngineException")
op("effect_mix_write", "async", "method:EffectMix.write", args=[arg("that", "EffectMix")],
   error="EngineException")
op("effect_mix_delete_by_id", "async", "static:EffectMix.deleteById", args=[arg("id", "String")],
   error="EngineException")
op("effect_mix_write_to_file", "async", "method:EffectMix.writeToFile",
   args=[arg("that", "EffectMix"), arg("path", "String")], error="EngineException")
op("effect_mix_read_from_file", "async", "static:EffectMix.readFromFile",
   args=[arg("path", "String")], result="EffectMix", error="EngineException")
op("effect_mix_to_json", "async", "method:EffectMix.toJson", args=[arg("that", "EffectMix")],
   result="String", error="EngineException")
op("effect_mix_item_to_json", "async", "method:EffectMixItem.toJson",
   args=[arg("that", "EffectMixItem")], result="String", error="EngineException")
op("layer_create", "async", "static:Layer.create", result="Layer")
