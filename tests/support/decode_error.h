#pragma once

#include "quor/errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace test {

// The message of the DecodeError that `decode` fails with; a test failure (and none) when it
// decodes.
inline std::optional<std::string> decodeErrorOf(const std::function<void()> &decode)
{
    try {
        decode();
    } catch (const quor::DecodeError &e) {
        return std::string(e.what());
    }
    ADD_FAILURE() << "decoded";
    return std::nullopt;
}

// One decoding that must fail with a DecodeError whose message contains `text`.
struct DecodeErrorCase
{
    const char *name;
    std::function<void()> decode;
    const char *text;
};

inline void expectDecodeErrors(std::span<const DecodeErrorCase> cases)
{
    for (const DecodeErrorCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(decodeErrorOf(c.decode), ::testing::Optional(::testing::HasSubstr(c.text)));
    }
}

} // namespace test
