/*
 * Looks up test-control functions in the engine library the bridge already loaded and keeps them
 * as function pointers in one instance. get() builds that instance on first use from the library
 * directory variable joined with the library file name. A missing library or symbol throws
 * std::runtime_error.
 */
#pragma once

#include "quor/external_library.h"
#include "quor_contract.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>
#include <stdexcept>
#include <string>

namespace test {

// The stand-in engine's controls for fixtures and preview handles, reached in the library that
// the bridge loaded.
struct FixtureControls
{
    static const FixtureControls &get()
    {
        // The language initialises a function-local static once, on the first call, and
        // thread-safely. If that initialisation throws, the static stays uninitialised and a later
        // call tries again.
        static const FixtureControls controls = [] {
            const QByteArray path = QFile::encodeName(
                QDir(qEnvironmentVariable(quor::engineLibraryDirVariable))
                    .filePath(quor::engineLibraryFile));
            // Already loaded by the bridge; this only finds it.
            void *handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
            // RTLD_NOLOAD gives null when the library is not yet in the process, so calling get
            // before the bridge has loaded it throws here.
            if (!handle)
                throw std::runtime_error("the engine library is not loaded");
            return FixtureControls{
                symbol<decltype(&quor_test_opaque_strong_count)>(handle,
                                                                 "quor_test_opaque_strong_count"),
                symbol<decltype(&quor_test_opaque_count_at_last_passing)>(
                    handle, "quor_test_opaque_count_at_last_passing"),
                symbol<decltype(&quor_test_fixture_in_edit_mode)>(handle,
                                                                  "quor_test_fixture_in_edit_mode"),
            };
        }();
        return controls;
    }

    decltype(&quor_test_opaque_strong_count) strongCount;
    decltype(&quor_test_opaque_count_at_last_passing) countAtLastPassing;
    decltype(&quor_test_fixture_in_edit_mode) inEditMode;

private:
    template<class Fn>
    static Fn symbol(void *handle, const char *name)
    {
        // dlsym gives null for a missing symbol. The cast is unchecked, so the pointer type comes
        // only from the decltype used in get.
        auto fn = reinterpret_cast<Fn>(dlsym(handle, name));
        if (!fn)
            throw std::runtime_error(std::string("missing test control ") + name);
        return fn;
    }
};

} // namespace test
