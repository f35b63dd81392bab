/* The C contract between the user interface and the lighting engine library.
 *
 * The engine builds every reply in a QuorMessage tree and posts it to a port through the
 * posting function the user interface hands it; the user interface copies the tree during
 * the post, so the engine may free it as soon as the post returns. */
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define QUOR_EXPORT __attribute__((visibility("default")))
#else
#define QUOR_EXPORT
#endif

typedef enum QuorMessageKind {
    QUOR_MESSAGE_NULL = 0,
    QUOR_MESSAGE_BOOL = 1,
    QUOR_MESSAGE_INT32 = 2,
    QUOR_MESSAGE_INT64 = 3,
    QUOR_MESSAGE_DOUBLE = 4,
    QUOR_MESSAGE_STRING = 5,
    QUOR_MESSAGE_ARRAY = 6,
    QUOR_MESSAGE_TYPED_DATA = 7,
    QUOR_MESSAGE_EXTERNAL_TYPED_DATA = 8,
} QuorMessageKind;

typedef enum QuorTypedDataKind {
    QUOR_TYPED_UINT8 = 0,
    QUOR_TYPED_INT32 = 1,
    QUOR_TYPED_INT64 = 2,
    QUOR_TYPED_UINT64 = 3,
    QUOR_TYPED_FLOAT32 = 4,
    QUOR_TYPED_FLOAT64 = 5,
} QuorTypedDataKind;

typedef void (*QuorExternalReleaseFn)(void *peer);

typedef struct QuorMessage {
    int32_t kind; /* QuorMessageKind */
    union {
        bool as_bool;
        int32_t as_int32;
        int64_t as_int64;
        double as_double;
        const char *as_string; /* UTF-8, NUL-terminated */
        struct {
            intptr_t length;
            struct QuorMessage **values;
        } as_array;
        struct {
            int32_t kind; /* QuorTypedDataKind */
            intptr_t length; /* elements, not bytes */
            const uint8_t *values;
        } as_typed_data;
        struct {
            int32_t kind; /* QuorTypedDataKind */
            intptr_t length;
            uint8_t *data;
            void *peer;
            QuorExternalReleaseFn release;
        } as_external_typed_data;
    } value;
} QuorMessage;

/* Delivers one message to a port; false when the port is closed (the message is then lost). */
typedef bool (*QuorPostMessageFn)(int64_t port, QuorMessage *message);

/* The user-interface runtime's table of native functions handed to the engine. */
typedef struct QuorNativeApi {
    uint32_t version;
    QuorPostMessageFn post_message;
} QuorNativeApi;

#define QUOR_NATIVE_API_VERSION 1u

typedef void (*QuorShutdownFn)(void *context);

/* Runtime exports. */
QUOR_EXPORT int32_t qbrgen_kelvora_content_hash(void);
QUOR_EXPORT void qbrgen_kelvora_store_post_message(QuorPostMessageFn post);
QUOR_EXPORT intptr_t qbrgen_kelvora_init_native_api(const QuorNativeApi *api);
QUOR_EXPORT void qbrgen_kelvora_release_sync_reply(QuorMessage *reply);
QUOR_EXPORT QuorShutdownFn qbrgen_kelvora_shutdown_callback(void);

/* Test controls of the stand-in engine. Message texts are JSON: integers become 64-bit integers,
 * numbers with a fraction or exponent doubles, {"typed": "u8|i32|i64|u64|f32|f64", "values": [...]}
 * typed data. */
QUOR_EXPORT void quor_test_reset(void);
QUOR_EXPORT void quor_test_script_reply(const char *operation, const char *message_json,
                                        int32_t times);
QUOR_EXPORT void quor_test_hold_replies(bool hold);
QUOR_EXPORT bool quor_test_post(int64_t port, const char *message_json);
QUOR_EXPORT int64_t quor_test_last_sink_port(const char *operation);
QUOR_EXPORT int64_t quor_test_sync_release_count(void);
QUOR_EXPORT void quor_test_emit_log(const char *level, const char *logger, const char *message);
QUOR_EXPORT void quor_test_set_content_hash(int32_t hash);
/* The count of the engine object held by address at `address` (0 once it is gone), and the count
 * that the last operation given the address found on arrival, the one it took over included. */
QUOR_EXPORT int64_t quor_test_opaque_strong_count(uintptr_t address);
QUOR_EXPORT int64_t quor_test_opaque_count_at_last_passing(uintptr_t address);
/* How many engine objects held by address are live, of every kind. */
QUOR_EXPORT int64_t quor_test_opaque_live_count(void);
/* How many times the engine rewrote its stored state since it started. */
QUOR_EXPORT int64_t quor_test_store_save_count(void);
/* Whether the fixture with this id is the one in edit mode. */
QUOR_EXPORT bool quor_test_fixture_in_edit_mode(const char *fixture_id);
/* What the scenes play, as JSON text: {"playing": the playing scene or null, "loaded": the scenes
 * given by load, by id}; valid until the next call. */
QUOR_EXPORT const char *quor_test_scene_playback(void);
/* Plugs in (present) or unplugs a simulated MIDI input port with a text unique id, beside the
 * built-in ones. */
QUOR_EXPORT void quor_test_midi_set_port(const char *name, const char *unique_id, bool present);
/* Plays a note on the MIDI input port with that name and text unique id, connected or not: open
 * MIDI event streams receive it and its binding, if any, is carried out. */
QUOR_EXPORT void
quor_test_midi_send_note(const char *name, const char *unique_id, uint8_t channel, uint8_t note);
/* How many MIDI event streams are open as far as the engine knows: a stream that the user
 * interface cancelled counts until a note sent after the cancellation finds it closed. */
QUOR_EXPORT int64_t quor_test_midi_stream_count(void);
/* Adds (or replaces, by id) a simulated audio input device with that many enabled channels named
 * "Input 1", "Input 2"...; it carries the synthetic signal like the built-in input. */
QUOR_EXPORT void quor_test_audio_add_device(const char *id, const char *name, int32_t channels);
/* Unplugs the simulated audio input device with that id that quor_test_audio_add_device added; a
 * chosen device that goes is reported through the engine status, as one that comes back is. */
QUOR_EXPORT void quor_test_audio_remove_device(const char *id);
/* How many audio-level streams are open. */
QUOR_EXPORT int64_t quor_test_levels_stream_count(void);
/* How many discovery streams are open. */
QUOR_EXPORT int64_t quor_test_discovery_stream_count(void);
/* Forgets which Nanoleaf devices were asked to enter pairing mode: the next pairing of each
 * answers "not in pairing mode" again. */
QUOR_EXPORT void quor_test_discovery_forget_pairing(void);
/* Puts that many more simulated WLED devices on the network, each with its own name, reported
 * within the first 3 s of a discovery; 0 takes them off. */
QUOR_EXPORT void quor_test_discovery_simulate_devices(int32_t count);
/* Gives the simulated device at `index` (0 for the first that quor_test_discovery_simulate_devices
 * put on) the name it is discovered by and the model it reports when paired, UTF-8 text as its
 * owner typed them; false when no device is at that index. */
QUOR_EXPORT bool
quor_test_discovery_name_device(int32_t index, const char *name, const char *model);
/* Gives JavaScript effects these budgets of processor time, in microseconds: per frame (a frame is
 * stopped after four times as much) and for the program's start and first frame; 0 or less gives
 * the engine's own. */
QUOR_EXPORT void quor_test_set_script_budgets(int64_t frame_microseconds,
                                              int64_t start_microseconds);
