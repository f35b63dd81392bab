/*
 * Loads the engine's shared library, resolves its test-control entry points, and brings up the
 * bridge once per process on an engine data directory. ensureBridge returns at once when the
 * bridge is already initialised. Otherwise it points the engine at the given directory, or at a
 * process-wide temporary one seeded with an empty saved store, and waits for initialisation.
 * EngineControls::get resolves every control on its first call and keeps them in a function-local
 * static. A failed load or lookup throws std::runtime_error.
 */
#include "support/engine.h"

#include "quor/api/app_releases.h"
#include "quor/quor_lib.h"
#include "support/task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <stdexcept>

namespace test {

namespace {

void *engineHandle()
{
    // The library file is looked up in the directory named by this environment variable.
    const QByteArray dir = qgetenv("QBR_LUMO_LOAD_EXTERNAL_LIBRARY_NATIVE_LIB_DIR");
    const QByteArray path = QDir(QString::fromLocal8Bit(dir)).filePath("libquor_lib.so").toLocal8Bit();
    // RTLD_NOW resolves every symbol at load, so a broken library fails here rather than at a
    // later call. RTLD_LOCAL keeps its symbols out of global lookup.
    void *handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw std::runtime_error(dlerror());
    return handle;
}

template<class Fn>
Fn symbol(void *handle, const char *name)
{
    // Casts dlsym's result to the control's function-pointer type. A null result throws an error
    // naming the symbol.
    auto fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!fn)
        throw std::runtime_error(std::string("missing test control ") + name);
    return fn;
}

} // namespace

void ensureBridge(const QString &dataDir)
{
    // Once the bridge is up, later calls return here, so a dataDir passed after the first call has
    // no effect.
    if (QuorLib::instance().isInitialized())
        return;
    // Lives until the process exits and is shared by every call, so all tests without a dataDir
    // use one directory.
    static QTemporaryDir temporary;
    if (dataDir.isEmpty()) {
        // A store that was saved before, with nothing in it: a new store's default colour scheme
        // would be in every test's library.
        QFile state(QDir(temporary.path()).filePath(QStringLiteral("state.json")));
        // The write must report exactly the two bytes of "{}".
        if (!state.open(QIODevice::WriteOnly) || state.write("{}") != 2)
            throw std::runtime_error("the engine's test store could not be made");
    }
    // Set before init so that the engine starts on this directory.
    qputenv("KELVORA_ENGINE_DATA", (dataDir.isEmpty() ? temporary.path() : dataDir).toLocal8Bit());
    awaitTask(QuorLib::instance().init());
}

void awaitPostedReplies()
{
    // The reply to this fresh call is awaited only as a marker that earlier replies have arrived.
    await(getLatestReleaseVersion());
}

EngineControls &EngineControls::get()
{
    // A function-local static is initialised once and thread-safely. If the lambda throws, the
    // static stays uninitialised and the next call tries again.
    static EngineControls controls = [] {
        void *h = engineHandle();
        // Aggregate initialisation fills the members in declaration order, so these entries must
        // follow the struct's member order one for one.
        return EngineControls{
            symbol<decltype(&quor_test_reset)>(h, "quor_test_reset"),
            symbol<decltype(&quor_test_script_reply)>(h, "quor_test_script_reply"),
            symbol<decltype(&quor_test_hold_replies)>(h, "quor_test_hold_replies"),
            symbol<decltype(&quor_test_post)>(h, "quor_test_post"),
            symbol<decltype(&quor_test_last_sink_port)>(h, "quor_test_last_sink_port"),
            symbol<decltype(&quor_test_sync_release_count)>(h, "quor_test_sync_release_count"),
            symbol<decltype(&quor_test_emit_log)>(h, "quor_test_emit_log"),
            symbol<decltype(&quor_test_set_content_hash)>(h, "quor_test_set_content_hash"),
            symbol<decltype(&quor_test_midi_set_port)>(h, "quor_test_midi_set_port"),
            symbol<decltype(&quor_test_audio_add_device)>(h, "quor_test_audio_add_device"),
            symbol<decltype(&quor_test_audio_remove_device)>(h, "quor_test_audio_remove_device"),
            symbol<decltype(&quor_test_levels_stream_count)>(h, "quor_test_levels_stream_count"),
            symbol<decltype(&quor_test_discovery_stream_count)>(h,
                                                                "quor_test_discovery_stream_count"),
            symbol<decltype(&quor_test_discovery_forget_pairing)>(
                h, "quor_test_discovery_forget_pairing"),
            symbol<decltype(&quor_test_discovery_simulate_devices)>(
                h, "quor_test_discovery_simulate_devices"),
            symbol<decltype(&quor_test_discovery_name_device)>(h,
                                                               "quor_test_discovery_name_device"),
            symbol<decltype(&quor_test_midi_send_note)>(h, "quor_test_midi_send_note"),
            symbol<decltype(&quor_test_midi_stream_count)>(h, "quor_test_midi_stream_count"),
            symbol<decltype(&quor_test_opaque_live_count)>(h, "quor_test_opaque_live_count"),
            symbol<decltype(&quor_test_store_save_count)>(h, "quor_test_store_save_count"),
            symbol<decltype(&quor_test_scene_playback)>(h, "quor_test_scene_playback"),
        };
    }();
    return controls;
}

} // namespace test
