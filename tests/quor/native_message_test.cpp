/*
 * Builds engine-style message trees holding one external float64 buffer nested under single-item
 * arrays, optionally after a node of kind 99. It then checks that quor::fromNativeMessage calls
 * that buffer's release callback exactly once. A shallow tree must copy. A kind-99 sibling or 300
 * levels of nesting must throw DecodeError, yet the release must still happen.
 */
#include "quor/errors.h"
#include "quor/native_message.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <vector>

namespace {

// The peer is the tree's release counter, so each call adds one.
void countRelease(void *peer)
{
    ++*static_cast<int *>(peer);
}

// A message tree as the engine posts it: one external buffer under `depth` single-item arrays,
// optionally after a node the copy cannot read.
class MessageTree final
{
public:
    MessageTree(int depth, bool withUnreadableSibling)
    {
        // The buffer is the tree's own double, one item long, with the counter as its peer.
        QuorMessage *external = add(QUOR_MESSAGE_EXTERNAL_TYPED_DATA);
        auto &ext = external->value.as_external_typed_data;
        ext.kind = QUOR_TYPED_FLOAT64;
        ext.length = 1;
        ext.data = reinterpret_cast<uint8_t *>(&m_value);
        ext.peer = &m_releases;
        ext.release = &countRelease;
        QuorMessage *node = external;
        for (int i = 0; i < depth; ++i)
            node = array({node});
        // The kind-99 node comes first in the root array, before the branch holding the buffer.
        m_root = withUnreadableSibling ? array({add(99), node}) : node;
    }

    const QuorMessage *root() const { return m_root; }
    int releases() const { return m_releases; }

private:
    QuorMessage *add(int32_t kind)
    {
        // A deque keeps earlier elements at their addresses as more are added, so pointers held by
        // arrays stay valid.
        QuorMessage &message = m_messages.emplace_back();
        message = {};
        message.kind = kind;
        return &message;
    }

    QuorMessage *array(std::vector<QuorMessage *> items)
    {
        QuorMessage *message = add(QUOR_MESSAGE_ARRAY);
        // The message points at the stored vector's data, which stays in place because the deque
        // never moves its elements.
        auto &stored = m_arrays.emplace_back(std::move(items));
        message->value.as_array.length = intptr_t(stored.size());
        message->value.as_array.values = stored.data();
        return message;
    }

    std::deque<QuorMessage> m_messages;
    std::deque<std::vector<QuorMessage *>> m_arrays;
    double m_value = 0.5;
    int m_releases = 0;
    const QuorMessage *m_root = nullptr;
};

struct ReleaseCase
{
    const char *name;
    int depth;
    bool withUnreadableSibling;
    bool copies;
};

// Lets gtest print each case by its name.
void PrintTo(const ReleaseCase &c, std::ostream *os)
{
    *os << c.name;
}

class ExternalDataRelease : public testing::TestWithParam<ReleaseCase>
{};

// Every external buffer goes back to the engine exactly once, whether the copy succeeds or not.
TEST_P(ExternalDataRelease, HandsEveryBufferBackOnce)
{
    const ReleaseCase &c = GetParam();
    const MessageTree tree(c.depth, c.withUnreadableSibling);
    if (c.copies)
        EXPECT_NO_THROW(quor::fromNativeMessage(tree.root()));
    else
        EXPECT_THROW(quor::fromNativeMessage(tree.root()), quor::DecodeError);
    EXPECT_EQ(tree.releases(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    NativeMessage,
    ExternalDataRelease,
    testing::Values(ReleaseCase{"Copied", 3, false, true},
                    ReleaseCase{"BesideAnUnreadableNode", 3, true, false},
                    ReleaseCase{"DeeperThanTheCopyGoes", 300, false, false},
                    ReleaseCase{"DeeperThanTheCopyGoesBesideAnUnreadableNode", 300, true, false}),
    [](const testing::TestParamInfo<ReleaseCase> &info) { return std::string(info.param.name); });

} // namespace
