from schema import *

module("audio_levels")

plain("AudioLevels", [
    field("levels", list_of("f32")),
    field("secondaryLevels", list_of("f32")),
])

op("create_levels_stream", "stream", "free:createLevelsStream",
   args=[arg("sink", sink("AudioLevels"))])
