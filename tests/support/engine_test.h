#pragma once

#include "support/engine.h"

#include <gtest/gtest.h>

namespace test {

// A test against the stand-in engine: the bridge is up, and no reply is scripted or held back
// when the test starts.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureBridge();
        EngineControls::get().reset();
    }
};

} // namespace test
