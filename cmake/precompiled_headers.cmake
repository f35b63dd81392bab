# Headers that most sources of a target include, compiled once per target instead of once per
# source. Only third-party headers: a change to the project's own headers never rebuilds them.
set(KELVORA_QT_PRECOMPILED_HEADERS
    <QtCore/QList>
    <QtCore/QObject>
    <QtCore/QPointer>
    <QtCore/QString>
    <QtCore/QTimer>
    <QtCore/QFuture>
    <QtGui/QPainter>
    <QtGui/QPainterPath>
    <QtWidgets/QBoxLayout>
    <QtWidgets/QLabel>
    <QtWidgets/QWidget>
    <QCoro/QCoroTask>
    <QCoro/QCoroFuture>
    <algorithm>
    <functional>
    <memory>
    <optional>
    <stdexcept>
    <utility>)

set(KELVORA_ENGINE_PRECOMPILED_HEADERS
    <QtCore/QJsonArray>
    <QtCore/QJsonDocument>
    <QtCore/QJsonObject>
    <QtCore/QString>
    <algorithm>
    <functional>
    <mutex>
    <optional>
    <string>
    <vector>)

set(KELVORA_TEST_PRECOMPILED_HEADERS
    ${KELVORA_QT_PRECOMPILED_HEADERS}
    <QtCore/QDir>
    <QtCore/QTemporaryDir>
    <QtTest/QSignalSpy>
    <QtTest/QTest>
    <gmock/gmock.h>
    <gtest/gtest.h>)
