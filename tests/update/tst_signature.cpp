/*
 * Checks signature handling by making real keys and files at run time and comparing the verdict
 * structs and texts that come back. A key pair generated once before the tests plays the trusted
 * signer and a second pair the stranger. Test files go into one temporary directory that lasts for
 * the whole run, so tests rewrite or remove what an earlier step may have left there. The last
 * test runs the external program on the same kind of file and is skipped where that program is not
 * installed.
 */
#include "update/Signature.h"

#include "support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace update;
using Status = SignatureCheck::Status;

// Lets the enum travel inside a QVariant, which the addColumn<Status> and QFETCH(Status, ...)
// calls below depend on. The macro specialises a Qt template, so it has to stand at global scope,
// outside the anonymous namespace.
Q_DECLARE_METATYPE(SignatureCheck::Status)

namespace
{

// Shared by all tests, which change only copies of it. It has to contain ACETONE: without it the
// "tampered" row would replace nothing and the file would still match its signature.
const QByteArray dataText = testsupport::minimalDataFile("01-12-2026");

// Runs minisign in `dir` and waits for it (it never asks: keys are made without a password).
int minisign(const QString& program, const QStringList& args, const QString& dir, QString* output = nullptr)
{
    // Gives the program's exit code, or -1 if it did not start, ran past 30 seconds or crashed, so
    // a comparison with 0 fails in each of those cases.
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // With its input closed, the program reads end of file instead of waiting for an answer that
    // no one will type.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000))
        return -1;
    // Standard error is merged in, so messages from both streams can be searched. After a timeout
    // or failed start the caller's string keeps its previous content.
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

// Signed data files: our reading of minisign's formats, our verdicts, and both directions against
// the real minisign program.
class TestSignature : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The tests hand this pair's public key to the checks as the trusted one; m_otherKeys signs
    // where an unknown signer is wanted.
    KeyPair m_keys;
    KeyPair m_otherKeys;

    QString writeData(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        // QVERIFY expands to a plain return on failure, which would not compile in a function
        // returning QString, so the lambda takes that return. A failed write is still recorded as
        // a test failure, but the path is returned and the caller carries on.
        [&] { QVERIFY(testsupport::writeFile(path, bytes)); }();
        return path;
    }

private slots:
    void initTestCase()
    {
        // Qt Test calls initTestCase once before the other slots, so they can all rely on both
        // pairs being filled.
        m_keys = generateKeyPair();
        m_otherKeys = generateKeyPair();
        QCOMPARE(m_keys.secretKey.size(), 64);
        QVERIFY(m_keys.publicKey.keyId != m_otherKeys.publicKey.keyId);
    }

    void publicKeys()
    {
        const PublicKey& key = m_keys.publicKey;
        // A minisign key starts with the bytes "Ed", which Base64 turns into "RW". The ID that
        // follows is 8 bytes, hence the 16 hex digits expected next.
        QVERIFY(key.text().startsWith(QLatin1String("RW")));
        QCOMPARE(key.idText().size(), 16);
        QCOMPARE(parsePublicKey(key.text()), key);
        QCOMPARE(parsePublicKey(publicKeyFileText(key)), key); // a .pub file with its comment
        QCOMPARE(parsePublicKey(QStringLiteral("  ") + key.text() + QStringLiteral("\r\n")), key);
        // A full key is 42 bytes: 2 for the mark, 8 for the ID and 32 for the key, or 56 Base64
        // characters. So 40 characters give only 30 bytes, the added "AAAA" gives 45, and the "Xx"
        // case has the right length but a wrong mark.
        for (const QString& bad : { QString(), QStringLiteral("RW"), QStringLiteral("not a key"),
                 key.text().left(40), key.text() + QStringLiteral("AAAA"),
                 QString::fromLatin1(QByteArray("Xx" + QByteArray(40, 'k')).toBase64()) }) {
            QString error;
            QVERIFY2(!parsePublicKey(bad, &error), qPrintable(bad));
            QVERIFY(!error.isEmpty());
        }
        // A settings value: several keys, any separator; what is no key is named.
        QStringList problems;
        const QList<PublicKey> keys
            = parsePublicKeys({ key.text() + QStringLiteral(", ") + m_otherKeys.publicKey.text(),
                                  QStringLiteral("junk; ") + key.text() },
                &problems);
        // Four items go in: the key, the other key, junk and the first key again. The repeat is
        // dropped without being counted as a problem, and the order of first appearance is kept.
        QCOMPARE(keys, (QList<PublicKey> { key, m_otherKeys.publicKey }));
        QCOMPARE(problems.size(), 1);
    }

    void verdicts_data()
    {
        // "how" picks the branch in verdicts() that prepares the files. "text" is only the
        // expected beginning of the message, with %1 standing for the trusted key's ID and %2 for
        // the other key's.
        QTest::addColumn<QString>("how");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("signed by a trusted key") << "good" << Status::Trusted << "Signed: va2026 (%1)";
        QTest::newRow("no signature file") << "none" << Status::NotSigned << "Not signed";
        QTest::newRow("a key not trusted")
            << "other key" << Status::UnknownKey << "Signed by an unknown key (%2)";
        QTest::newRow("a byte changed")
            << "tampered" << Status::Mismatch
            << "The data file's signature does not match: the file was changed after it "
               "was signed.";
        QTest::newRow("the trusted comment changed")
            << "comment" << Status::Mismatch << "The data file's signature";
        QTest::newRow("a signature of another file")
            << "other file" << Status::Mismatch << "The data file's signature";
        QTest::newRow("garbage") << "garbage" << Status::Mismatch << "The data file's signature";
        QTest::newRow("three lines") << "short" << Status::Mismatch << "The data file's signature";
        QTest::newRow("legacy Ed form") << "legacy" << Status::Mismatch << "The data file's signature";
    }

    void verdicts()
    {
        QFETCH(QString, how);
        // Each row starts from fresh data and no signature file, because the rows share these
        // names. Otherwise the "none" row would find the signature left by the row before it.
        const QString data = writeData(QStringLiteral("va.dat"), dataText);
        QFile::remove(signatureFileName(data));
        const KeyPair& signer = how == QLatin1String("other key") ? m_otherKeys : m_keys;
        std::optional<QByteArray> signature = signFile(data, signer, QStringLiteral("va2026"));
        QVERIFY(signature);
        // The data is changed after signing and keeps its length, so a check of the size alone
        // would not notice.
        if (how == QLatin1String("tampered"))
            writeData(QStringLiteral("va.dat"), QByteArray(dataText).replace("ACETONE", "ACETONF"));
        if (how == QLatin1String("comment"))
            signature->replace("trusted comment: va2026", "trusted comment: va2027");
        if (how == QLatin1String("other file")) {
            const QString other = writeData(QStringLiteral("other.dat"), "#VANTORIS|1.00\n");
            // This signature is well formed and made by the trusted key, but over other bytes, so
            // a known key ID alone must not be enough.
            signature = signFile(other, m_keys, QStringLiteral("va2026"));
        }
        if (how == QLatin1String("garbage"))
            signature = QByteArray("untrusted comment: x\n!!!!\ntrusted comment: y\n????\n");
        // Cuts at the start of the third line. The search runs from the end because "untrusted
        // comment" on the first line contains the same words, and a search from the front would
        // stop there.
        if (how == QLatin1String("short"))
            signature = signature->left(signature->lastIndexOf("trusted comment"));
        if (how == QLatin1String("legacy")) {
            // The same signature marked as the unhashed kind.
            QList<QByteArray> lines = signature->split('\n');
            QByteArray raw = QByteArray::fromBase64(lines[1]);
            // The decoded line begins with a two-letter mark, "ED" for the hashed kind and "Ed"
            // for the legacy one. Changing byte 1 switches the kind and leaves the key ID and the
            // signature bytes as they were.
            raw[1] = 'd';
            lines[1] = raw.toBase64();
            signature = lines.join('\n');
        }
        if (how != QLatin1String("none"))
            writeData(QStringLiteral("va.dat.minisig"), *signature);

        // Only m_keys is passed as trusted, which is what makes the "other key" row end as
        // UnknownKey.
        const SignatureCheck check = checkDataFileSignature(data, { m_keys.publicKey });
        QFETCH(Status, status);
        QFETCH(QString, text);
        QCOMPARE(check.status, status);
        // The keys are new in each run, so their IDs can only be filled in here and not in the
        // data table.
        text.replace(QLatin1String("%1"), m_keys.publicKey.idText())
            .replace(QLatin1String("%2"), m_otherKeys.publicKey.idText());
        QVERIFY2(check.text().startsWith(text), qPrintable(check.text()));
        if (status == Status::Mismatch)
            QVERIFY(!check.detail.isEmpty());
    }

    // A gzip file is checked as its bytes on disk: the same content compressed again is another file.
    void gzipIsCheckedAsItsBytes()
    {
        const QString gz = m_dir.filePath(QStringLiteral("va.gz"));
        QVERIFY(testsupport::writeGzipFile(gz, dataText));
        const auto signature = signFile(gz, m_keys, QStringLiteral("gz"));
        QVERIFY(signature);
        QCOMPARE(checkSignature(gz, *signature, { m_keys.publicKey }).status, Status::Trusted);
        // The added newline guarantees different bytes on disk, since compressing identical text
        // twice could give identical output. The old signature is passed in directly, so no
        // .minisig file takes part.
        QVERIFY(testsupport::writeGzipFile(gz, dataText + "\n"));
        QCOMPARE(checkSignature(gz, *signature, { m_keys.publicKey }).status, Status::Mismatch);
    }

    // minisign signs, we accept; we sign, minisign accepts; and neither accepts a changed file.
    void againstMinisign()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("minisign"));
        if (program.isEmpty())
            QSKIP("minisign is not installed (Debian package minisign)");
        const QString dir = m_dir.path();
        const QString data = writeData(QStringLiteral("va2026.dat"), dataText);
        QFile::remove(signatureFileName(data));
        QString output;
        QCOMPARE(minisign(program, { "-G", "-W", "-f", "-p", "publisher.pub", "-s", "publisher.key" }, dir,
                     &output),
            0);
        QCOMPARE(minisign(program,
                     { "-S", "-s", "publisher.key", "-m", "va2026.dat", "-t", "Vantoris data 2026-12" }, dir,
                     &output),
            0);
        // The whole .pub file goes to the parser, comment line included, just as the program wrote
        // it.
        const auto publisher
            = parsePublicKey(QString::fromUtf8(testsupport::readFile(m_dir.filePath("publisher.pub"))));
        QVERIFY(publisher);
        SignatureCheck check = checkDataFileSignature(data, { *publisher });
        QCOMPARE(check.status, Status::Trusted);
        QCOMPARE(check.trustedComment, QStringLiteral("Vantoris data 2026-12"));
        QCOMPARE(check.text(), QStringLiteral("Signed: Vantoris data 2026-12 (%1)").arg(publisher->idText()));
        // minisign prints the key ID the way we show it.
        QVERIFY2(QString::fromUtf8(testsupport::readFile(m_dir.filePath("publisher.pub")))
                     .contains(publisher->idText()),
            qPrintable(publisher->idText()));
        // Its default trusted comment (a time stamp and the file name, tab-separated) is shown too.
        QCOMPARE(minisign(program, { "-S", "-s", "publisher.key", "-m", "va2026.dat" }, dir, &output), 0);
        // Signing again replaced the .minisig file, so the check has to be repeated to see the new
        // comment.
        check = checkDataFileSignature(data, { *publisher });
        QCOMPARE(check.status, Status::Trusted);
        QVERIFY2(check.text().contains(QLatin1String("file:va2026.dat")), qPrintable(check.text()));

