/*
 * Reads the update policy from the system's and the user's settings, sorts addresses into
 * downloads and folders, and keeps what the last download learnt of its file. Each settings scope
 * is opened alone, and loadUpdatePolicy combines them setting by setting. The saved validators
 * come back only for the address they were saved with.
 */
#include "update/UpdatePolicy.h"

#include "common/ProductInfo.h"
#include "common/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include <memory>

namespace update
{

namespace
{

// One scope alone: a user's store must not answer with the system's value, nor the other way.
std::unique_ptr<QSettings> store(QSettings::Scope scope)
{
    auto s = std::make_unique<QSettings>(scope, common::organisation(), common::application());
    // Without this QSettings would look on in the system's and the organisation-wide settings when
    // a key is missing here.
    s->setFallbacksEnabled(false);
    return s;
}

// A missing value gives an empty list and a single text a list of one, so the lists of both scopes
// can simply be joined.
QStringList listValue(const QVariant& value)
{
    if (!value.isValid())
        return {};
    if (value.canConvert<QStringList>())
        return value.toStringList();
    return { value.toString() };
}

// "true", "1", "yes" and "on" in any letter case.
std::optional<bool> boolValue(const QVariant& value)
{
    // Not set differs from false: only a missing value lets the next scope decide.
    if (!value.isValid())
        return std::nullopt;
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes")
        || text == QLatin1String("on"))
        return true;
    return false;
}

} // namespace

UpdatePolicy loadUpdatePolicy()
{
    UpdatePolicy policy;
    const auto system = store(QSettings::SystemScope);
    const auto user = store(QSettings::UserScope);
    const QString keys = QStringLiteral("TrustedKeys");
    policy.trustedKeys
        = parsePublicKeys(listValue(system->value(keys)) + listValue(user->value(keys)), &policy.keyProblems);
    const QString require = QStringLiteral("RequireSignature");
    // The first scope that has a value wins. System unset and user "Yes" gives true; system "0"
    // and user "true" gives false.
    policy.requireSignature
        = boolValue(system->value(require)).value_or(boolValue(user->value(require)).value_or(false));
    const QString address = QStringLiteral("DataFileAddress");
    policy.dataFileAddress = system->value(address).toString().trimmed();
    // Tested after trimming, so a value of blanks counts as not set.
    if (policy.dataFileAddress.isEmpty())
        policy.dataFileAddress = user->value(address).toString().trimmed();
    if (policy.dataFileAddress.isEmpty())
        policy.dataFileAddress = common::dataFileDownload();
    return policy;
}

bool isDownloadAddress(const QString& address)
{
    const QUrl url(address.trimmed());
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

QString addressFolder(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty() || isDownloadAddress(trimmed))
        return QString();
    const QUrl url(trimmed);
    const QString path = url.isLocalFile() ? url.toLocalFile() : trimmed;
    // Looks at the disk at the time of the call, so a share that is not mounted gives an empty
    // text. A relative path is resolved against the current folder.
    return QFileInfo(path).isDir() ? QFileInfo(path).absoluteFilePath() : QString();
}

DownloadValidators loadDownloadValidators(const QString& address)
{
    const auto s = store(QSettings::UserScope);
    s->beginGroup(QStringLiteral("Download"));
    DownloadValidators v;
    // Validators of another address say nothing of this one.
    if (s->value(QStringLiteral("Address")).toString() != address)
        return DownloadValidators { address, {}, {}, {} };
    v.address = address;
    v.etag = s->value(QStringLiteral("ETag")).toString();
    v.lastModified = s->value(QStringLiteral("LastModified")).toString();
    // A missing or unreadable text gives an invalid date.
    v.edition = QDate::fromString(s->value(QStringLiteral("Edition")).toString(), Qt::ISODate);
    return v;
}

// Holds one address at a time: saving replaces the record of the previous one. replaceDatabase
// calls it once the new database is in place.
void saveDownloadValidators(const DownloadValidators& v)
{
    const auto s = store(QSettings::UserScope);
    s->beginGroup(QStringLiteral("Download"));
    s->setValue(QStringLiteral("Address"), v.address);
    s->setValue(QStringLiteral("ETag"), v.etag);
    s->setValue(QStringLiteral("LastModified"), v.lastModified);
    s->setValue(QStringLiteral("Edition"), v.edition.toString(Qt::ISODate));
    s->endGroup();
    s->sync();
}

} // namespace update
