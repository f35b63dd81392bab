#pragma once

#include <QString>

// The file name an export dialog proposes for an entry: lower-case ASCII letters, digits and
// underscores only, accents folded away and blanks turned into underscores. No extension; the
// result may be empty.
QString deriveFilename(const QString &name);
