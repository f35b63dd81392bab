from schema import *

module("ui")

value("UIConfig", [
    field("windowWidth", "f64", wire="f32", offset=0),
    field("windowHeight", "f64", wire="f32", offset=4),
], wire="ui_config", size=8)

op("ui_config_read", "async", "static:UIConfig.read", result="UIConfig")
op("ui_config_write", "async", "method:UIConfig.write", args=[arg("that", "UIConfig")],
   error="EngineException")
