#include "support/TestSupport.h"

#include "db/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <zlib.h>

namespace testsupport {

TemporarySettings::TemporarySettings()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    clear();
}

TemporarySettings::~TemporarySettings()
{
    clear();
}

void TemporarySettings::clear()
{
    QSettings s(QStringLiteral("Quenderly"), QStringLiteral("Vantoris"));
    s.clear();
    s.sync();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

bool writeGzipFile(const QString& path, const QByteArray& bytes)
{
    gzFile gz = gzopen(QFile::encodeName(path).constData(), "wb");
    if (!gz)
        return false;
    const bool ok = bytes.isEmpty() || gzwrite(gz, bytes.constData(), unsigned(bytes.size())) == bytes.size();
    return gzclose(gz) == Z_OK && ok;
}

bool createEmptyDatabase(const QString& path)
{
    db::Connection c;
    return c.open(path, db::Connection::OpenMode::ReadWriteCreate) && c.createSchema();
}

QString sourceDir()
{
    const QString fromEnv = qEnvironmentVariable("VANTORIS_SOURCE_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(VANTORIS_TEST_SOURCE_DIR) : fromEnv;
}

} // namespace testsupport
