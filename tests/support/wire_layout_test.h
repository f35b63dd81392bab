#pragma once

#include "quor/external_library.h"
#include "quor/qbr_generated.h"
#include "quor/qbr_generated_io.h"
#include "support/engine.h"

#include <QDir>

#include <gtest/gtest.h>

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

    quor::ExternalLibrary m_library;
    QuorLibWire m_wire;
    QuorLibApiImplPlatform m_encode;
    decltype(&qbrgen_kelvora_release_sync_reply) m_release;
};

} // namespace test
