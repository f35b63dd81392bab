from schema import *

module("initialize")

op("initialize_engine", "async", "free:initializeEngine", error="EngineException")
op("shutdown_engine", "async", "free:shutdownEngine")
