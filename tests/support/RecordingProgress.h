#pragma once

#include "common/ProgressReporter.h"

#include <QString>
#include <QStringList>

// A progress reporter that records the texts and never stops (or stops at a given text).
class RecordingProgress : public common::ProgressReporter
{
public:
    bool reportProgress(const QString& text) override;
    QStringList texts;
    QString stopAt; // answer true the first time this text is reported
    bool stopped = false;
};
