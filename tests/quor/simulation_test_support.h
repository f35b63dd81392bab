/*
 * Collects what a quor::Stream delivers into a StreamRecord that a Recorder shares with the
 * stream's callbacks: its items, the messages of its errors and whether it completed. The
 * callbacks hold the record only weakly, so anything delivered after the Recorder is destroyed is
 * dropped rather than written. Tests read the record through the accessors and spin the event loop
 * with waitFor until enough items have arrived.
 */
#pragma once

#include "effect_test_samples.h"
#include "quor/errors.h"
#include "quor/stream.h"
#include "support/engine_failure.h"
#include "support/await.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <exception>
#include <functional>

namespace test {

// What a stream delivered so far.
template<class T>
struct StreamRecord
{
    QList<T> items;
    QStringList errors;
    bool done = false;
};

// Listens to a stream for as long as it lives.
template<class T>
class Recorder final
{
public:
    explicit Recorder(const quor::Stream<T> &stream)
        : m_record(std::make_shared<StreamRecord<T>>())
    {
        std::weak_ptr<StreamRecord<T>> record = m_record;
        m_subscription = stream.listen(
            nullptr,
            [record](const T &item) {
                if (auto r = record.lock())
                    r->items.append(item);
            },
            [record](std::exception_ptr error) {
                auto r = record.lock();
                if (!r)
                    return;
                try {
                    // Rethrowing is the only way to read an exception_ptr; an error derived from
                    // std::exception adds its what() text, decoded as UTF-8.
                    std::rethrow_exception(error);
                } catch (const std::exception &e) {
                    r->errors.append(QString::fromUtf8(e.what()));
                }
            },
            [record] {
                if (auto r = record.lock())
                    r->done = true;
            });
    }

    const QList<T> &items() const { return m_record->items; }
    const QStringList &errors() const { return m_record->errors; }
    bool done() const { return m_record->done; }
    // Runs the event loop until `count` items have arrived.
    void waitFor(qsizetype count) const
    {
        waitUntil([this, count] { return m_record->items.size() >= count; });
    }
    void cancel() { m_subscription.cancel(); }

private:
    std::shared_ptr<StreamRecord<T>> m_record;
    quor::StreamSubscription m_subscription;
};

} // namespace test
