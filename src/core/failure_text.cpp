#include "core/failure_text.h"

QString failureText(const std::exception &failure)
{
    // The engine's errors give their text form as what().
    return QString::fromUtf8(failure.what());
}
