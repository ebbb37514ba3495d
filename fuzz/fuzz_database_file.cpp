// Writes arbitrary bytes as a database file, with a journal or a write-ahead log beside it or cut
// short while it is read (see testsupport::readDatabaseFile), and reads it from the disk the way the
// program reads a user's database: the paths the in-memory image of fuzz_database never takes.
#include "ReadThrough.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives for the whole run: cards are composed in documents, which need the application.
    static QGuiApplication app(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One scratch folder per process, emptied for each input.
    static QTemporaryDir dir;
    (void)testsupport::readDatabaseFile(
        dir.path(), QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
