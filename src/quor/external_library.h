#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace quor {

// An opened native library. It is never closed: the engine lives as long as the process.
class ExternalLibrary final
{
public:
    // Opens a path, or a bare name through the platform's library search.
    static ExternalLibrary open(const QString &nameOrPath, const QString &note = {});

    // The export's address; throws LibraryLoadError when it is missing.
    void *lookup(const char *symbol) const;
    const QString &debugText() const { return m_debugText; }

private:
    ExternalLibrary(void *handle, QString debugText);

    void *m_handle = nullptr;
    QString m_debugText;
};

inline constexpr char engineLibraryDirVariable[] = "QBR_LUMO_LOAD_EXTERNAL_LIBRARY_NATIVE_LIB_DIR";
inline constexpr char engineLibraryFile[] = "libquor_lib.so";
inline constexpr char engineBuilderLibrary[] = "libquor_builder.so";

// The directory of the loaded application library, where the engine library is installed.
QString appLibraryDirectory();

// Finds and opens the engine library: the development directory named by the environment,
// then the builder library, then the engine library beside the application library.
ExternalLibrary loadEngineLibrary(const QProcessEnvironment &environment);

} // namespace quor
