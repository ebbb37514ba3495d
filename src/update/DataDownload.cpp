/*
 * Fetches a data file and the signature beside it over HTTP, and finds out which edition date a
 * file, a folder or an address offers. The network work runs through fetch, which hands each chunk
 * of the body to a callback and waits in a local event loop until the transfer ends. The download
 * callback writes the chunks to a .part file that takes its final name last; the edition check
 * collects only the head of the file and ends the transfer once the date line is read. ETag and
 * Last-Modified values from an earlier run make a request conditional, so a 304 answer stands for
 * unchanged data.
 */
#include "update/DataDownload.h"

#include "common/DateText.h"
#include "common/ProgressReporter.h"
#include "update/DataFileReader.h"
#include "update/DurableFile.h"
#include "update/Signature.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <zlib.h>

#include <functional>

namespace update
{

namespace
{

// A signature file is a few hundred bytes; the head of a data file holds its date in the first lines.
constexpr qint64 largestSignature = 64 * 1024;
constexpr qint64 largestHead = 1024 * 1024;

// Decimal megabytes with one digit after the point: 12345678 bytes give "12.3".
QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / 1e6, 'f', 1);
}

// One GET: the body goes to `onData` chunk by chunk (which answers false when it has had enough),
// while the progress window shows the bytes and its Stop ends the request.
struct Fetch {
    // Stays 0 when no HTTP answer came at all, for example when the connection failed. Callers
    // read it together with the error text, since a transfer that broke off can still carry 200.
    int status = 0;
    bool stopped = false;
    bool enough = false; // onData had what it needed and ended the transfer
    QString error;
    QString etag;
    QString lastModified;
    // Counts only bytes of a 200 body, because the bodies of other answers are dropped. It is
    // compared with Content-Length at the end.
    qint64 received = 0;
};

// Blocks the caller but keeps events running, so timers and the progress window go on working. The
// handlers only note why they ended the request (stopped, enough, refused, stalled) and abort it;
// the verdict is worked out once, after the loop. Null progress is allowed and leaves the transfer
// without a Stop.
Fetch fetch(const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers,
    const std::function<bool(const QByteArray&, QString*)>& onData, common::ProgressReporter* progress,
    const DownloadOptions& options)
{
    Fetch result;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Each redirect is looked at: only to https.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(options.maxRedirects);
    // An answer from a local cache could show an old edition as the current one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The bytes as published, which is what was signed: no compression on the way.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Vantoris/" VANTORIS_VERSION));
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);

    QNetworkReply* reply = manager.get(request);
    // Read as it comes, never the whole file in memory.
    reply->setReadBufferSize(256 * 1024);
    QEventLoop loop;
    QTimer stall;
    stall.setSingleShot(true);
    bool stalled = false;
    QString refused;
    QString lastText = QStringLiteral("Downloading data file");
    QElapsedTimer shown;

    // The first reason is kept, so a later one that follows from the abort cannot replace the real
    // cause.
    const auto abortWith = [&](const QString& why) {
        if (refused.isEmpty())
            refused = why;
        reply->abort();
    };
    // Restarted with each arrival, this timer measures silence and not the total time: a slow but
    // steady download may run for as long as it needs.
    QObject::connect(&stall, &QTimer::timeout, reply, [&] {
        stalled = true;
        reply->abort();
    });
    // Under the user-verified policy the reply waits at a redirect until redirectAllowed is
    // emitted, so each hop passes this check before it is followed.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl& to) {
        if (to.scheme() == QLatin1String("https"))
            emit reply->redirectAllowed();
        else
            abortWith(QStringLiteral("the server redirected to '%1', which is not an https address")
                          .arg(to.toString()));
    });
#if QT_CONFIG(ssl)
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError>& errors) {
        // Never ignored: a certificate that does not hold ends the download.
        QStringList texts;
        for (const QSslError& e : errors)
            texts << e.errorString();
        abortWith(
            QStringLiteral("the server's certificate is not valid: ") + texts.join(QStringLiteral("; ")));
    });
