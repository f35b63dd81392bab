from schema import *

module("effect")

enum("EffectRuntime", ["wgsl", "javascript"])

value("Effect", [
    field("id", "String", offset=0),
    field("embeddedFrom", opt("String"), offset=8),
    field("name", "String", offset=16),
    field("runtime", "EffectRuntime", offset=24),
    field("source", "String", offset=32),
    field("parameters", list_of("EffectParameter"), offset=40),
], size=48)

plain("EffectItem", [
    field("id", "String", offset=0),
    field("name", "String", offset=8),
    field("flag", "bool", offset=16),
    field("firstTimestamp", "DateTime", offset=24),
    field("secondTimestamp", "DateTime", offset=32),
], size=40)

union("EffectError", [
    variant("compileError", field("effectId", "String"), field("message", "String"),
            field("lineNumbers", list_of("i32"))),
    variant("runtimeError", field("effectId", "String"), field("message", "String"),
            field("lineNumbers", list_of("i32"))),
    variant("internalError", field("effectId", "String"), field("message", "String")),
    variant("runtimeExceeded", field("effectId", "String")),
    variant("effectParked", field("effectId", "String")),
], error=True)

op("effect_list", "async", "static:Effect.list", result=list_of("EffectItem"),
   error="EngineException")
op("effect_read", "async", "static:Effect.read", args=[arg("id", "String")], result="Effect",
   error="EngineException")
op("effect_create", "sync", "static:Effect.create", result="Effect")
op("effect_write", "async", "method:Effect.write", args=[arg("that", "Effect")],
   error="EngineException")
op("effect_delete_by_id", "async", "static:Effect.deleteById", args=[arg("id", "String")],
   error="EngineException")
op("effect_embed", "async", "method:Effect.embed", args=[arg("that", "Effect")], result="Effect")
op("effect_update_embedded_instances", "async", "method:Effect.updateEmbeddedInstances",
   args=[arg("that", "Effect")], result=pair("i64", "i64"), error="EngineException")
op("effect_write_to_file", "async", "method:Effect.writeToFile",
   args=[arg("that", "Effect"), arg("path", "String")], error="EngineException")
op("effect_read_from_file", "async", "static:Effect.readFromFile", args=[arg("path", "String")],
   result="Effect", error="EngineException")
op("effect_to_json", "async", "method:Effect.toJson", args=[arg("that", "Effect")],
   result="String", error="EngineException")
op("effect_item_to_json", "async", "method:EffectItem.toJson", args=[arg("that", "EffectItem")],
   result="String", error="EngineException")
op("effect_get_data_documentation", "sync", "method:Effect.getDataDocumentation",
   args=[arg("that", "Effect"), arg("scheme", "EffectColorScheme")], result="String",
   error="EngineException")
op("create_effect_error_stream", "stream", "free:createEffectErrorStream",
   args=[arg("sink", sink("EffectError"))])
