from schema import *

module("midi")

union("MidiPortUniqueId", [
    variant("string", field("field0", "String", offset=8)),
    variant("number", field("field0", "u64", offset=8)),
], size=16)

plain("MidiPortId", [
    field("name", "String", offset=0),
    field("uniqueId", "MidiPortUniqueId", offset=8),
], size=24)

plain("MidiEvent", [
    field("portId", "MidiPortId", offset=0),
    field("channel", "u8", offset=24),
    field("note", "u8", offset=25),
], size=32)

union("MidiAction", [
    variant("activateScene", field("field0", "i64", offset=8)),
], size=16)

plain("MidiBinding", [
    field("event", "MidiEvent", offset=0),
    field("action", "MidiAction", offset=32),
], size=48)

op("midi_binding_list", "async", "static:MidiBinding.list", result=list_of("MidiBinding"),
   error="EngineException")
op("midi_binding_add", "async", "method:MidiBinding.add", args=[arg("that", "MidiBinding")],
   error="EngineException")
op("midi_binding_remove", "async", "method:MidiBinding.remove",
   args=[arg("that", "MidiBinding")], error="EngineException")
op("midi_binding_for_event", "async", "static:MidiBinding.forEvent",
   args=[arg("event", "MidiEvent")], result=opt("MidiBinding"), error="EngineException")
op("midi_port_id_available", "async", "static:MidiPortId.available",
   result=list_of("MidiPortId"), error="EngineException")
op("midi_port_id_connected", "async", "static:MidiPortId.connected",
   result=list_of("MidiPortId"), error="EngineException")
op("midi_port_id_connect", "async", "method:MidiPortId.connect", args=[arg("that", "MidiPortId")],
   error="EngineException")
op("midi_port_id_disconnect", "async", "method:MidiPortId.disconnect",
   args=[arg("that", "MidiPortId")], error="EngineException")
op("create_midi_event_stream", "stream", "free:createMidiEventStream",
   args=[arg("sink", sink("MidiEvent"))])
