from schema import *

module("signal_data")

plain("FourBandEq", [
    field("high", "f32"),
    field("midHigh", "f32"),
    field("midLow", "f32"),
    field("low", "f32"),
])

plain("SignalData", [
    field("counter", "u64"),
    field("beats", list_of("u64")),
    field("downbeats", list_of("u64")),
    field("instant", "FourBandEq"),
    field("average1", "FourBandEq"),
    field("average2", "FourBandEq"),
    field("average3", "FourBandEq"),
    field("average4", "FourBandEq"),
    field("average5", "FourBandEq"),
    field("reference", "FourBandEq"),
])

op("create_signal_stream", "stream", "free:createSignalStream",
   args=[arg("sink", sink("SignalData"))])
