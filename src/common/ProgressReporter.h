#pragma once

#include <QString>

namespace common {

// Progress of long work (the import, the update's stages, the printouts): a window shows it and
// lets the user stop, the tool writes it to the terminal or keeps quiet, tests record it.
class ProgressReporter
{
public:
    virtual ~ProgressReporter() = default;
    // Shows `text`, lets the user interface run and answers true when the user asked to stop (and
    // confirmed it, where the window asks).
    virtual bool reportProgress(const QString& text) = 0;
    // Lets the user interface run between two texts (a repaint, a press of Stop); true when the
    // user asked to stop. Work that polls with texts only needs nothing here.
    virtual bool pollProgress() { return false; }
};

// Progress that goes nowhere and never stops.
class SilentProgress : public ProgressReporter
{
public:
    bool reportProgress(const QString&) override { return false; }
};

} // namespace common