#endif
    const auto poll = [&] {
        // Once stopped is set, later ticks neither ask the progress window again nor abort a
        // second time.
        if (progress && !result.stopped && progress->reportProgress(lastText)) {
            result.stopped = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        stall.start(options.stallTimeoutMs);
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (result.status != 200) {
            (void)reply->readAll(); // an error page is not the data
            return;
        }
        // A missing Content-Length converts to 0, and the text below then shows only the megabytes
        // received, without a total or a percentage.
        const qint64 total = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        // The buffer is emptied in pieces of at most 64 KiB. With the read buffer capped at 256
        // KiB, bytes left in it would hold back the rest of the transfer.
        while (reply->bytesAvailable() > 0 && !result.enough && refused.isEmpty()) {
            const QByteArray chunk = reply->read(64 * 1024);
            result.received += chunk.size();
            QString why;
            if (!onData(chunk, &why)) {
                // The callback's false has two meanings: without a reason it has what it needs,
                // which counts as success; with a reason the transfer has failed.
                if (why.isEmpty()) {
                    result.enough = true;
                    reply->abort();
                } else {
                    abortWith(why);
                }
                return;
            }
        }
        // With 12500000 of 50000000 bytes received this reads "12.5 of 50.0 MB (25 %)".
        lastText = total > 0 ? QStringLiteral("Downloading data file: %1 of %2 MB (%3 %)")
                                   .arg(megabytes(result.received), megabytes(total))
                                   .arg(result.received * 100 / total)
                             : QStringLiteral("Downloading data file: %1 MB").arg(megabytes(result.received));
        // The first arrival reports at once, later ones at most every 100 ms, so that many small
        // chunks don't spend their time redrawing the window.
        if (!shown.isValid() || shown.elapsed() >= 100) {
            shown.start();
            poll();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Stop is answered while nothing arrives, too.
    QTimer poller;
    QObject::connect(&poller, &QTimer::timeout, reply, poll);
    poller.start(200);
    stall.start(options.stallTimeoutMs);
    // A reply that has already finished would not emit the signal again, and the loop would have
    // nothing to end it.
    if (!reply->isFinished())
        loop.exec();
    poller.stop();
    stall.stop();

    // An answer without a body, such as a 304, need not trigger readyRead, so the status is read
    // here for those.
    if (!result.status)
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.etag = QString::fromLatin1(reply->rawHeader("ETag"));
    result.lastModified = QString::fromLatin1(reply->rawHeader("Last-Modified"));
    // -1 marks an unannounced length, for which the byte count is not checked.
    const qint64 expected = reply->header(QNetworkRequest::ContentLengthHeader).isValid()
        ? reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()
        : -1;
    // The order of these cases matters. Every abort leaves a "cancelled" error in the reply, so
    // the reasons noted by the handlers are looked at before the reply's own error; otherwise a
    // wanted end would be reported as a failure.
    if (result.stopped || result.enough) {
        // as decided
    } else if (!refused.isEmpty()) {
        result.error = refused;
    } else if (stalled) {
        result.error
            = QStringLiteral("the server sent nothing for %1 s").arg(options.stallTimeoutMs / 1000.0);
    } else if (result.status == 304) {
        // not modified: no body
    } else if (result.status >= 300 || (result.status == 0 && reply->error() != QNetworkReply::NoError)) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        result.error = result.status > 0
            ? QStringLiteral("the server answered %1 %2").arg(result.status).arg(reason).trimmed()
            : reply->errorString();
    } else if (result.status == 200 && expected >= 0 && result.received != expected) {
        // A connection that broke off, or a server that sent more than it announced.
        result.error
            = QStringLiteral("the download ended after %1 of %2 bytes").arg(result.received).arg(expected);
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
    }
    // Catches answers that are no network error but bring no file either, such as 204.
    if (result.error.isEmpty() && !result.stopped && !result.enough && result.status != 200
        && result.status != 304)
        result.error = QStringLiteral("the server answered %1").arg(result.status);
    reply->deleteLater();
    return result;
}

QUrl signatureUrl(const QUrl& url)
{
    // Only the path is extended, so a query stays behind it: /va.dat?k=1 becomes
    // /va.dat.minisig?k=1.
    QUrl signature = url;
    signature.setPath(url.path() + QStringLiteral(".minisig"));
    return signature;
}

// Removes `path` (a leftover of an earlier run, or a link someone placed there); false when it
// stays.
bool removeEntry(const QString& path, QString* error)
{
    // exists() follows links and is false for one whose target is gone, hence the second test.
    // Removing a link deletes the link, not what it points to.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (QFile::remove(path))
        return true;
    if (error)
        *error = QStringLiteral("cannot delete '%1'").arg(QDir::toNativeSeparators(path));
    return false;
}

// The first date line of the text that starts with `head` (plain or the start of a gzip stream).
std::optional<QDate> dateInHead(const QByteArray& head)
{
    QByteArray text = head;
    if (head.startsWith("\x1f\x8b")) {
        text.clear();
        z_stream zs {};
        // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its
        // own format.
        if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
            return std::nullopt;
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(head.constData()));
        zs.avail_in = uInt(head.size());
        // One buffer is all that gets unpacked: a date line beyond the first 256 KiB of text is
        // not found in a gzip stream.
        QByteArray out(256 * 1024, Qt::Uninitialized);
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = uInt(out.size());
        const int rc = inflate(&zs, Z_SYNC_FLUSH);
        // Input cut off in the middle of the stream is normal here, and what was unpacked up to
        // the cut is used. On any other code the text stays empty and no date is found.
        if (rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR)
            text = out.left(out.size() - qsizetype(zs.avail_out));
        inflateEnd(&zs);
    }
    // A chunk ending in "#DATE|20" yields nothing yet; the line counts once its newline has
    // arrived, so half a date is not taken for a whole one.
    const QList<QByteArray> lines = text.split('\n');
    // The last piece may be a line cut by the end of what arrived so far.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (const qsizetype cr = line.indexOf('\r'); cr >= 0)
            line.truncate(cr);
        line = line.trimmed();
        if (line.startsWith("#DATE|")) {
            const QList<QByteArray> fields = line.split('|');
            return common::parseDateText(QString::fromLatin1(fields.value(1)));
        }
    }
    return std::nullopt;
}

} // namespace

