#pragma once

#include "quor/native_message.h"
#include "quor/ports.h"
#include "quor/reply.h"
#include "quor/stream.h"

#include <QFuture>
#include <QPromise>

#include <functional>
#include <memory>

namespace quor {

// The end of a stream operation that the engine posts to: a receive port whose messages are
// read into the stream the caller gets.
template<class T>
class StreamSink final
{
public:
    StreamSink(Codec<T> codec, const char *kind)
        : m_codec(codec)
        , m_kind(kind)
        , m_controller(std::make_shared<StreamController<T>>(QString::fromLatin1(kind)))
    {
    }

    // Opens the port on the first call; later calls reuse it.
    qint64 setupAndGetPort()
    {
        if (m_port == 0) {
            // The open port keeps the stream alive, so a subscriber alone suffices; the port
            // closes when the stream ends or is cancelled.
            const Codec<T> codec = m_codec;
            m_port = openPort([controller = m_controller, codec](PortMessage message) {
                                  onMessage(*controller, codec, std::move(message));
                              },
                              false, nextDebugName(m_kind));
            const qint64 port = m_port;
            m_controller->setOnEnd([port] { closePort(port); });
        }
        return m_port;
    }

    Stream<T> stream() const { return Stream<T>(m_controller); }

private:
    static void onMessage(StreamController<T> &controller, const Codec<T> &codec,
                          PortMessage message)
    {
        try {
            if (message.conversionError)
                std::rethrow_exception(message.conversionError);
            controller.add(readReply(message.value, codec));
        } catch (const StreamClosedSignal &) {
            controller.close();
        } catch (...) {
            controller.addError(std::current_exception());
            controller.close();
        }
    }

    static QString nextDebugName(const char *kind);

    Codec<T> m_codec;
    const char *m_kind;
    std::shared_ptr<StreamController<T>> m_controller;
    qint64 m_port = 0;
};

QString streamSinkDebugName(const char *kind);

template<class T>
QString StreamSink<T>::nextDebugName(const char *kind)
{
    return streamSinkDebugName(kind);
}

// Runs the three kinds of engine call.
class QuorCallHandler final
{
public:
    using ReleaseReply = std::function<void(QuorMessage *)>;
    explicit QuorCallHandler(ReleaseReply releaseSyncReply)
        : m_releaseSyncReply(std::move(releaseSyncReply))
    {
    }

    // Encodes and calls at once (errors there are raised to the caller, and the export is not
    // called); the future completes with the reply.
    template<class T>
    QFuture<T> executeAsync(const Codec<T> &codec, const std::function<void(qint64)> &task)
    {
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        QFuture<T> future = promise->future();
        const qint64 port = openPort(
            [promise, codec](PortMessage message) { complete(*promise, codec, std::move(message)); },
            true, QStringLiteral("call"));
        try {
            task(port);
        } catch (...) {
            closePort(port);
            throw;
        }
        return future;
    }

    template<class T>
    T executeSync(const Codec<T> &codec, const std::function<QuorMessage *()> &task)
    {
        QuorMessage *reply = callSync(task);
        struct Release
        {
            QuorCallHandler *handler;
            QuorMessage *reply;
            ~Release()
            {
                if (reply)
                    handler->m_releaseSyncReply(reply);
            }
        } release{this, reply};
        return readReply(fromNativeMessage(reply), codec);
    }

    // Starts a stream operation; the call's own reply is not awaited, and an error reply is
    // reported as an uncaught error.
    void executeStream(const char *operation, const std::function<void(qint64)> &task);

private:
    template<class T>
    static void complete(QPromise<T> &promise, const Codec<T> &codec, PortMessage message)
    {
        try {
            if (message.conversionError)
                std::rethrow_exception(message.conversionError);
            if constexpr (std::is_void_v<T>)
                readReply(message.value, codec);
            else
                promise.addResult(readReply(message.value, codec));
        } catch (...) {
            promise.setException(std::current_exception());
        }
        promise.finish();
    }

    QuorMessage *callSync(const std::function<QuorMessage *()> &task);

    ReleaseReply m_releaseSyncReply;
};

} // namespace quor
