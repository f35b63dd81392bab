#pragma once

#include "l10n/app_localizations.h"
#include "quor/api/fixture.h"
#include "quor/api/fixture_device.h"
#include "quor/api/scene.h"
#include "quor/fixture_controls.h"
#include "support/await.h"
#include "support/engine_test.h"
#include "support/page_window.h"
#include "widgets/app_knob.h"

#include <QList>
#include <QString>
#include <QTest>
#include <QWindow>

#include <optional>

namespace test {

// A paired device that the simulated network does not know, so that its record stays as stored.
inline FixtureDevice fixturesTestDevice(const QString &id,
                                        const QString &name,
                                        qint32 lights,
                                        const QString &model = QStringLiteral("Strip"))
{
    return FixtureDevice(id, name, model, lights, 60, 1.0, FixtureHealth_Ok(), QString());
}

// A mapping over lights [start, end) of the device.
inline MappedDevice
fixturesTestMapping(const QString &deviceId, quint64 start, quint64 end, bool flipped = false)
{
    return MappedDevice(
        deviceId, Rect(start, 0, end - start, 1), Rect(0, 0, end - start, 1), flipped, false);
}

inline Fixture
fixturesTestFixture(const QString &id, const QString &name, QList<MappedDevice> mappings = {})
{
    quint64 width = 0;
    for (const MappedDevice &mapping : mappings)
        width += mapping.deviceRect().width();
    return Fixture(id, name, width, 1, std::move(mappings));
}

// The engine holds exactly these fixtures and paired devices, and no scene.
inline void fixturesStoreExactly(const QList<Fixture> &fixtures,
                                 const QList<FixtureDevice> &devices = {})
{
    for (const Fixture &stored : await(Fixture::all()))
        await(stored.delete_());
    for (const FixtureDevice &stored : await(FixtureDevice::all()))
        await(stored.delete_());
    for (const SceneItem &item : await(Scene::list()))
        await(await(Scene::read(item.id())).delete_());
    for (const FixtureDevice &device : devices)
        await(device.add());
    for (const Fixture &fixture : fixtures)
        await(fixture.write());
}

inline std::optional<Fixture> fixturesStored(const QString &id)
{
    for (const Fixture &stored : await(Fixture::all())) {
        if (stored.id() == id)
            return stored;
    }
    return std::nullopt;
}

inline bool fixturesInEditMode(const QString &id)
{
    return FixtureControls::get().inEditMode(id.toUtf8().constData());
}

// Drags the knob vertically from its ring, as a user does, in `steps` moves towards `value`
// (a drag distance moves it by its sensitivity's share of the range).
inline void fixturesDragKnob(AppKnob *knob, double value, int steps = 6)
{
    QWidget *window = knob->window();
    const QPoint from = knob->mapTo(window, knob->ringRect().center());
    const double perPixel
        = knob->sensitivity() * (knob->maximum() - knob->minimum()) / knob->dragDistance();
    const int pixels = qRound((value - knob->value()) / perPixel);
    QWindow *handle = window->windowHandle();
    QTest::mouseMove(handle, from);
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    for (int step = 1; step <= steps; ++step)
        QTest::mouseMove(handle, from - QPoint(0, pixels * step / steps));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, from - QPoint(0, pixels));
}

} // namespace test