// Works in a fixed order: clear old files, fetch the body into .part, fetch the signature, write
// it, then rename. The target name therefore appears only for a complete body whose signature
// question is settled. Failures after the .part file is created remove it again.
DownloadResult downloadDataFile(
    const QString& address, const QString& target, common::ProgressReporter& progress, const DownloadOptions& options)
{
    DownloadResult result;
    const QUrl url(address.trimmed());
    const QString part = target + QStringLiteral(".part");
    const QString signature = signatureFileName(target);
    // The old target goes before the request is sent, so after a NotModified outcome there is no
    // file at that path.
    for (const QString& stale : { part, target, signature }) {
        if (!removeEntry(stale, &result.error))
            return result;
    }

    QList<QPair<QByteArray, QByteArray>> conditions;
    // Validators belong to one address; sent to another, they could produce a 304 for a file that
    // was not fetched from there.
    if (options.previous.address == address) {
        if (!options.previous.etag.isEmpty())
            conditions.append({ "If-None-Match", options.previous.etag.toLatin1() });
        if (!options.previous.lastModified.isEmpty())
            conditions.append({ "If-Modified-Since", options.previous.lastModified.toLatin1() });
    }

    {
        QFile out(part);
        // A new entry of our own: an existing one (a link planted there) is never written through.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            result.error = QStringLiteral("cannot create '%1': %2")
                               .arg(QDir::toNativeSeparators(part), out.errorString());
            return result;
        }
        const Fetch f = fetch(
            url, conditions,
            [&out](const QByteArray& chunk, QString* why) {
                if (out.write(chunk) == chunk.size())
                    return true;
                *why = QStringLiteral("cannot write '%1': %2")
                           .arg(QDir::toNativeSeparators(out.fileName()), out.errorString());
                return false;
            },
            &progress, options);
        // Buffered bytes may fail to reach the disk only now, so the flush counts towards success.
        // The file is closed before the removal or rename below, which Windows refuses for an open
        // file.
        const bool flushed = out.flush();
        out.close();
        result.etag = f.etag;
        result.lastModified = f.lastModified;
        result.bytes = f.received;
        if (f.stopped || !f.error.isEmpty() || f.status != 200 || !flushed) {
            QFile::remove(part);
            if (f.stopped)
                result.outcome = DownloadResult::Outcome::Stopped;
            else if (f.status == 304 && f.error.isEmpty())
                result.outcome = DownloadResult::Outcome::NotModified;
            else
                result.error = !f.error.isEmpty() ? f.error
                    : flushed                     ? QStringLiteral("the server answered %1").arg(f.status)
                              : QStringLiteral("cannot write '%1'").arg(QDir::toNativeSeparators(part));
            return result;
        }
    }

    // The publisher's signature beside it. None there (404) is an unsigned file; anything else that
    // goes wrong ends the download, so that a signature kept back cannot pass for an unsigned file.
    QByteArray signatureBytes;
    const Fetch s = fetch(
        signatureUrl(url), {},
        [&signatureBytes](const QByteArray& chunk, QString* why) {
            signatureBytes += chunk;
            if (signatureBytes.size() <= largestSignature)
                return true;
            *why = QStringLiteral("the signature file is larger than any signature");
            return false;
        },
        &progress, options);
    // fetch reports a 404 as an error like any other, so the status is what lets an unsigned file
    // through.
    if (s.stopped || (!s.error.isEmpty() && s.status != 404)) {
        QFile::remove(part);
        result.outcome = s.stopped ? DownloadResult::Outcome::Stopped : DownloadResult::Outcome::Failed;
        result.error
            = s.stopped ? QString() : QStringLiteral("the signature could not be fetched: ") + s.error;
        return result;
    }
    if (s.status == 200) {
        QFile out(signature);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            || out.write(signatureBytes) != signatureBytes.size() || !out.flush()) {
            result.error = QStringLiteral("cannot write '%1'").arg(QDir::toNativeSeparators(signature));
            out.close();
            QFile::remove(signature);
            QFile::remove(part);
            return result;
        }
        result.signature = true;
    }
    // The signature is already on disk at this point, so the data file does not appear under its
    // final name ahead of it. If the rename fails, both go.
    if (!replaceFile(part, target, false, &result.error)) {
        QFile::remove(part);
        QFile::remove(signature);
        return result;
    }
    result.outcome = DownloadResult::Outcome::Fetched;
    return result;
}

