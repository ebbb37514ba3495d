#include "CardFixture.h"

#include "app/MainWindow.h"
#include "card/CardComposer.h"
#include "card/CardDisplay.h"
#include "card/CardWindow.h"
#include "card/HazardBandView.h"
#include "common/Dialogs.h"
#include "common/Settings.h"
#include "db/Connection.h"
#include "db/DatabaseChecks.h"
#include "print/PreviewWindow.h"
#include "print/PrintDocument.h"
#include "print/PrintState.h"
#include "print/Printing.h"
#include "search/QuickFindBox.h"
#include "search/ResultsGrid.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using card::CardWindow;

// The card window from the main window: the grid's double-click, the keyboard, a language change,
// shut-down.
class TestCardMainWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<CardFixture> m_fixture;
    std::unique_ptr<testsupport::TemporarySettings> m_settings;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;

    template <typename T>
    T* child(const char* name)
    {
        T* w = m_window->findChild<T*>(QString::fromLatin1(name));
        [&] { QVERIFY2(w, name); }();
        return w;
    }

    void openCardOfFirstRow(const QString& un)
    {
        child<QPushButton>("cmdClear")->click();
        child<QComboBox>("dcUNNumber")->setEditText(un);
        child<QPushButton>("cmdFind")->click();
        auto* grid = child<search::ResultsGrid>("mshSearchRes");
        const QRect cell = grid->visualRect(grid->model()->index(0, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    static QString shownCard()
    {
        return CardWindow::instance()->findChild<QTextEdit*>(QStringLiteral("rtbCard"))->toPlainText();
    }
    static card::HazardBandView* shownBand()
    {
        return CardWindow::instance()->findChild<card::HazardBandView*>(QStringLiteral("hazardBand"));
    }

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<CardFixture>();
        QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    }

    void init()
    {
        m_settings = std::make_unique<testsupport::TemporarySettings>();
        common::resetProgramValues();
        common::loadSettings();
        m_prompter = ScriptedPrompter();
        common::setAppPrompter(&m_prompter);
        m_window = std::make_unique<MainWindow>();
        m_window->dbConnect(m_fixture->path());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        m_window.reset();
        CardWindow::closeCardWindow();
        QTRY_VERIFY(!CardWindow::instance());
        print::closePreview();
        common::setAppPrompter(nullptr);
        m_settings.reset();
    }

    void doubleClickAndLanguageChange()
    {
        openCardOfFirstRow(QStringLiteral("1090"));
        QTRY_VERIFY(CardWindow::isOpenAndVisible());
        QVERIFY(shownCard().contains(QStringLiteral("ACETONE")));
        QVERIFY(shownCard().contains(QStringLiteral("Intervention card")));
        // The substance's band, its meanings in the language named "English".
        QVERIFY(shownBand()->isVisible());
        QCOMPARE(shownBand()->band()->hin, QStringLiteral("33"));
        QCOMPARE(shownBand()->band()->unNumber, QStringLiteral("1090"));
        QCOMPARE(shownBand()->band()->label, QStringLiteral("3"));
        QCOMPARE(shownBand()->band()->language, card::HinLanguage::English);

        // The open card is composed again in the new language, UI texts included, and its band with it.
        child<QAction>("mnuLangSel_2")->trigger();
        QVERIFY(shownCard().contains(QStringLiteral("Einsatzkarte")));
        QVERIFY(shownCard().contains(QStringLiteral("ACETON\n")));
        QCOMPARE(shownBand()->band()->language, card::HinLanguage::German);

        QVERIFY(m_prompter.shown.isEmpty());

        // A language without UI texts: nothing of the card can be composed; the window says so, and
        // a message says why.
        const QString noUiTexts = QStringLiteral("The card could not be composed:\r\nLanguage 4 has no UI texts.");
        child<QAction>("mnuLangSel_4")->trigger();
        QVERIFY(CardWindow::isOpenAndVisible());
        QVERIFY(!shownCard().contains(QStringLiteral("ACETON")));
        QCOMPARE(shownCard(), CardWindow::notAvailableText());
        QVERIFY(!shownBand()->isVisible());
        QCOMPARE(m_prompter.texts(), QStringList{noUiTexts});

        // ... and a double-click then shows no card, and says why.
        CardWindow::closeCardWindow();
        QTRY_VERIFY(!CardWindow::instance());
        openCardOfFirstRow(QStringLiteral("1090"));
        QTest::qWait(50);
        QVERIFY(!CardWindow::instance());
        QCOMPARE(m_prompter.texts(), (QStringList{noUiTexts, noUiTexts}));
    }

    // A card whose sentences cannot be read is not shown cut short.
    void unreadableCardIsToldNotShown()
    {
        QTemporaryDir dir;
        const QString damaged = dir.filePath(QStringLiteral("damaged.mdb"));
        QVERIFY(QFile::copy(m_fixture->path(), damaged));
        QVERIFY(testsupport::damagePage(damaged, QStringLiteral("SentenceCodes")));
        m_window->dbConnect(damaged);
        openCardOfFirstRow(QStringLiteral("1090"));
        QTest::qWait(50);
        QVERIFY(!CardWindow::instance());
        QCOMPARE(m_prompter.texts().size(), 1);
        QVERIFY2(m_prompter.texts().first().startsWith(
                     QStringLiteral("The card could not be composed:\r\nThe database could not be read: ")),
                 qPrintable(m_prompter.texts().first()));
        m_window->dbConnect(m_fixture->path());
    }

    // The window's time limit covers laying a card out as well as composing it: a crafted card of
    // a million characters or more, each sentence within the value limit, that can be composed but
    // not also laid out within the limit is told, not shown, and the window is not left laying it
    // out. The limit is set a quarter of the card's layout time after its composing time, as
    // measured here, so that only the layout can pass it.
    void cardTooLongToLayOutIsToldNotShown()
    {
        QTemporaryDir dir;
        const QString crafted = dir.filePath(QStringLiteral("long.mdb"));
        QVERIFY(QFile::copy(m_fixture->path(), crafted));
        {
            db::Connection c;
            QVERIFY(c.open(crafted));
            QVERIFY(c.exec(QStringLiteral(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < 50) "
                "insert into Sentences select 'Z' || i, 1, substr(replace(printf('%.*c', 3000, 'x'), 'x', "
                "'Keep away '), 1, 30000) from n; "
                "insert into SentenceCodes select s.Reference, 'Z' || n.i, 1000 + n.i from Substances as s, "
                "(with recursive n(i) as (select 1 union all select i + 1 from n where i < 50) select i from n) "
                "as n where s.NumberValue = 1090")));
        }
        m_window->dbConnect(crafted);
        db::Connection& connection = m_window->session().connection();
        connection.setQueryTimeLimit(0);
        qint64 composing = 0;
        qint64 layout = 0;
        {
            db::Statement find = connection.prepare(QStringLiteral("select ID from Substances where NumberValue = 1090"));
            QVERIFY(find.next());
            const int id = int(find.integer(0));
            card::CardComposer composer(connection, m_window->session().uiTexts(), 1);
            // The second of two rounds: the first also loads fonts and fills caches, which the
            // window's own round then finds ready.
            for (int round = 0; round < 2; ++round) {
                QTextDocument card;
                QElapsedTimer clock;
                clock.start();
                QVERIFY(composer.initCard(card, id));
                composing = clock.restart();
                QVERIFY(card::cardLaysOutWithin(card, db::Deadline(600000)));
                layout = clock.elapsed();
            }
        }
        QVERIFY2(layout >= 40, qPrintable(QStringLiteral("layout %1 ms").arg(layout)));
        connection.setQueryTimeLimit(int(composing + layout / 4));
        openCardOfFirstRow(QStringLiteral("1090"));
        QTest::qWait(50);
        QVERIFY(!CardWindow::instance());
        QCOMPARE(m_prompter.texts(),
                 QStringList{QStringLiteral("The card could not be composed:\r\n")
                             + db::unreadableDatabaseMessage(db::queryTimeoutMessage())});
        m_window->dbConnect(m_fixture->path());
    }

    // Type, Down into the results, Enter opens the card, Esc comes back to the same row.
    void keyboardFromQuickFindToCardAndBack()
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto* box = child<search::QuickFindBox>("txtQuickFind");
        auto* grid = child<search::ResultsGrid>("mshSearchRes");
        QTRY_COMPARE(QApplication::focusWidget(), box); // where typing starts
        QTest::keyClicks(box, QStringLiteral("33"));
        QTRY_COMPARE(m_window->statusText(), QStringLiteral("6 Records found"));
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentIndex().row(), 0);
        grid->clickTitle(1); // by name: ACETONE comes second, after the substance without a name
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(grid->cellText(1, 1), QStringLiteral("ACETONE"));

        QTest::keyClick(grid, Qt::Key_Return);
        QTRY_VERIFY(CardWindow::isOpenAndVisible());
        QCOMPARE(m_window->currentCardId(), qint16(1));
        QVERIFY(m_prompter.shown.isEmpty()); // Enter on a row is not Find Now

        CardWindow* card = CardWindow::instance();
        card->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(card));
        QTest::keyClick(card, Qt::Key_Escape);
        QTRY_VERIFY(!CardWindow::instance());
        QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        // Same row, same sort, same rows.
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(grid->sortPosition(), 1);
        QCOMPARE(grid->cellText(1, 1), QStringLiteral("ACETONE"));
        QCOMPARE(m_window->statusText(), QStringLiteral("6 Records found"));
    }

    // With "Card Follows Selection" the open card shows the substance of the row the user arrows
    // to, and the grid keeps the keys; without it the card stays as it was. The choice is kept.
    void cardFollowsSelection_data()
    {
        QTest::addColumn<bool>("follows");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }
    void cardFollowsSelection()
    {
        QFETCH(bool, follows);
        QAction* action = child<QAction>("mnuViewCardFollows");
        QVERIFY(action->isCheckable());
        QVERIFY(!action->isChecked());
        if (follows)
            action->trigger();
        QCOMPARE(common::readSetting(common::windowSection(), QStringLiteral("CardFollowsSelection"), {}),
                 follows ? QStringLiteral("1") : QString());
        auto* grid = child<search::ResultsGrid>("mshSearchRes");
        // A card opened from the grid, then back to the grid: the card window stays open beside it.
        openCardOfFirstRow(QStringLiteral("1090"));
        QTRY_VERIFY(CardWindow::isOpenAndVisible());
        child<QPushButton>("cmdClear")->click();
        child<QComboBox>("dcHIN")->setEditText(QStringLiteral("33"));
        child<QPushButton>("cmdFind")->click();
        QCOMPARE(m_window->statusText(), QStringLiteral("5 Records found"));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        grid->setFocus();
        QCOMPARE(grid->currentSubstance(), std::optional<qint16>(1));

        QTest::keyClick(grid, Qt::Key_Down); // 2222, EMPTY CARD
        QCOMPARE(grid->currentSubstance(), std::optional<qint16>(5));
        if (follows) {
            QTRY_VERIFY(shownCard().contains(QStringLiteral("EMPTY CARD")));
            QCOMPARE(m_window->currentCardId(), qint16(5));
        } else {
            QTest::qWait(50);
            QVERIFY(shownCard().contains(QStringLiteral("ACETONE")));
            QCOMPARE(m_window->currentCardId(), qint16(1));
        }
        QCOMPARE(QApplication::activeWindow(), m_window.get());
        QCOMPARE(QApplication::focusWidget(), grid);
        QVERIFY(m_prompter.shown.isEmpty());
        // Enter still opens the row's card.
        QTest::keyClick(grid, Qt::Key_Return);
        QTRY_VERIFY(shownCard().contains(QStringLiteral("EMPTY CARD")));
    }

    // The first card window of a user stands beside the main window, as tall as the screen allows
    // and wide enough for the band, which shows its meaning beside the pictures; the place it was
    // closed at wins after that.
    void firstCardWindowBesideTheMainWindow()
    {
        openCardOfFirstRow(QStringLiteral("1090"));
        QTRY_VERIFY(CardWindow::isOpenAndVisible());
        CardWindow* card = CardWindow::instance();
        const QRect available = card->screen()->availableGeometry();
        const QRect outer = card->frameGeometry();
        QVERIFY2(outer.height() >= available.height() * 7 / 10, qPrintable(QString::number(outer.height())));
        QVERIFY(available.adjusted(-1, -1, 1, 1).contains(outer));
        QCOMPARE(shownBand()->height(), 80); // 1200 twips: the meaning beside the pictures
        QVERIFY(!shownBand()->bandLayout().meaning.isEmpty());

        card->setGeometry(card->geometry().adjusted(10, 20, -30, -40));
        const QRect closedAt = card->frameGeometry();
        card->close();
        QTRY_VERIFY(!CardWindow::instance());
        m_window->move(m_window->pos() + QPoint(40, 30));
        openCardOfFirstRow(QStringLiteral("1090"));
        QTRY_VERIFY(CardWindow::isOpenAndVisible());
        QCOMPARE(CardWindow::instance()->frameGeometry(), closedAt);
    }

    void shutDownClosesTheCardAndSavesItsPlace()
    {
        openCardOfFirstRow(QStringLiteral("1090"));
        QTRY_VERIFY(CardWindow::isOpenAndVisible());
        CardWindow::instance()->setGeometry(150, 160, 420, 300);
        const QRect outer = CardWindow::instance()->frameGeometry();
        m_window->close();
        QTRY_VERIFY(!CardWindow::instance());
        QCOMPARE(common::readSetting(common::windowSection(), QStringLiteral("CardLeft"), {}),
                 QString::number(outer.x() * 15));
    }

    void printRunKeepsItsLanguageAndDatabase()
    {
        print::PrintJob job;
        job.connection = &m_window->session().connection();
        job.languageCode = common::currentLanguage();
        job.choice = print::PrintChoice::SelectedSubstanceCards;
        search::SearchCriteria acetone;
        acetone.unNumber = QStringLiteral("1090");
        job.lastSearch = search::buildCondition(acetone);
        card::CardComposer composer(*job.connection, m_window->session().uiTexts(), job.languageCode);
        job.compose = print::composeWith(composer);

        bool heldBack = false;
        QTimer::singleShot(0, this, [&] {
            QVERIFY(print::printRunActive());
            QVERIFY(!child<QMenu>("mnuLanguage")->isEnabled());
            for (const char* name : {"mnuFileOpen", "mnuUpdate", "mnuFilePrint", "mnuFilePageSetup"})
                QVERIFY2(!child<QAction>(name)->isEnabled(), name);
            QVERIFY(!child<QPushButton>("cmdFind")->isEnabled());
            // Reached another way, the change is refused with a word.
            m_window->mnuLangSel_Click(2);
            QCOMPARE(common::currentLanguage(), qint16(1));
            QCOMPARE(m_prompter.texts(), QStringList{"Please wait until the printout has finished."});
            heldBack = true;
        });
        print::printOut(job, true, m_window.get());
        QVERIFY(heldBack);
        QVERIFY2(m_prompter.texts().size() == 1, qPrintable(m_prompter.texts().join('/')));
        const QString printed = print::sharedDocument().toPlainText();
        QVERIFY(printed.contains(QStringLiteral("Intervention card")));
        QVERIFY(!printed.contains(QStringLiteral("Einsatzkarte")));
        // After the run everything is usable again.
        QVERIFY(child<QMenu>("mnuLanguage")->isEnabled());
        QVERIFY(child<QAction>("mnuFileOpen")->isEnabled());
        QVERIFY(child<QPushButton>("cmdFind")->isEnabled());
    }

    void closingDuringAPrintRunStopsItFirst()
    {
        print::PrintJob job;
        job.connection = &m_window->session().connection();
        job.languageCode = common::currentLanguage();
        job.choice = print::PrintChoice::SubstanceList;
        QTimer::singleShot(0, this, [&] {
            m_window->close();
            QVERIFY(m_window->isVisible());
        });
        print::printOut(job, true, m_window.get());
        QVERIFY(print::printCancelled());
        QVERIFY(!print::previewWindow() || !print::previewWindow()->isVisible());
        QTRY_VERIFY(!m_window->isVisible());
    }
};

QTEST_MAIN(TestCardMainWindow)
#include "tst_cardmainwindow.moc"
