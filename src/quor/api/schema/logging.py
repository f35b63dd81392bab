from schema import *

module("logging")

plain("QbrLogRecord", [
    field("levelText", "String"),
    field("messageText", "String"),
    field("loggerName", "String"),
    field("extraText1", opt("String")),
    field("extraText2", opt("String")),
    field("extraNumber", opt("u32")),
])

op("qbr_internal_logging_max_level", "sync", "free:qbrInternalLoggingMaxLevel", result="String")
op("qbr_internal_init_logger", "stream", "free:qbrInternalInitLogger",
   args=[arg("sink", sink("QbrLogRecord")), arg("maxLevel", "String")])
op("qbr_internal_logging_setup_lumo_logging_output", "sync",
   "free:qbrInternalLoggingSetupLumoLoggingOutput", result="bool")
