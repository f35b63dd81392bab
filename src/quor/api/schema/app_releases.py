from schema import *

module("app_releases")

op("is_new_release", "async", "free:isNewRelease", result="bool", error="EngineException")
op("get_latest_release_version", "async", "free:getLatestReleaseVersion", result="String",
   error="EngineException")
op("get_new_release_notes", "async", "free:getNewReleaseNotes", result="String",
   error="EngineException")
op("acknowledge_release", "async", "free:acknowledgeRelease", error="EngineException")
