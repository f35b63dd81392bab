#pragma once

#include <QUrl>

#include <memory>

// Opens web addresses in the user's browser, behind an interface so that tests can watch it.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // False when the address was refused or could not be opened.
    virtual bool openUrl(const QUrl &url) = 0;

    // Opens only http and https addresses: the addresses come from outside (the release feed),
    // and other schemes could open local files or programs.
    static std::unique_ptr<UrlOpener> createSystemOpener();
};
