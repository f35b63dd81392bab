from schema import *

module("audio")

plain("Channel", [
    field("name", "String", offset=0),
    field("enabled", "bool", offset=8),
], size=16)

plain("AudioConfig", [
    field("id", "String", offset=0),
    field("name", "String", offset=8),
    field("channels", list_of("Channel"), offset=16),
], size=24)

op("audio_device", "async", "free:audioDevice", result="AudioConfig", error="EngineException")
op("audio_device_list", "async", "free:audioDeviceList", result=list_of("AudioConfig"),
   error="EngineException")
op("set_audio_device", "async", "free:setAudioDevice", args=[arg("device", "AudioConfig")],
   error="EngineException")
op("set_channel_enabled", "async", "free:setChannelEnabled",
   args=[arg("index", "u32"), arg("enabled", "bool")], error="EngineException")
