#pragma once

#include <QObject>

// Fires once per new signal-history texture; the graph painters repaint on it.
class SignalDataNotifier final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void notifyListeners() { emit changed(); }

signals:
    void changed();
};
