#pragma once

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

// The one application object of a fuzz target, made on the first input; widgets draw offscreen.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static const QApplication *application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)application;
}

// Stops a run at once with the reason: a broken promise is a finding like a crash.
[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

} // namespace fuzz
