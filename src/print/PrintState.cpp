#include "print/PrintState.h"

namespace print {

namespace {
bool g_printCancelled = false;
bool g_previewLoaded = false;
bool g_runActive = false;
QString g_printFailure;
} // namespace

bool printCancelled()
{
    return g_printCancelled;
}

void setPrintCancelled(bool cancelled)
{
    g_printCancelled = cancelled;
    if (!cancelled)
        g_printFailure.clear();
}

QString printFailure()
{
    return g_printFailure;
}

void setPrintFailure(const QString& reason)
{
    g_printCancelled = true;
    g_printFailure = reason;
}

bool previewLoaded()
{
    return g_previewLoaded;
}

void setPreviewLoaded(bool loaded)
{
    g_previewLoaded = loaded;
}

bool printRunActive()
{
    return g_runActive;
}

PrintRunGuard::PrintRunGuard() : m_acquired(!g_runActive)
{
    if (m_acquired)
        g_runActive = true;
}

PrintRunGuard::~PrintRunGuard()
{
    if (m_acquired)
        g_runActive = false;
}

} // namespace print
