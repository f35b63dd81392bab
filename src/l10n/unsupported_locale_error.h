#pragma once

#include <QString>

#include <stdexcept>

// Asking for the texts of a language that has none is a fault of the caller: the application
// only ever asks for the locales it resolved among the supported ones.
class UnsupportedLocaleError final : public std::invalid_argument
{
public:
    explicit UnsupportedLocaleError(const QString &localeText)
        : std::invalid_argument(
            QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". "
                           "Please report this as a fault in the application's localisation "
                           "set-up.")
                .arg(localeText)
                .toStdString())
    {}
};
