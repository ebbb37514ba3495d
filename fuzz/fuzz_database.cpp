// Loads arbitrary bytes as a database image, with the connection settings of every database file,
// and reads it as the program does: the probe, connecting (criteria lists, languages, date, UI
// texts), a search of each kind and the cards they find, in the first language and in the first
// displayable one.
#include "ReadThrough.h"

#include <QGuiApplication>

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
    (void)testsupport::readImage(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
