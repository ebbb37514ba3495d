/*
 * Runs the card printout against a small database with a fake composer and a scripted progress
 * reporter in place of the real ones. A selection turns into keys, each key is reported, composed
 * and appended to the print document, and the fakes record what they were asked for. Some tests
 * call printCards directly; others go through buildPrintout to check the outcome as well.
 * Cancelling works through a flag shared by the whole program, which init() clears before each
 * test.
 */
#include "PrintFixture.h"
#include "common/ProgressReporter.h"
#include "print/CardPrintout.h"
#include "print/PrintDocument.h"
#include "print/PrintJob.h"
#include "print/PrintState.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace printfixture;

namespace {

// Records the progress texts and can cancel the run at a chosen one. The return value is false
// throughout; the cancel goes through the shared print flag, which the printing code has to check
// for itself.
class ScriptedProgress : public common::ProgressReporter
{
public:
    bool reportProgress(const QString& text) override
    {
        texts.append(text);
        // With cancelAfterCompose set, the cancel is left to the composer, so it falls after the
        // card is written and not before.
        if (!cancelAt.isEmpty() && text == cancelAt && !cancelAfterCompose)
            print::setPrintCancelled(true);
        // A report also counts as a yield, so `yields` is the sum of reports and plain polls.
        return pollProgress();
    }
    bool pollProgress() override
    {
        ++yields;
        return false;
    }
    QStringList texts;
    QString cancelAt;
    bool cancelAfterCompose = false;
    int yields = 0;
};

// Stands in for the card composer: writes a card naming its key, `lines` paragraphs long, and
// fails for the keys in `failFor`.
struct FakeComposer {
    QStringList composed;
    // Keys are compared as QVariants: card codes for a printout per card, substance ids for one
    // per substance.
    QVariantList failFor;
    // Paragraphs including the first, which holds the name: 3 gives the name and two sentences.
    int lines = 3;
    ScriptedProgress* cancelOnCompose = nullptr;

    // The returned function points back to this object, so the composer must outlive it. Changes
    // to the fields after the call still take effect.
    print::ComposeCard function()
    {
        return [this](QTextDocument& card, const QVariant& key, bool perCard, QString* error) {
            const QString name = (perCard ? QStringLiteral("TAV ") : QStringLiteral("ID ")) + key.toString();
            // Noted before the failure check, so a card that fails still counts as composed.
            composed.append(name);
            if (failFor.contains(key)) {
                if (error)
                    *error = QStringLiteral("no card");
                return false;
            }
            QTextCursor cursor(&card);
            cursor.insertText(name);
            for (int i = 1; i < lines; ++i) {
                cursor.insertBlock();
                cursor.insertText(QStringLiteral("%1 sentence %2").arg(name).arg(i));
            }
            // The last text is the report for the card being composed. last() needs a non-empty
            // list, which holds because a card is reported before it is composed. True is returned
            // even so, leaving it to the caller to notice the flag.
            if (cancelOnCompose && cancelOnCompose->cancelAfterCompose
                && cancelOnCompose->texts.last() == cancelOnCompose->cancelAt)
                print::setPrintCancelled(true);
            return true;
        };
    }
};

} // namespace

class TestCardPrintout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void selections_data();
    void selections();
    void progressTextsAndOnePagePerCard();
    void cancelAndFailureLeaveNoDocument_data();
    void cancelAndFailureLeaveNoDocument();
    void emptySelectionGivesEmptyDocument();
    void unreadableSelectionIsTold();
    void searchValuesStayBound();
    void outcomeSaysWhatTheUserIsTold_data();
    void outcomeSaysWhatTheUserIsTold();
    void layoutCountsTowardsTheTimeLimit();

private:
    QTemporaryDir m_dir;
    testsupport::TemporarySettings m_settings;
    // Declared after the directory, so it is destroyed, and the file closed, before the directory
    // is removed.
    db::Connection m_db;
};

