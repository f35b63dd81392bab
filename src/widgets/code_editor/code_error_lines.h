#pragma once

#include <QMap>
#include <QObject>
#include <QString>

// The lines a code editor marks as erroneous: line number (1 for the first line) to message.
// Only whether a line has an entry shows; the messages are for the caller.
class CodeErrorLines final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QMap<int, QString> &errors() const { return m_errors; }
    // Replaces the whole map and notifies.
    void setErrors(const QMap<int, QString> &errors);

signals:
    void changed();

private:
    QMap<int, QString> m_errors;
};
