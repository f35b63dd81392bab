#include "engine_ops.h"
#include "fuzz_application.h"
#include "runtime/errors.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <string>

// Gives the stand-in engine the input as an effect file or a mix file that a user imports (the
// first byte picks which). A file is either refused with OperationError or read; what was read,
// exported and imported again, is the same.

namespace {

const QTemporaryDir &folder()
{
    static const QTemporaryDir dir;
    if (!dir.isValid())
        fuzz::fail("no temporary folder");
    return dir;
}

std::string place(const char *name)
{
    return folder().filePath(QString::fromLatin1(name)).toStdString();
}

template<class Read, class Write, class ToJson>
void importExportImport(
    const QByteArray &file, const char *name, Read read, Write write, ToJson toJson)
{
    const std::string path = place(name);
    {
        QFile out(QString::fromStdString(path));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size())
            fuzz::fail("the input could not be written");
    }
    try {
        const auto imported = read(path);
        const std::string exportedPath = place("exported");
        write(imported, exportedPath);
        if (toJson(read(exportedPath)) != toJson(imported))
            fuzz::fail("an exported file imports as something else");
    } catch (const quor::engine::OperationError &) {}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    if (size == 0)
        return 0;
    const QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    using namespace quor::engine;
    if ((data[0] & 1) == 0) {
        importExportImport(file,
                           "imported.kveffect",
                           &effect::effectReadFromFile,
                           &effect::effectWriteToFile,
                           &effect::effectToJson);
    } else {
        importExportImport(file,
                           "imported.kvmix",
                           &effect_mix::effectMixReadFromFile,
                           &effect_mix::effectMixWriteToFile,
                           &effect_mix::effectMixToJson);
    }
    return 0;
}
