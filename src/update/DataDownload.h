#pragma once

#include "update/UpdatePolicy.h"

#include <QDate>
#include <QString>

#include <optional>

namespace common {
class ProgressReporter;
}

// Fetching a data file from where its publisher puts it: an http(s) address, fetched with its
// ".minisig", or a folder (a network share mounted on the station) whose newest data file is taken.
// Nothing here trusts what it fetches: the update checks the signature and the content.
namespace update
{

struct DownloadOptions {
    // A connection that sends nothing for this long is given up.
    int stallTimeoutMs = 30000;
    int maxRedirects = 5;
    // From the last successful update from this address: asked for "only if changed".
    DownloadValidators previous;
};

struct DownloadResult {
    enum class Outcome { Fetched, NotModified, Stopped, Failed };
    Outcome outcome = Outcome::Failed;
    QString error; // why it failed
    bool signature = false; // a ".minisig" came with it
    QString etag;
    QString lastModified;
    qint64 bytes = 0;
};

// Fetches the data file at `address` into `target` and, when the publisher has one, its signature
// (the address with ".minisig" appended) into signatureFileName(target). The bytes go to `target`
// + ".part" and take the name only when complete; a failed or stopped download leaves neither file
// (nor an older signature). Progress ("Downloading data file: 1.2 of 5.5 MB (22 %)") goes to
// `progress`, whose Stop ends it. Redirects are followed only to https; certificate errors end it.
DownloadResult downloadDataFile(const QString& address, const QString& target, common::ProgressReporter& progress,
    const DownloadOptions& options = {});

// The date line of a data file, plain or gzip; nullopt when it has none that reads as a date.
std::optional<QDate> dataFileDate(const QString& path);
// The data file (va*.dat, va*.asc, va*.gz) in `folder` with the latest date line; empty when none.
QString newestDataFile(const QString& folder, QDate* edition = nullptr);

// Whether the publisher has an edition newer than `current`, without fetching more than its first
// lines.
struct EditionCheck {
    enum class Outcome { Newer, Current, Failed };
    Outcome outcome = Outcome::Failed;
    QDate edition; // of the file at the address (invalid when unknown)
    QString error;
};
EditionCheck checkEdition(const QString& address, const QDate& current, common::ProgressReporter& progress,
    const DownloadOptions& options = {});

} // namespace update
