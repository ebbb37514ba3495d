#include "common/ProductInfo.h"
#include "update/UpdatePolicy.h"

#include "support/TestSupport.h"

#include <QSettings>
#include <QtTest>

using namespace update;

// The update policy from the settings: the system's store first, the user's after it.
class TestUpdatePolicy : public QObject
{
    Q_OBJECT

    testsupport::TemporarySettings m_settings;
    QTemporaryDir m_systemDir;

    void write(QSettings::Scope scope, const QString& name, const QVariant& value)
    {
        QSettings s(scope, QStringLiteral("Quenderly"), QStringLiteral("Vantoris"));
        s.setValue(name, value);
        s.sync();
    }

private slots:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_systemDir.path());
    }

    void init()
    {
        m_settings.clear();
        QSettings s(QSettings::SystemScope, QStringLiteral("Quenderly"), QStringLiteral("Vantoris"));
        s.clear();
        s.sync();
    }

    void defaults()
    {
        const UpdatePolicy p = loadUpdatePolicy();
        QVERIFY(p.trustedKeys.isEmpty());
        QVERIFY(!p.requireSignature);
        QCOMPARE(p.dataFileAddress, common::dataFileDownload());
    }

    void requireSignature_data()
    {
        QTest::addColumn<QVariant>("system");
        QTest::addColumn<QVariant>("user");
        QTest::addColumn<bool>("required");
        QTest::newRow("user asks") << QVariant() << QVariant("true") << true;
        QTest::newRow("system asks, user says no") << QVariant("true") << QVariant("false") << true;
        QTest::newRow("system says no, user asks") << QVariant("false") << QVariant("true") << false;
        QTest::newRow("written as 1") << QVariant("1") << QVariant() << true;
        QTest::newRow("nonsense is no") << QVariant("perhaps") << QVariant("true") << false;
    }

    void requireSignature()
    {
        QFETCH(QVariant, system);
        QFETCH(QVariant, user);
        if (system.isValid())
            write(QSettings::SystemScope, QStringLiteral("RequireSignature"), system);
        if (user.isValid())
            write(QSettings::UserScope, QStringLiteral("RequireSignature"), user);
        QFETCH(bool, required);
        QCOMPARE(loadUpdatePolicy().requireSignature, required);
    }

    void keysAndAddress()
    {
        const KeyPair a = generateKeyPair();
        const KeyPair b = generateKeyPair();
        const KeyPair c = generateKeyPair();
        write(QSettings::SystemScope, QStringLiteral("TrustedKeys"),
            QStringList { a.publicKey.text(), b.publicKey.text() });
        write(QSettings::UserScope, QStringLiteral("TrustedKeys"),
            c.publicKey.text() + QStringLiteral(" not-a-key"));
        write(QSettings::UserScope, QStringLiteral("DataFileAddress"),
            QStringLiteral("https://user.example/va.gz"));
        UpdatePolicy p = loadUpdatePolicy();
        QCOMPARE(p.trustedKeys, (QList<PublicKey> { a.publicKey, b.publicKey, c.publicKey }));
        QCOMPARE(p.keyProblems.size(), 1);
        QCOMPARE(p.dataFileAddress, QStringLiteral("https://user.example/va.gz"));
        write(QSettings::SystemScope, QStringLiteral("DataFileAddress"),
            QStringLiteral("https://fleet.example/va.gz"));
        QCOMPARE(loadUpdatePolicy().dataFileAddress, QStringLiteral("https://fleet.example/va.gz"));
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("download");
        QTest::addColumn<bool>("folder");
        QTest::newRow("https") << "https://vantoris.example.org/va.gz" << true << false;
        QTest::newRow("http") << "http://127.0.0.1:8080/va.dat" << true << false;
        QTest::newRow("ftp") << "ftp://example.org/va.dat" << false << false;
        QTest::newRow("folder") << "@folder" << false << true;
        QTest::newRow("file URL of a folder") << "@folderUrl" << false << true;
        QTest::newRow("missing folder") << "/no/such/folder" << false << false;
    }

    void addresses()
    {
        QFETCH(QString, address);
        if (address == QLatin1String("@folder"))
            address = m_systemDir.path();
        if (address == QLatin1String("@folderUrl"))
            address = QUrl::fromLocalFile(m_systemDir.path()).toString();
        QFETCH(bool, download);
        QFETCH(bool, folder);
        QCOMPARE(isDownloadAddress(address), download);
        QCOMPARE(!addressFolder(address).isEmpty(), folder);
    }

    // What the last download learnt is kept per address; another address starts afresh.
    void validators()
    {
        saveDownloadValidators({ QStringLiteral("https://a/va.gz"), QStringLiteral("\"e1\""),
            QStringLiteral("Tue"), QDate(2026, 12, 1) });
        const DownloadValidators same = loadDownloadValidators(QStringLiteral("https://a/va.gz"));
        QCOMPARE(same.etag, QStringLiteral("\"e1\""));
        QCOMPARE(same.edition, QDate(2026, 12, 1));
        const DownloadValidators other = loadDownloadValidators(QStringLiteral("https://b/va.gz"));
        QVERIFY(other.etag.isEmpty());
        QVERIFY(!other.edition.isValid());
    }
};

QTEST_GUILESS_MAIN(TestUpdatePolicy)
#include "tst_updatepolicy.moc"