// Reads through DataFileReader and lets the first date line decide; if its text does not parse, no
// later line is tried.
std::optional<QDate> dataFileDate(const QString& path)
{
    DataFileReader reader;
    if (!reader.open(path))
        return std::nullopt;
    QString line;
    // The date comes at the top; a file without one in its first lines is not searched to its end.
    for (int n = 0; n < 1000 && reader.readLine(&line); ++n) {
        if (line.startsWith(QLatin1String("#DATE|")))
            return common::parseDateText(line.section(QLatin1Char('|'), 1, 1));
    }
    return std::nullopt;
}

// Ranks by the date inside each file; the modification time only breaks a tie. An older edition
// copied in today loses to a newer one copied last week. With no dated file the result is empty
// and the edition is an invalid date.
QString newestDataFile(const QString& folder, QDate* edition)
{
    QString newest;
    QDate newestDate;
    QDateTime newestTime;
    const QFileInfoList files = QDir(folder).entryInfoList(
        { QStringLiteral("va*.dat*"), QStringLiteral("va*.asc"), QStringLiteral("va*.gz") }, QDir::Files);
    for (const QFileInfo& file : files) {
        // The pattern va*.dat* also matches va1.dat.minisig and va1.dat.part, which are not data
        // files to choose from.
        if (file.fileName().endsWith(QLatin1String(".minisig"))
            || file.fileName().endsWith(QLatin1String(".part")))
            continue;
        const std::optional<QDate> date = dataFileDate(file.filePath());
        if (!date)
            continue;
        if (newest.isEmpty() || *date > newestDate
            || (*date == newestDate && file.lastModified() > newestTime)) {
            newest = file.filePath();
            newestDate = *date;
            newestTime = file.lastModified();
        }
    }
    if (edition)
        *edition = newestDate;
    return newest;
}

EditionCheck checkEdition(
    const QString& address, const QDate& current, common::ProgressReporter& progress, const DownloadOptions& options)
{
    EditionCheck check;
    // An edition equal to the current one counts as Current, so only a strictly later date is
    // offered as Newer.
    const auto judge = [&](const QDate& edition) {
        check.edition = edition;
        check.outcome = edition > current ? EditionCheck::Outcome::Newer : EditionCheck::Outcome::Current;
        return check;
    };
    if (const QString folder = addressFolder(address); !folder.isEmpty()) {
        QDate edition;
        if (newestDataFile(folder, &edition).isEmpty()) {
            check.error
                = QStringLiteral("no data file with a date in '%1'").arg(QDir::toNativeSeparators(folder));
            return check;
        }
        return judge(edition);
    }
    if (!isDownloadAddress(address)) {
        check.error = QStringLiteral("'%1' is neither an http(s) address nor a folder").arg(address);
        return check;
    }
    // What the last update fetched is known by its date: unchanged, it needs no second look.
    QList<QPair<QByteArray, QByteArray>> conditions;
    const DownloadValidators& previous = options.previous;
    // A 304 brings no body to read a date from, so the request is conditional only when the
    // earlier edition date is known and can stand in for it.
    if (previous.address == address && previous.edition.isValid()) {
        if (!previous.etag.isEmpty())
            conditions.append({ "If-None-Match", previous.etag.toLatin1() });
        if (!previous.lastModified.isEmpty())
            conditions.append({ "If-Modified-Since", previous.lastModified.toLatin1() });
    }
    QByteArray head;
    std::optional<QDate> found;
    const Fetch f = fetch(
        QUrl(address.trimmed()), conditions,
        [&](const QByteArray& chunk, QString* why) {
            head += chunk;
            // The whole head is examined again with each chunk, since dateInHead keeps no state
            // between calls.
            found = dateInHead(head);
            if (found)
                return false;
            if (head.size() > largestHead) {
                *why = QStringLiteral("no date line in the first %1 MB").arg(largestHead / 1000000);
                return false;
            }
            return true;
        },
        &progress, options);
    if (f.stopped) {
        check.error = QStringLiteral("stopped");
        return check;
    }
    if (f.status == 304 && f.error.isEmpty())
        return judge(previous.edition);
    if (!f.error.isEmpty()) {
        check.error = f.error;
        return check;
    }
    // Reached when the body ended before a date line was complete. In a plain file whose last line
    // is the date line without a newline, the added one completes it.
    if (!found)
        found = dateInHead(head + '\n');
    if (!found) {
        check.error = QStringLiteral("the data file at '%1' has no date line").arg(address);
        return check;
    }
    return judge(*found);
}

} // namespace update
