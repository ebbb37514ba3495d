/*
 * Feeds chosen bytes to DataFileReader through real files and compares the lines, the error state
 * and the marks for invalid characters that come back. readAll shows the order of calls: open,
 * then readLine until it returns false, then hasError. The tables for line splitting and for
 * encodings are run on a plain file and on a gzip copy, which must give the same lines. Behind
 * many of the rows stand two rules: a line is cut into pieces of at most 498 characters, and the
 * encoding is chosen once for the whole file.
 */
#include "update/DataFileReader.h"

#include "support/TestSupport.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace testsupport;
using update::DataFileReader;

namespace {

// Opening and reading are judged apart, because a damaged gzip file can be opened and fails only
// while it is read.
struct ReadResult {
    bool opened = false;
    QStringList lines;
    bool error = false;
};

// Reads a file to its end or to the first error. readLine returns false in both cases, so hasError
// has to be asked after the loop to tell them apart. If the file cannot be opened, no line is
// read.
ReadResult readAll(const QString& path)
{
    ReadResult r;
    DataFileReader reader;
    r.opened = reader.open(path);
    QString line;
    while (r.opened && reader.readLine(&line))
        r.lines << line;
    r.error = reader.hasError();
    return r;
}

QByteArray repeated(char c, int n)
{
    return QByteArray(n, c);
}

} // namespace

