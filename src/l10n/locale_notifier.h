#pragma once

#include <QObject>

// Tells pages that the current message set has changed, so that they re-read their texts.
class LocaleNotifier final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void localeChanged();
};
