#pragma once

#include <QString>
#include <QStringList>

// The updater's latest steps, each after the time it was taken, for the problem report.
class UpdateSteps final
{
public:
    static constexpr int maxSteps = 20;

    void add(const QString &text);
    const QStringList &list() const { return m_steps; }

private:
    QStringList m_steps;
};