class TestDataFileReader : public QObject
{
    Q_OBJECT

private slots:
    // Every case is read from a plain file and from the same bytes gzip-compressed.
    void linesAndPieces_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("LF ends") << QByteArray("#VANTORIS|1.00\na|b\nlast\n")
                                 << QStringList{"#VANTORIS|1.00", "a|b", "last"};
        QTest::newRow("CR LF ends") << QByteArray("#VANTORIS|1.00\r\na|b\r\nlast\r\n")
                                    << QStringList{"#VANTORIS|1.00", "a|b", "last"};
        QTest::newRow("last line without end") << QByteArray("a\nlast") << QStringList{"a", "last"};
        // What follows the CR is dropped up to the LF, so "cd|ef" is lost and "g" begins the next
        // line.
        QTest::newRow("CR inside a line cuts it") << QByteArray("ab\rcd|ef\ng") << QStringList{"ab", "g"};
        // Only spaces are trimmed at the ends; the tabs around the "c" stay.
        QTest::newRow("spaces trimmed, tabs and inner spaces kept")
            << QByteArray("  a | b  \n\tc\t\n") << QStringList{"a | b", "\tc\t"};
        // The line of three spaces is trimmed to nothing but still counts, so lines keep their
        // number.
        QTest::newRow("blank lines stay as empty lines") << QByteArray("a\n\n   \r\nb") << QStringList{"a", "", "", "b"};
        // No bytes give no line at all, not one empty line.
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // The line end counts towards the 498 bytes of a piece: 497 letters and the LF fill it
        // exactly.
        QTest::newRow("497 before LF is whole") << repeated('x', 497) + "\nz"
                                                << QStringList{QString(497, 'x'), "z"};
        // CR and LF take two places, so 496 letters are the most that stay whole.
        QTest::newRow("496 before CR LF is whole") << repeated('x', 496) + "\r\nz"
                                                   << QStringList{QString(496, 'x'), "z"};
        // 497 letters and the CR fill the piece. The LF is left over and is read as a line of its
        // own, which is empty.
        QTest::newRow("497 before CR LF leaves an empty line")
            << repeated('x', 497) + "\r\nz" << QStringList{QString(497, 'x'), "", "z"};
        // The letters alone fill the piece, and again the LF is left to form an empty line.
        QTest::newRow("498 before LF leaves an empty line")
            << repeated('x', 498) + "\nz" << QStringList{QString(498, 'x'), "", "z"};
        // 1006 letters give pieces of 498, 498 and 10. The last has room for its LF, so no empty
        // line follows.
        QTest::newRow("long line in pieces of 498")
            << repeated('a', 498) + repeated('b', 498) + repeated('c', 10) + "\nz"
            << QStringList{QString(498, 'a'), QString(498, 'b'), QString(10, 'c'), "z"};
        // The "a" and 497 spaces fill the first piece. The second begins with the two remaining
        // spaces, and both lose their spaces.
        QTest::newRow("pieces are trimmed each")
            << QByteArray("a") + repeated(' ', 497) + QByteArray("  b\n") << QStringList{"a", "b"};
    }

    void linesAndPieces()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("va1.dat"));
        const QString gz = dir.filePath(QStringLiteral("va1.gz"));
        QVERIFY(writeFile(plain, bytes));
        QVERIFY(writeGzipFile(gz, bytes));
        for (const QString& path : {plain, gz}) {
            const ReadResult r = readAll(path);
            QVERIFY(r.opened);
            QVERIFY(!r.error);
            QCOMPARE(r.lines, lines);
        }
    }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        QTest::newRow("ASCII") << QByteArray("A1|x") << QStringLiteral("A1|x");
        // The literal is split after \xa7 because a hex escape takes in every hex digit that
        // follows, and the "a" of "ais" is one.
        QTest::newRow("UTF-8") << QByteArray("Fran\xc3\xa7" "ais \xe2\x98\xa2 \xf0\x9f\x94\xa5")
                               << QStringLiteral("Français ☢ 🔥");
        QTest::newRow("Latin letters as Windows-1252") << QByteArray("Fran\xe7" "ais d\xe9j\xe0")
                                                       << QStringLiteral("Français déjà");
        QTest::newRow("0x80-0x9F as Windows-1252")
            << QByteArray("\x80\x82\x8a\x8c\x91\x92\x93\x94\x96\x97\x99\x9c\x9f")
            << QStringLiteral("€‚ŠŒ‘’“”–—™œŸ");
        // Windows-1252 gives these five bytes no character. Each becomes the control character of
        // the same number, so no byte is lost.
        QTest::newRow("undefined Windows-1252 bytes kept") << QByteArray("\x81\x8d\x8f\x90\x9d")
                                                           << QStringLiteral("\u0081\u008d\u008f\u0090\u009d");
        // C3 A9 alone would be "é", but the single E9 after it is not valid UTF-8. The line is
        // therefore read byte by byte: C3 is "Ã", A9 is "©" and E9 is "é".
        QTest::newRow("UTF-8 and a stray byte: whole line Windows-1252")
            << QByteArray("\xc3\xa9 \xe9") << QStringLiteral("Ã© é");
        // These two bytes would be a longer spelling of the slash, which UTF-8 forbids, so each
        // byte becomes a character of its own.
        QTest::newRow("overlong UTF-8 is not UTF-8") << QByteArray("\xc0\xaf") << QStringLiteral("À¯");
        // The three bytes would stand for U+D800, half of a surrogate pair, which UTF-8 does not
        // allow either.
        QTest::newRow("UTF-8 surrogate is not UTF-8") << QByteArray("\xed\xa0\x80")
                                                      << QStringLiteral("í\u00a0€");
        // E2 98 begins the three bytes of "☢". Without the third they are read as "â" and "˜".
        QTest::newRow("cut UTF-8 sequence") << QByteArray("ab\xe2\x98") << QStringLiteral("abâ˜");
    }

    // decodeLine sees one line and decides for that line alone. How the choice is made for a whole
    // file is tested in encodings().
    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(DataFileReader::decodeLine(bytes), text);
    }

    // A file that is valid UTF-8 throughout is read in pieces of 498 characters, as a single-byte
    // file is read in pieces of 498 bytes; one stray byte anywhere makes the whole file
    // Windows-1252. Every case is read plain and gzip-compressed.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");

        const QString zhe = QStringLiteral("Ж");   // two bytes
        // Its bytes CE BB are "Î»" in Windows-1252. In the row with the late stray byte, 300 of
        // them therefore count as 600 characters: 249 pairs fill the first piece of 498, and 51
        // pairs are left for the second.
        const QString lambda = QStringLiteral("λ"); // two bytes
        const QString euro = QStringLiteral("€");   // three bytes
        const QString fire = QStringLiteral("🔥");  // four bytes, two UTF-16 units
        auto utf8 = [](const QString& text) { return text.toUtf8(); };

        // The letters take 994 bytes, so a limit in bytes would cut the line. Counted in
        // characters, 497 and the LF make 498 and fit.
        QTest::newRow("Cyrillic, 497 before LF is whole")
            << utf8(zhe.repeated(497) + "\nz") << QStringList{zhe.repeated(497), "z"};
        QTest::newRow("Cyrillic, 498 before LF leaves an empty line")
            << utf8(zhe.repeated(498) + "\nz") << QStringList{zhe.repeated(498), "", "z"};
        QTest::newRow("Cyrillic, 496 before CR LF is whole")
            << utf8(zhe.repeated(496) + "\r\nz") << QStringList{zhe.repeated(496), "z"};
        QTest::newRow("Cyrillic, 497 before CR LF leaves an empty line")
            << utf8(zhe.repeated(497) + "\r\nz") << QStringList{zhe.repeated(497), "", "z"};
        // The 499th letter begins a second piece, which also takes the LF, so no empty line
        // follows.
        QTest::newRow("Greek, 499 in two pieces")
            << utf8(lambda.repeated(499) + "\nz") << QStringList{lambda.repeated(498), lambda, "z"};
        QTest::newRow("Greek, 500 in two pieces")
            << utf8(lambda.repeated(500) + "\nz") << QStringList{lambda.repeated(498), lambda.repeated(2), "z"};
        // The 498th byte falls inside the 249th character.
        QTest::newRow("character across the byte limit")
            << utf8("a" + zhe.repeated(300) + "\nz") << QStringList{"a" + zhe.repeated(300), "z"};
        // With "10|1|" the line has 252 characters but 499 bytes, one more than a limit of 498
        // bytes would let through.
        QTest::newRow("the record of a 247-character Cyrillic name")
            << utf8("10|1|" + zhe.repeated(247) + "\n") << QStringList{"10|1|" + zhe.repeated(247)};
        // The three single letters and 495 euro signs make 498 characters, so the first piece ends
        // just before the four-byte characters and none of them is split.
        QTest::newRow("mixed, three- and four-byte characters in pieces")
            << utf8("A" + lambda + zhe + euro.repeated(495) + fire.repeated(3) + "\n")
            << QStringList{"A" + lambda + zhe + euro.repeated(495), fire.repeated(3)};
        // The "λ" and 497 spaces fill the first piece; the second is two spaces and "Ж".
        QTest::newRow("pieces of a mixed line are trimmed each")
            << utf8(lambda + QString(497, ' ') + "  " + zhe + "\n") << QStringList{lambda, zhe};
        QTest::newRow("byte-order mark skipped")
            << QByteArray("\xEF\xBB\xBF#VANTORIS|1.00\n") + utf8(zhe + "\n") << QStringList{"#VANTORIS|1.00", zhe};
        // If the mark were counted, the 497 letters and the LF would come to 499 characters and
        // leave an empty line behind.
        QTest::newRow("byte-order mark takes no place in a piece")
            << QByteArray("\xEF\xBB\xBF") + utf8(zhe.repeated(497) + "\nz") << QStringList{zhe.repeated(497), "z"};
        // A file with nothing but the mark is read like an empty one.
        QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF") << QStringList{};
        // Each line alone is valid UTF-8; the last byte is not, so every byte is one character.
        QTest::newRow("one stray byte late: whole file Windows-1252")
            << utf8(lambda.repeated(300) + "\n" + "Fran" + QStringLiteral("ç") + "ais\n") + QByteArray("\xe9")
            << QStringList{QStringLiteral("Î»").repeated(249), QStringLiteral("Î»").repeated(51),
                           QStringLiteral("FranÃ§ais"), QStringLiteral("é")};
        // The first CE BB is a whole "λ", but the last CE lacks its second byte. An end inside a
        // character also makes the file invalid as UTF-8, so the first two bytes are read singly
        // as well.
        QTest::newRow("character cut by the end: Windows-1252")
            << QByteArray("\xce\xbb|\xce") << QStringList{QStringLiteral("Î»|Î")};
    }

    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("va1.dat"));
        const QString gz = dir.filePath(QStringLiteral("va1.gz"));
        QVERIFY(writeFile(plain, bytes));
        QVERIFY(writeGzipFile(gz, bytes));
        for (const QString& path : {plain, gz}) {
            const ReadResult r = readAll(path);
            QVERIFY(r.opened);
            QVERIFY(!r.error);
            QCOMPARE(r.lines, lines);
        }
    }

    // A NUL byte in a line's text, or in a UTF-8 file bytes that are no character, mark that line
    // alone; its text shows U+FFFD there.
    void invalidCharacters_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<bool>>("invalid");

        const QString mark = QString(QChar(QChar::ReplacementCharacter));
        // QByteArrayLiteral keeps the NUL and what follows it, while a QByteArray made from a
        // plain string literal would end at the NUL. The byte E9 makes this a single-byte file.
        QTest::newRow("NUL in a single-byte file")
            << QByteArrayLiteral("10|1|AB\0CD\xe9\nnext\n") << QStringList{"10|1|AB" + mark + "CDé", "next"}
            << QList<bool>{true, false};
        QTest::newRow("NUL in a UTF-8 file")
            << QByteArrayLiteral("10|1|\xce\xbb\0\xce\xbb\nnext\n") << QStringList{"10|1|λ" + mark + "λ", "next"}
            << QList<bool>{true, false};
        QTest::newRow("NUL alone") << QByteArrayLiteral("\0\nnext") << QStringList{mark, "next"} << QList<bool>{true, false};
        // The NUL lies in the stretch that the CR cuts off, so it never reaches the text and the
        // line is not marked.
        QTest::newRow("NUL after a CR is dropped with the rest")
            << QByteArrayLiteral("ab\r\0\nnext") << QStringList{"ab", "next"} << QList<bool>{false, false};
        // The mark belongs to the piece that holds the NUL: the first 498 letters are reported
        // without it.
        QTest::newRow("NUL in the second piece of a long line")
            << repeated('x', 498) + QByteArrayLiteral("y\0z\nnext") << QStringList{QString(498, 'x'), "y" + mark + "z", "next"}
            << QList<bool>{false, true, false};
        // In a file without a byte-order mark, the FF would turn everything into Windows-1252.
        // With the mark the file stays UTF-8: "λ" is kept and just the FF is replaced.
        QTest::newRow("stray byte in a file with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF\xce\xbb\xff\nnext\n") << QStringList{"λ" + mark, "next"}
            << QList<bool>{true, false};
    }

    // Has its own loop instead of using readAll, because lineHasInvalidCharacter() speaks of the
    // line just read and must be asked before the next readLine.
    void invalidCharacters()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(QList<bool>, invalid);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("va1.dat"));
        QVERIFY(writeFile(path, bytes));
        DataFileReader reader;
        QVERIFY(reader.open(path));
        QStringList read;
        QList<bool> marked;
        QString line;
        while (reader.readLine(&line)) {
            read << line;
            marked << reader.lineHasInvalidCharacter();
        }
        // An invalid character marks its line but is no read error, so the reading goes on to the
        // end.
        QVERIFY(!reader.hasError());
        QCOMPARE(read, lines);
        QCOMPARE(marked, invalid);
    }

    void unopenableFiles()
    {
        QTemporaryDir dir;
        // One reader goes through all the failed attempts, and readLine must still return false
        // after them.
        DataFileReader reader;
        QVERIFY(!reader.open(dir.filePath(QStringLiteral("missing.dat"))));
        QVERIFY(!reader.open(dir.path())); // a folder is no data file
        QVERIFY(!reader.open(QString()));
        QString line;
        QVERIFY(!reader.readLine(&line));
    }

    // Damaged gzip data ends the reading with an error, so it cannot pass for a complete file.
    void damagedGzip_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("truncated") << 0;
        QTest::newRow("corrupted body") << 1;
    }

    // Both kinds of damage leave the start of the file intact, so opening succeeds and the error
    // must come up during the reading.
    void damagedGzip()
    {
        QFETCH(int, damage);
        QTemporaryDir dir;
        const QString gz = dir.filePath(QStringLiteral("va1.gz"));
        QByteArray text;
        for (int i = 0; i < 5000; ++i)
            text += "A" + QByteArray::number(i) + "|x|1|Some sentence text number " + QByteArray::number(i * 7) + "\n";
        QVERIFY(writeGzipFile(gz, text));
        QByteArray bytes = readFile(gz);
        if (damage == 0) {
            // Half the file is gone, and with it the checksum and length that end a gzip file.
            bytes.truncate(bytes.size() / 2);
        } else {
            // Changes 64 bytes from a third of the way in. XOR with a value other than zero alters
            // each of them for certain.
            for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 64; ++i)
                bytes[i] = char(bytes[i] ^ 0x5a);
        }
        QVERIFY(writeFile(gz, bytes));
        const ReadResult r = readAll(gz);
        QVERIFY(r.opened);
        QVERIFY(r.error);
        // The lines before the damage may be delivered, but never the full 5000.
        QVERIFY(r.lines.size() < 5000);
    }

    // Random bytes are read to their end as short lines without failing.
    void binaryJunk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("junk.dat"));
        // Left uninitialized because the loop below sets each byte.
        QByteArray junk(200000, Qt::Uninitialized);
        // The fixed seed gives the same bytes in each run, so a failure can be repeated.
        QRandomGenerator gen(42);
        for (char& c : junk)
            c = char(gen.bounded(256));
        QVERIFY(writeFile(path, junk));
        const ReadResult r = readAll(path);
        QVERIFY(r.opened);
        QVERIFY(!r.error);
        QVERIFY(!r.lines.isEmpty());
        // The limit holds for any content: a long stretch without a line end must have been cut
        // into pieces.
        for (const QString& line : r.lines)
            QVERIFY(line.size() <= 498);
    }
};

QTEST_GUILESS_MAIN(TestDataFileReader)
#include "tst_datafilereader.moc"