// Fills the database once for all tests. Substances 1 and 2 share code 3-01, so four codes make
// three cards. The lower-case "acetone" shows that name order ignores case: by character code it
// would come after "Zylene".
void TestCardPrintout::initTestCase()
{
    QVERIFY(openNew(m_db, m_dir.filePath(QStringLiteral("cards.db"))));
    QVERIFY(addLanguage(m_db, 1, QStringLiteral("English")));
    QVERIFY(addTitle(m_db, 10, 1, QStringLiteral("Petrol")));
    QVERIFY(addTitle(m_db, 20, 1, QStringLiteral("acetone")));
    QVERIFY(addTitle(m_db, 30, 1, QStringLiteral("Butane")));
    QVERIFY(addTitle(m_db, 40, 2, QStringLiteral("Nur deutsch")));
    QVERIFY(addSubstance(m_db, {1, 10, 1203, "33", "3", "3-01", -1}));
    QVERIFY(addSubstance(m_db, {2, 20, 1090, "33", "3", "3-01", 0}));
    QVERIFY(addSubstance(m_db, {3, 30, 1011, "23", "2.1", "2-01", 0}));
    QVERIFY(addSubstance(m_db, {4, 40, 1005, "268", "2.3", "2-05", 0})); // no English name
    QVERIFY(addTitle(m_db, 50, 1, QStringLiteral("Zylene")));
    QVERIFY(addSubstance(m_db, {5, 50, 3475, "33", "3", QString(), 0}));  // no card code
}

// Qt Test calls this before each test function and each data row. Without it, a cancelled run
// would leave the flag set and stop the next one.
void TestCardPrintout::init()
{
    print::setPrintCancelled(false);
}

// Choices 1 and 3 print one card per code, 2 and 4 one per substance; order 0 is by UN number and
// 1 by name. Card 2-05 is expected in the first row although its one substance has no English
// name, because cards are chosen by code.
void TestCardPrintout::selections_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("withSearch");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all cards, by code") << 1 << 1 << false << QStringList{"TAV 2-01", "TAV 2-05", "TAV 3-01"};
    // The substance without an English name has no card to compose and is left out.
    QTest::newRow("per substance, UN order")
        << 2 << 0 << false << QStringList{"ID 3", "ID 2", "ID 1", "ID 5"};
    QTest::newRow("per substance, name order")
        << 2 << 1 << false << QStringList{"ID 2", "ID 3", "ID 1", "ID 5"};
    // The search matches HIN 33: three substances sharing card 3-01 and one without a code.
    QTest::newRow("selected cards") << 3 << 0 << true << QStringList{"TAV 3-01"};
    // HIN 33 matches substances 1, 2 and 5. Their UN numbers 1203, 1090 and 3475 and their names
    // Petrol, acetone and Zylene both sort to 2, 1, 5, so this row and the next expect the same
    // list.
    QTest::newRow("selected per substance, UN order") << 4 << 0 << true << QStringList{"ID 2", "ID 1", "ID 5"};
    QTest::newRow("selected per substance, name order") << 4 << 1 << true << QStringList{"ID 2", "ID 1", "ID 5"};
    QTest::newRow("selected, no search") << 4 << 0 << false << QStringList{};
}

