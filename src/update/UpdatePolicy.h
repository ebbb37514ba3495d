#pragma once

#include "update/Signature.h"

#include <QDate>
#include <QString>
#include <QStringList>

// What an administrator decides for the updates of a station, in the settings: which publishers'
// keys are trusted, whether a data file must be signed, and where new editions are published. The
// system's settings (Linux: /etc/xdg/Quenderly/Vantoris.conf; elsewhere wherever QSettings keeps
// a machine's settings) come first, so a fleet is set up in one file that users cannot change;
// a user adds keys of his own but cannot lift a system's demand for signatures.
namespace update
{

struct UpdatePolicy {
    // "TrustedKeys": the system's keys, then the user's.
    QList<PublicKey> trustedKeys;
    QStringList keyProblems; // texts in TrustedKeys that are no key
    // "RequireSignature": the system's value when it sets one, else the user's; false by default.
    bool requireSignature = false;
    // "DataFileAddress": the system's, else the user's, else the product's download address. An
    // http(s) address, or a folder (a mounted share) whose newest data file is taken.
    QString dataFileAddress;
};

UpdatePolicy loadUpdatePolicy();

// True for an address the program downloads from (http or https).
bool isDownloadAddress(const QString& address);
// The folder an address names (a path or a file: URL of an existing folder); empty when it is none.
QString addressFolder(const QString& address);

// What the last successful update from a download address learnt of the file, so that an unchanged
// file is not fetched again (kept in the user's settings, group "Download").
struct DownloadValidators {
    QString address;
    QString etag;
    QString lastModified;
    QDate edition; // the date line of the file then fetched
};
DownloadValidators loadDownloadValidators(const QString& address);
void saveDownloadValidators(const DownloadValidators& validators);

} // namespace update
