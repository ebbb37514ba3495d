#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The data file check for publishers and admins (`vantoris-tool validate`): the file is read exactly
// as the import reads it, into a database in memory, and nothing is written. Every line the import
// would skip is an error; what would import but serve a crew badly is a warning.
namespace update
{

struct DataFileFinding {
    qint64 line = 0; // the file's line (counted at every LF); 0 for the file as a whole
    bool error = false;
    QString message;
};

// The checks of hazard facts, which belong to the card layer; the caller supplies them. Either may
// stay empty, and its check is then left out.
struct HazardRules {
    // True for a valid hazard identification number.
    std::function<bool(const QString& hin)> isValidHin;
    // The codes of an ADR label text for which no placard is drawn.
    std::function<QStringList(const QString& label)> undrawnLabelCodes;
};

struct DataFileCheckResult {
    qint64 errors = 0;
    qint64 warnings = 0;
    bool readToEnd = false; // false: the file could not be opened or read, or its version is wrong
};

// Checks the data file `fileName`. Each finding goes to `report` as it is found: the errors in the
// order of the file, then the warnings by line.
DataFileCheckResult checkDataFile(const QString& fileName, const HazardRules& rules,
    const std::function<void(const DataFileFinding&)>& report);

} // namespace update
