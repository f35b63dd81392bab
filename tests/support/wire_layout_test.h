#pragma once

#include "quor/external_library.h"
#include "quor/qbr_generated.h"
#include "quor/qbr_generated_io.h"
#include "support/engine.h"

#include <QByteArray>
#include <QDir>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace test {

// Encodes arguments with the bridge's own encoders so that tests can read the engine-allocated
// structures before handing them to an export, which takes them over and frees them.
class WireLayoutTest : public ::testing::Test
{
protected:
    WireLayoutTest()
        : m_library(
            quor::ExternalLibrary::open(QDir(qEnvironmentVariable(quor::engineLibraryDirVariable))
                                            .filePath(quor::engineLibraryFile)))
        , m_wire(QuorLibWire::fromExternalLibrary(m_library))
        , m_encode(m_wire)
        , m_release(reinterpret_cast<decltype(&qbrgen_kelvora_release_sync_reply)>(
              m_library.lookup("qbrgen_kelvora_release_sync_reply")))
    {
        ensureBridge();
    }

    // The value of type T at `offset` bytes into an engine-allocated structure.
    template<class T>
    static T at(const void *base, std::size_t offset)
    {
        T value;
        std::memcpy(&value, static_cast<const char *>(base) + offset, sizeof value);
        return value;
    }

    static QByteArray text(const wire_cst_list_prim_u_8_strict *list)
    {
        return QByteArray(reinterpret_cast<const char *>(list->ptr), list->len);
    }

    // The text whose list the structure points to at `offset`.
    static QByteArray text(const void *base, std::size_t offset)
    {
        return text(at<const wire_cst_list_prim_u_8_strict *>(base, offset));
    }

    quor::ExternalLibrary m_library;
    QuorLibWire m_wire;
    QuorLibApiImplPlatform m_encode;
    decltype(&qbrgen_kelvora_release_sync_reply) m_release;
};

} // namespace test
