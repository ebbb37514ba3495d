#include "update/DataFileReader.h"

#include "support/TestSupport.h"

#include <QtTest>

using namespace testsupport;
using update::DataFileReader;

class TestDataFileReader : public QObject
{
    Q_OBJECT

    QStringList readAll(const QString& path, bool* error = nullptr)
    {
        DataFileReader reader;
        if (!reader.open(path))
            return {QStringLiteral("<cannot open>")};
        QStringList lines;
        QString line;
        while (reader.readLine(&line))
            lines << line;
        if (error)
            *error = reader.hasError();
        return lines;
    }

private slots:
    void readsPlainText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("va.dat"));
        QVERIFY(writeFile(path, "#VANTORIS|1.00\r\n  a|b  \nlast"));
        QCOMPARE(readAll(path), QStringList({"#VANTORIS|1.00", "a|b", "last"}));
    }
};

QTEST_GUILESS_MAIN(TestDataFileReader)
#include "tst_datafilereader.moc"
