#pragma once

#include <QByteArray>
#include <QStringList>

namespace db {
class Session;
}

namespace testsupport {

// What reading a database the way a user does came to.
struct ReadThrough {
    int rows = 0;       // rows found by all the searches together
    int cards = 0;      // cards composed in full
    QStringList errors; // the description of each failure
};

// Runs on a connected session what a user would: a search of each kind (a name picked from the
// list, the typed beginning of a name, a UN number, a label, a HIN, a card code, all five at once),
// the card of the first row each search finds, and the first card code's card on its own. Shared by
// the hostile-database test and the database fuzzer.
ReadThrough readThrough(db::Session& session, qint16 language);

// What the database fuzzer does with one input: loads `image` as a database file's bytes with the
// settings of every connection, runs the probe, and when it passes connects and reads through, in
// language 1 and in the first displayable language. False when the image is refused. Kept fuzzer
// finds replay through it in the tests.
bool readImage(const QByteArray& image, ReadThrough* read = nullptr);

// What the file fuzzer does with one input: the bytes before a line "VANTORIS-BESIDE:x" become the
// database file Vantori.mdb in `folder` (emptied first); after the line come the bytes of a file
// beside it, a rollback journal "-journal" (x = j) or a write-ahead log "-wal" (x = w). With x = s
// the file is cut to half its size once it is connected. The file is then read the way the program
// reads a user's database: the probe, connecting, reading through, the full integrity check and
// the quick find. False when the probe refuses the file.
bool readDatabaseFile(const QString& folder, const QByteArray& input, ReadThrough* read = nullptr);

// The line that ends the database's bytes in readDatabaseFile's input, without its kind letter.
inline constexpr char besideMarker[] = "\nVANTORIS-BESIDE:";

} // namespace testsupport