void TestCardPrintout::selections()
{
    QFETCH(int, choice);
    QFETCH(int, order);
    QFETCH(bool, withSearch);
    QFETCH(QStringList, expected);

    std::optional<search::Condition> condition;
    // The condition is a piece of SQL with its values kept apart; its `s` has to match the table
    // alias in the selection's query.
    if (withSearch)
        condition = search::Condition{QStringLiteral("(s.HIN = ?)"), {QStringLiteral("33")}};
    FakeComposer composer;
    print::PrintJob job;
    job.connection = &m_db;
    job.languageCode = 1;
    job.choice = print::PrintChoice(choice);
    job.order = order;
    job.lastSearch = condition;
    job.compose = composer.function();
    print::PrintDocument doc;
    ScriptedProgress progress;
    const bool done = print::buildPrintout(doc, job, progress).printable();
    QCOMPARE(composer.composed, expected);
    // A missing search differs from one that matches nothing: here the run is marked as cancelled,
    // while a search without matches gives a complete, empty document.
    if (choice >= 3 && !withSearch) {
        // Without a search there is nothing to select: the run ends with nothing to show.
        QVERIFY(!done);
        QVERIFY(print::printCancelled());
        return;
    }
    QVERIFY(done);
    QVERIFY(doc.isComplete());
}

void TestCardPrintout::progressTextsAndOnePagePerCard()
{
    for (bool perCard : {true, false}) {
        FakeComposer composer;
        print::PrintDocument doc;
        ScriptedProgress progress;
        const print::PrintChoice choice =
            perCard ? print::PrintChoice::AllCards : print::PrintChoice::AllSubstanceCards;
        const print::CardSelection selection = print::cardSelection(choice, 0, 1, std::nullopt);
        QVERIFY(print::printCards(doc, m_db, selection, composer.function(), progress));
        const QString what = perCard ? QStringLiteral("Card") : QStringLiteral("Substance");
        // Three distinct codes, but four substances, since the one without an English name is left
        // out.
        const int n = perCard ? 3 : 4;
        QStringList expected;
        for (int i = 1; i <= n; ++i)
            expected.append(QStringLiteral("%1 %2 of %3").arg(what).arg(i).arg(n));
        QCOMPARE(progress.texts, expected);
        // Per card there is one yield from the report and one further poll, so 3 cards give 6 and
        // 4 give 8.
        QCOMPARE(progress.yields, 2 * n);
        QCOMPARE(doc.pageCount(), n);
        // Each card starts a page of its own; nothing is added between cards.
        QCOMPARE(doc.sectionCount(), n);
        // A section's first block is the composed name, which ties the sections to the order of
        // composing.
        for (int i = 0; i < n; ++i)
            QCOMPARE(doc.section(i).begin().text(), composer.composed.at(i));
    }

    // A card longer than a page flows on; the next one still starts on a new page.
    FakeComposer longComposer;
    longComposer.lines = 150;
    print::PrintDocument doc;
    ScriptedProgress progress;
    QVERIFY(print::printCards(doc, m_db, print::cardSelection(print::PrintChoice::AllCards, 0, 1, std::nullopt),
                              longComposer.function(), progress));
    // The pages of one long card are measured by laying it out alone, so the expected total does
    // not depend on fonts or page size.
    QTextDocument one;
    print::PrintDocument single;
    single.startDocument();
    FakeComposer measure;
    measure.lines = 150;
    measure.function()(one, QStringLiteral("2-01"), true, nullptr);
    single.appendDocument(one);
    const int pagesPerCard = single.pageCount();
    // Were the card to fit on one page, the comparison below would pass without testing any flow
    // across pages.
    QVERIFY(pagesPerCard > 1);
    QCOMPARE(doc.pageCount(), 3 * pagesPerCard);
}

// The counts follow the key order 2-01, 2-05, 3-01. A cancel at "Card 2 of 3" leaves one card
// composed if it comes with the report, and two if it comes while composing. The code 3-01 is
// third, so its failure leaves three.
void TestCardPrintout::cancelAndFailureLeaveNoDocument_data()
{
    QTest::addColumn<QString>("cancelAt");
    QTest::addColumn<bool>("afterCompose");
    QTest::addColumn<QVariant>("failFor");
    QTest::addColumn<int>("composedCount");
    QTest::addColumn<QString>("failure"); // what the user is told; empty for a cancel
    QTest::newRow("cancel before the first card") << "Card 1 of 3" << false << QVariant() << 0 << QString();
    QTest::newRow("cancel before the second card") << "Card 2 of 3" << false << QVariant() << 1 << QString();
    QTest::newRow("cancel while composing the second") << "Card 2 of 3" << true << QVariant() << 2 << QString();
    QTest::newRow("composer fails on the third")
        << QString() << false << QVariant("3-01") << 3 << "no card";
}

