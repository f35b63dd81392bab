#pragma once

#include <QObject>

#include <utility>

// The signal half of ValueNotifier; moc cannot process class templates.
class ValueNotifierBase : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void valueChanged();
};

// A value that tells its listeners, through valueChanged(), whenever it is set to a value that
// differs (by ==) from the one it holds.
template<class T>
class ValueNotifier final : public ValueNotifierBase
{
public:
    explicit ValueNotifier(T value = T{}, QObject *parent = nullptr)
        : ValueNotifierBase(parent)
        , m_value(std::move(value))
    {}

    const T &value() const { return m_value; }

    void setValue(T value)
    {
        if (m_value == value)
            return;
        m_value = std::move(value);
        emit valueChanged();
    }

private:
    T m_value;
};
