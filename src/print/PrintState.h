#pragma once

#include <QObject>
#include <QString>

namespace common {
class ProgressReporter;
}

// The program-wide values of printing. Every print run, the preview window and the progress window
// share one document, so one run at a time: the run guard tells whether a run is under way.
namespace print {

// The current print run is to stop and its document is to be thrown away. Cleared at the start of
// each run; set by the progress window's Cancel button and by a printout that fails (which gives
// its reason to its caller).
bool printCancelled();
void setPrintCancelled(bool cancelled);

class PrintDocument;
// How a printout gives up: sets printCancelled(), throws `document`'s content away and gives
// `reason` to the caller through `failure` (empty for a cancel). Returns false, the printout's
// outcome.
bool cancelPrintout(PrintDocument& document, QString* failure = nullptr, const QString& reason = QString());

// The preview window is loaded (visible or hidden).
bool previewLoaded();
void setPreviewLoaded(bool loaded);

// True while a print run builds or outputs its document.
bool printRunActive();

// Tells the windows when a print run starts and ends, so that they can hold back what would change
// the session (language, database, search) under a run: one run keeps one language and one
// database from start to end.
class PrintRunNotifier : public QObject
{
    Q_OBJECT

signals:
    void runActiveChanged(bool active);
};
PrintRunNotifier& printRunNotifier();

// Marks a print run as under way for its lifetime. `acquired()` is false when another run already
// holds the guard; that run goes on and this one must not start.
class PrintRunGuard
{
public:
    PrintRunGuard();
    ~PrintRunGuard();
    PrintRunGuard(const PrintRunGuard&) = delete;
    PrintRunGuard& operator=(const PrintRunGuard&) = delete;
    bool acquired() const { return m_acquired; }

private:
    bool m_acquired;
};

// A printout's checkpoint: shows `text` on `progress` and lets the user interface run. True when
// the run is to stop, because the user stopped it there or printCancelled() was set meanwhile.
bool stopRequested(common::ProgressReporter& progress, const QString& text);
// The same between two texts.
bool stopRequested(common::ProgressReporter& progress);

} // namespace print
