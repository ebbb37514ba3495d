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

} // namespace testsupport
