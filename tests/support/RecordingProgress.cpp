/*
 * Keeps the reported texts and answers true once, at the first match of a non-empty `stopAt`.
 */
#include "support/RecordingProgress.h"

bool RecordingProgress::reportProgress(const QString& text)
{
    texts << text;
    if (!stopped && !stopAt.isEmpty() && text == stopAt) {
        stopped = true;
        return true;
    }
    return false;
}