void TestCardPrintout::cancelAndFailureLeaveNoDocument()
{
    QFETCH(QString, cancelAt);
    QFETCH(bool, afterCompose);
    QFETCH(QVariant, failFor);
    QFETCH(int, composedCount);
    FakeComposer composer;
    // An invalid QVariant means that no key fails, so it is kept out of the list.
    if (failFor.isValid())
        composer.failFor.append(failFor);
    ScriptedProgress progress;
    progress.cancelAt = cancelAt;
    progress.cancelAfterCompose = afterCompose;
    composer.cancelOnCompose = &progress;
    print::PrintDocument doc;
    QString failure;
    QVERIFY(!print::printCards(doc, m_db, print::cardSelection(print::PrintChoice::AllCards, 0, 1, std::nullopt),
                               composer.function(), progress, &failure));
    // The flag is set for a failed composer as well as for a cancel, so the failure text is what
    // tells the two apart.
    QVERIFY(print::printCancelled());
    QCOMPARE(composer.composed.size(), composedCount);
    QTEST(failure, "failure");
    // No partial printout may remain: cards already appended before the stop are gone too.
    QVERIFY(!doc.isStarted());
    QVERIFY(!doc.isComplete());
    QVERIFY(doc.document().isEmpty());
}

void TestCardPrintout::emptySelectionGivesEmptyDocument()
{
    FakeComposer composer;
    print::PrintDocument doc;
    ScriptedProgress progress;
    // No substance has HIN 999. The run still succeeds and completes its document, but reports no
    // progress because there are no cards to count.
    const search::Condition none{QStringLiteral("(s.HIN = ?)"), {QStringLiteral("999")}};
    QVERIFY(print::printCards(doc, m_db, print::cardSelection(print::PrintChoice::SelectedCards, 0, 1, none), composer.function(), progress));
    QVERIFY(doc.isComplete());
    QVERIFY(doc.document().isEmpty());
    QVERIFY(progress.texts.isEmpty());
}

void TestCardPrintout::unreadableSelectionIsTold()
{
    const QString damaged = m_dir.filePath(QStringLiteral("damaged.db"));
    QVERIFY(QFile::copy(m_db.path(), damaged));
    // The table and the index that could serve the selection.
    QVERIFY(testsupport::damagePage(damaged, QStringLiteral("Substances")));
    // Both pages are damaged because the query could be answered from either; with one intact, the
    // selection might still be read.
    QVERIFY(testsupport::damagePage(damaged, QStringLiteral("SubstancesByReference")));
    db::Connection c;
    QVERIFY(c.open(damaged, db::Connection::OpenMode::ReadOnly));
    FakeComposer composer;
    print::PrintDocument doc;
    ScriptedProgress progress;
    QString failure;
    QVERIFY(!print::printCards(doc, c, print::cardSelection(print::PrintChoice::AllCards, 0, 1, std::nullopt),
                               composer.function(), progress, &failure));
    QVERIFY(print::printCancelled());
    // The fixed opening is followed by the database's own message, so just the start is compared.
    QVERIFY2(failure.startsWith(QStringLiteral("The database could not be read: ")), qPrintable(failure));
    QVERIFY(composer.composed.isEmpty());
    QVERIFY(doc.document().isEmpty());
}

