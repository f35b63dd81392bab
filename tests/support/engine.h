#pragma once

#include "quor_contract.h"

#include <QString>

#include <cstdint>

namespace test {

// Initialises the bridge once for the test process, on the given engine data directory or a
// temporary one holding an empty store.
void ensureBridge(const QString &dataDir = {});

// The stand-in engine's test controls, reached in the library the bridge loaded.
struct EngineControls
{
    static EngineControls &get();

    decltype(&quor_test_reset) reset;
    decltype(&quor_test_script_reply) scriptReply;
    decltype(&quor_test_hold_replies) holdReplies;
    decltype(&quor_test_post) post;
    decltype(&quor_test_last_sink_port) lastSinkPort;
    decltype(&quor_test_sync_release_count) syncReleaseCount;
    decltype(&quor_test_emit_log) emitLog;
    decltype(&quor_test_set_content_hash) setContentHash;
    decltype(&quor_test_midi_set_port) midiSetPort;
    decltype(&quor_test_audio_add_device) audioAddDevice;
    decltype(&quor_test_audio_remove_device) audioRemoveDevice;
    decltype(&quor_test_levels_stream_count) levelsStreamCount;
    decltype(&quor_test_discovery_stream_count) discoveryStreamCount;
    decltype(&quor_test_discovery_forget_pairing) discoveryForgetPairing;
    decltype(&quor_test_discovery_simulate_devices) discoverySimulateDevices;
    decltype(&quor_test_discovery_name_device) discoveryNameDevice;
    decltype(&quor_test_midi_send_note) midiSendNote;
    decltype(&quor_test_midi_stream_count) midiStreamCount;
    decltype(&quor_test_opaque_live_count) opaqueLiveCount;
    decltype(&quor_test_store_save_count) storeSaveCount;
    decltype(&quor_test_scene_playback) scenePlayback;
};

// Returns once every reply the engine has posted so far has been delivered: replies arrive in
// the order they were posted, so they have once a reply to a later call has.
void awaitPostedReplies();

// Scripts the next call of `operation` (its export suffix, e.g. "ui__ui_config_read").
inline void scriptReply(const char *operation, const char *json, int times = 1)
{
    EngineControls::get().scriptReply(operation, json, times);
}

} // namespace test
