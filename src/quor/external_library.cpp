/*
 * Opens the engine library with dlopen and looks up its exports with dlsym, turning each failure
 * into LibraryLoadError carrying the loader's message. loadEngineLibrary tries three locations in
 * turn and collects a note on each failed attempt; open appends that note to the debug text of the
 * library it finally opens, so a later missing symbol also tells which candidates were passed
 * over.
 */
#include "quor/external_library.h"

#include "quor/errors.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace quor {

ExternalLibrary::ExternalLibrary(void *handle, QString debugText)
    : m_handle(handle), m_debugText(std::move(debugText))
{
}

ExternalLibrary ExternalLibrary::open(const QString &nameOrPath, const QString &note)
{
    // Clears any earlier error so that the dlerror below reports this call alone.
    dlerror();
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here rather than
    // at the first call; RTLD_LOCAL keeps the engine's symbols out of the global scope.
    void *handle = dlopen(QFile::encodeName(nameOrPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *error = dlerror();
        throw LibraryLoadError(QString::fromLocal8Bit(error ? error : "unknown error"));
    }
    return ExternalLibrary(handle, QStringLiteral("by open(") + nameOrPath + u')' + note);
}

void *ExternalLibrary::lookup(const char *symbol) const
{
    dlerror();
    void *address = dlsym(m_handle, symbol);
    // A reported error and a null address both count as missing; without an error text the message
    // says "null address".
    if (const char *error = dlerror(); error || !address) {
        throw LibraryLoadError(
            QStringLiteral("Failed to lookup symbol '%1': %2. The engine library may not be "
                           "loaded correctly (%3).")
                .arg(QLatin1StringView(symbol),
                     error ? QString::fromLocal8Bit(error) : QStringLiteral("null address"),
                     m_debugText));
    }
    return address;
}

QString appLibraryDirectory()
{
    Dl_info info{};
    // dladdr on a function of this file names the shared object that contains it; 0 means the
    // address lies in no loaded object.
    if (dladdr(reinterpret_cast<const void *>(&appLibraryDirectory), &info) == 0 || !info.dli_fname)
        throw LibraryLoadError(QStringLiteral("Cannot tell where the application library lies"));
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

ExternalLibrary loadEngineLibrary(const QProcessEnvironment &environment)
{
    QString note;
    // The development directory is taken only from the environment: a default relative to the
    // working directory would load whatever library happens to lie there.
    const QString dir = environment.value(QLatin1StringView(engineLibraryDirVariable));
    if (!dir.isEmpty()) {
        const QString path = QDir(dir).filePath(QLatin1StringView(engineLibraryFile));
        if (QFileInfo::exists(path))
            return ExternalLibrary::open(path);
        // Example: a variable naming /dev/lib without the file leaves the note "(after trying
        // /dev/lib/libquor_lib.so but it does not exist)".
        note = QStringLiteral("(after trying ") + path + QStringLiteral(" but it does not exist)");
    }
    // The installed engine lies beside the application library, like a framework inside an
    // application bundle; a bare name would let the loader's search path choose.
    const QDir installed(appLibraryDirectory());
    const QString builder = installed.filePath(QLatin1StringView(engineBuilderLibrary));
    try {
        return ExternalLibrary::open(builder, note);
    } catch (const LibraryLoadError &e) {
        note += QStringLiteral(" (after trying ") + builder + QStringLiteral(" but has error ")
                + QString::fromUtf8(e.what()) + u')';
    }
    // This last attempt is not caught: its LibraryLoadError reaches the caller.
    return ExternalLibrary::open(installed.filePath(QLatin1StringView(engineLibraryFile)), note);
}

} // namespace quor
