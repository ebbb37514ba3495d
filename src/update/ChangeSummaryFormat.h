#pragma once

#include "update/ChangeSummary.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The change summary written out: a text block for people (the tool, the file beside each backup,
// the clipboard), one change per line for spreadsheets and scripts, and JSON, which the "What
// Changed" window reads back.
namespace update
{

QString summaryText(const ChangeSummary& summary);

// Header "kind<TAB>UN<TAB>name<TAB>field<TAB>old<TAB>new", then one change per line: the edition
// date, each changed field of a substance, each added or removed substance, each card. Tabs and
// line ends inside values become spaces.
QString summaryTsv(const ChangeSummary& summary);

QByteArray summaryJson(const ChangeSummary& summary);
std::optional<ChangeSummary> summaryFromJson(const QByteArray& json, QString* error);

// The words for a kind of change: "added", "removed", "changed".
QString kindName(ChangeKind kind);
// A value as the summary shows it: "(empty)" for an empty one.
QString shownValue(const QString& value);

} // namespace update
