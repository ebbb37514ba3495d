/*
 * Keeps the shared print flags in plain globals through which a run is started, watched and
 * stopped. PrintRunGuard takes the active flag and announces it, while stopRequested() combines
 * the progress window's answer with the cancel flag that cancelPrintout() raises. Nothing here
 * lowers the cancel flag by itself; callers do so through setPrintCancelled().
 */
#include "print/PrintState.h"

#include "common/ProgressReporter.h"
#include "print/PrintDocument.h"

namespace print {

namespace {
bool g_printCancelled = false;
bool g_previewLoaded = false;
bool g_runActive = false;
} // namespace

bool printCancelled()
{
    return g_printCancelled;
}

void setPrintCancelled(bool cancelled)
{
    g_printCancelled = cancelled;
}

bool cancelPrintout(PrintDocument& document, QString* failure, const QString& reason)
{
    setPrintCancelled(true);
    document.discardDocument();
    if (failure)
        *failure = reason;
    return false;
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

PrintRunNotifier& printRunNotifier()
{
    static PrintRunNotifier notifier;
    return notifier;
}

// A second guard finds the flag taken and keeps m_acquired false, so its destructor leaves the
// first run's flag alone.
PrintRunGuard::PrintRunGuard() : m_acquired(!g_runActive)
{
    if (m_acquired) {
        // Set before the signal, so a slot asking printRunActive() gets the new value.
        g_runActive = true;
        emit printRunNotifier().runActiveChanged(true);
    }
}

PrintRunGuard::~PrintRunGuard()
{
    if (m_acquired) {
        g_runActive = false;
        emit printRunNotifier().runActiveChanged(false);
    }
}

bool stopRequested(common::ProgressReporter& progress, const QString& text)
{
    // Both asked, always: the progress window answers for its Cancel, while the flag may also have
    // been set by a card being composed.
    const bool stopped = progress.reportProgress(text);
    return stopped || printCancelled();
}

bool stopRequested(common::ProgressReporter& progress)
{
    const bool stopped = progress.pollProgress();
    return stopped || printCancelled();
}

} // namespace print