        const auto ours = signFile(data, m_keys, QStringLiteral("signed by the test"));
        QVERIFY(ours);
        // Overwrites the program's own signature, so from here on it verifies ours. The key is
        // given once as a file and once as text on the command line.
        writeData(QStringLiteral("va2026.dat.minisig"), *ours);
        writeData(QStringLiteral("ours.pub"), publicKeyFileText(m_keys.publicKey).toUtf8());
        QCOMPARE(minisign(program, { "-V", "-p", "ours.pub", "-m", "va2026.dat" }, dir, &output), 0);
        QVERIFY2(output.contains(QLatin1String("signed by the test")), qPrintable(output));
        QCOMPARE(
            minisign(program, { "-V", "-P", m_keys.publicKey.text(), "-m", "va2026.dat" }, dir, &output), 0);

        // The data changes only after both sides have accepted it, and the signature stays in
        // place, so the refusals that follow come from the changed bytes.
        writeData(QStringLiteral("va2026.dat"), dataText + "x");
        QVERIFY(minisign(program, { "-V", "-p", "ours.pub", "-m", "va2026.dat" }, dir, &output) != 0);
        QCOMPARE(checkDataFileSignature(data, { m_keys.publicKey }).status, Status::Mismatch);
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestSignature)
#include "tst_signature.moc"
