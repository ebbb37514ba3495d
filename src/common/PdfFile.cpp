#include "common/PdfFile.h"

namespace common {

PdfFile::PdfFile(const QString& fileName) : m_file(fileName), m_open(open()), m_writer(&m_file)
{
    m_writer.setResolution(1200);
}

bool PdfFile::open()
{
    // Never write into the target itself, whatever the folder allows.
    m_file.setDirectWriteFallback(false);
    return m_file.open(QIODevice::WriteOnly);
}

bool PdfFile::commit()
{
    return m_open && m_file.commit();
}

void PdfFile::cancel()
{
    m_file.cancelWriting();
}

} // namespace common