void TestCardPrintout::searchValuesStayBound()
{
    // A typed value that looks like SQL is only ever a value.
    FakeComposer composer;
    print::PrintDocument doc;
    ScriptedProgress progress;
    // Pasted between quotes, this value would turn the condition into (s.HIN = '33') OR ('1'='1'),
    // which is true for all substances. Bound, it is one odd HIN that matches none, so nothing is
    // composed.
    const search::Condition hostile{QStringLiteral("(s.HIN = ?)"), {QStringLiteral("33') OR ('1'='1")}};
    QVERIFY(print::printCards(doc, m_db, print::cardSelection(print::PrintChoice::SelectedSubstanceCards, 0, 1, hostile), composer.function(), progress));
    QVERIFY(composer.composed.isEmpty());
}

// A user's stop and a failure both end the run early, but a stop has no message, since the user
// knows of it. A failure puts "The printout stopped: " before the composer's own text.
void TestCardPrintout::outcomeSaysWhatTheUserIsTold_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("failFor");
    QTest::addColumn<QString>("stopAt");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    using Kind = print::PrintOutcome::Kind;
    // The kind is held as an int, which the data table can store without the enum being declared
    // as a metatype.
    QTest::newRow("printable") << 1 << QString() << QString() << QString() << int(Kind::Printable) << QString();
    QTest::newRow("empty selection") << 4 << "999" << QString() << QString() << int(Kind::Empty)
                                     << "Nothing to print.";
    QTest::newRow("composer fails") << 1 << QString() << "3-01" << QString() << int(Kind::Failed)
                                    << "The printout stopped: no card";
    QTest::newRow("the user stops") << 1 << QString() << QString() << "Card 2 of 3" << int(Kind::Stopped) << QString();
}

void TestCardPrintout::outcomeSaysWhatTheUserIsTold()
{
    QFETCH(int, choice);
    QFETCH(QString, search);
    QFETCH(QString, failFor);
    QFETCH(QString, stopAt);
    QFETCH(int, kind);
    QFETCH(QString, message);
    FakeComposer composer;
    if (!failFor.isEmpty())
        composer.failFor.append(failFor);
    ScriptedProgress progress;
    progress.cancelAt = stopAt;
    print::PrintJob job;
    job.connection = &m_db;
    job.languageCode = 1;
    job.choice = print::PrintChoice(choice);
    if (!search.isEmpty())
        job.lastSearch = search::Condition{QStringLiteral("(s.HIN = ?)"), {search}};
    job.compose = composer.function();
    print::PrintDocument doc;
    const print::PrintOutcome outcome = print::buildPrintout(doc, job, progress);
    QCOMPARE(int(outcome.kind), kind);
    QCOMPARE(outcome.message(), message);
}

// The connection's time limit covers a card's layout as well as its composing: a card that
// takes too long to lay out (this composer never looks at the clock) stops the run like a query
// stopped for its time, and leaves no document.
void TestCardPrintout::layoutCountsTowardsTheTimeLimit()
{
    FakeComposer composer;
    // Enough paragraphs for the layout to exceed the limit, while the composer itself never checks
    // the time.
    composer.lines = 30000;
    print::PrintDocument doc;
    ScriptedProgress progress;
    QString failure;
    m_db.setQueryTimeLimit(20);
    const bool printed = print::printCards(doc, m_db, print::cardSelection(print::PrintChoice::AllCards, 0, 1, std::nullopt),
                                           composer.function(), progress, &failure);
    // Put back before the checks: a failing QVERIFY returns at once and would leave the limit on
    // the connection that the other tests share.
    m_db.setQueryTimeLimit(0);
    QVERIFY(!printed);
    // The run stops with the first card, before the second is composed.
    QCOMPARE(composer.composed.size(), 1);
    QVERIFY2(failure.contains(db::queryTimeoutMessage()), qPrintable(failure));
    QVERIFY(!doc.isStarted());
    QVERIFY(doc.document().isEmpty());
}

// Laying out text documents needs fonts, and so a GUI application object, which QTEST_MAIN creates
// and the guiless variant does not.
QTEST_MAIN(TestCardPrintout)
#include "tst_cardprintout.moc"
