/*
 * Drives the main window through its own menus, boxes and keys and checks what the user would see:
 * status text, result grid, messages and stored settings. Every test starts with init(), which
 * sets up temporary settings, a scripted prompter that records messages and a new window on the
 * shared fixture database. A test that needs other stored values either writes them before
 * building a new window or relies on the window reading them later. Searches go through the
 * criteria form or the quick find box, and both end in the same status line, grid and last
 * criteria. Sizes in settings and layout rules are twips, while widgets report pixels, so
 * comparisons convert between them.
 */
#include "app/MainWindow.h"

#include "app/MainWindowGeometry.h"
#include "common/Dialogs.h"
#include "common/Settings.h"
#include "common/Twips.h"
#include "search/QuickFindBox.h"
#include "search/ResultsGrid.h"
#include "search/SearchFixture.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

#include <sqlite3.h>

using common::toPixels;
using common::toTwips;

namespace {

// Returns the entries in list order, a blank first row included, so whole lists can be compared at
// once.
QStringList items(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<testsupport::TemporarySettings> m_settings;
    QTemporaryDir m_dir;
    QString m_db;
    ScriptedPrompter m_prompter;
    std::unique_ptr<MainWindow> m_window;

    template <typename T>
    T* child(const char* name)
    {
        T* w = m_window->findChild<T*>(QString::fromLatin1(name));
        // QVERIFY2 returns without a value, which a function returning a pointer cannot do, so the
        // check sits in a lambda. A missing child marks the test as failed, but the null pointer
        // still goes back to the caller.
        [&] { QVERIFY2(w, name); }();
        return w;
    }
    search::ResultsGrid* grid() { return child<search::ResultsGrid>("mshSearchRes"); }
    search::QuickFindBox* quickFind() { return child<search::QuickFindBox>("txtQuickFind"); }

    // Runs the query at once, where typed keys only lead to a search a little later. Tests that
    // are not about typing use this and need not wait.
    void quickFindNow(const QString& text)
    {
        quickFind()->setText(text);
        quickFind()->findNow();
    }

    // Focus and key checks work only in the active window, so tests that send keys or read the
    // focus widget call this first.
    void activate()
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    // A new window on the settings as they are now.
    void reopen()
    {
        // The old window is destroyed before the new one is built, so the two never share the
        // settings or the database.
        m_window.reset();
        m_window = std::make_unique<MainWindow>();
        m_window->dbConnect(m_db);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // A fixture database whose languages are all hidden.
    QString databaseWithoutLanguages()
    {
        const QString path = m_dir.filePath(QStringLiteral("nolanguages.mdb"));
        // The file is made on the first call and reused by later ones, since the directory lives
        // as long as the test object.
        if (!QFile::exists(path)) {
            [&] { QVERIFY(fixture::createDatabase(path)); }();
            db::Connection c;
            [&] { QVERIFY(c.open(path)); }();
            [&] { QVERIFY(c.exec(QStringLiteral("update Languages set Display = 0"))); }();
        }
        return path;
    }

    // Resizes so that the outer frame gets `width` twips.
    void resizeOuterWidth(int width)
    {
        // Width of the frame's borders in pixels. resize() sets the inner size, so the borders are
        // taken off to make the outer width come out as asked.
        const int extra = m_window->frameGeometry().width() - m_window->width();
        m_window->resize(toPixels(width) - extra, m_window->height());
    }

    void search(const QString& name, const QString& un, bool all = false)
    {
        // New Search comes first so that boxes this helper does not fill, such as HIN or label,
        // cannot narrow the result. It leaves the any/all option alone, so that is set on every
        // call.
        child<QPushButton>("cmdClear")->click();
        child<QComboBox>("dcName")->setEditText(name);
        child<QComboBox>("dcUNNumber")->setEditText(un);
        (all ? child<QRadioButton>("opt1_1") : child<QRadioButton>("opt1_0"))->setChecked(true);
        child<QPushButton>("cmdFind")->click();
    }

private slots:
    void initTestCase()
    {
        m_db = m_dir.filePath(QStringLiteral("Vantori.mdb"));
        QVERIFY(fixture::createDatabase(m_db));
    }

    void init()
    {
        m_settings = std::make_unique<testsupport::TemporarySettings>();
        // Depending on today's date the fixture's edition may be old: the age strip is the business of dataAge().
        common::writeSetting(QString(), QStringLiteral("DataAgeWarningMonths"), QStringLiteral("0"));
        // Program values are reset before loading, so nothing a former test loaded stays in force
        // for this one.
        common::resetProgramValues();
        common::loadSettings();
        m_prompter = ScriptedPrompter();
        common::setAppPrompter(&m_prompter);
        m_window = std::make_unique<MainWindow>();
        m_window->dbConnect(m_db);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // The window goes first, while the prompter and the temporary settings it may still use
        // are in place.
        m_window.reset();
        common::setAppPrompter(nullptr);
        m_settings.reset();
    }

    void formAndLists()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Olmar Vantoris Offline"));
        QCOMPARE(child<QPushButton>("cmdFind")->text(), QStringLiteral("Find Now"));
        QCOMPARE(child<QPushButton>("cmdClear")->text(), QStringLiteral("New Search"));
        QVERIFY(child<QRadioButton>("opt1_0")->isChecked());
        QCOMPARE(child<QLabel>("Label2")->text(), QStringLiteral("UN Number"));
        QCOMPARE(child<QLabel>("sbStatusBarText")->text(), QStringLiteral("Ready"));
        QVERIFY(!m_window->isGridVisible());
        QCOMPARE(items(child<QComboBox>("dcUNNumber")).mid(0, 4), (QStringList{"", "0012", "0042", "1001"}));
        QCOMPARE(items(child<QComboBox>("dcTAVC")).first(), QString());
        // One caption size for all, "UN Number" included.
        for (const char* name : {"Label1", "Label3", "Label4", "Label5"})
            QCOMPARE(child<QLabel>(name)->font().pointSizeF(), child<QLabel>("Label2")->font().pointSizeF());
        // Each drop-down list opens as wide as its longest entry.
        for (const char* name : {"dcName", "dcUNNumber", "dcHIN", "dcADRLabel", "dcTAVC"}) {
            // Compares the list's minimum width with the text width of each entry in the list's
            // own font. It has to be strictly greater, so no entry just touches the edge.
            QComboBox* box = child<QComboBox>(name);
            const QFontMetrics metrics(box->view()->font());
            for (const QString& entry : items(box))
                QVERIFY2(box->view()->minimumWidth() > metrics.horizontalAdvance(entry), name);
        }
        QCOMPARE(child<QComboBox>("dcName")->findText(QStringLiteral("ACETONE")), 3);
        QCOMPARE(child<QComboBox>("dcName")->count(), 11);
        QStringList menu;
        for (QAction* a : child<QMenu>("mnuFile")->actions())
            menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // The menu is compared as one list, with "-" for separators, so a moved, missing or extra
        // entry fails. A single & marks the access key.
        QCOMPARE(menu, (QStringList{"&Open Database...", "&Update Database", "What &Changed\u2026", "-", "&Print...",
                                    "Print Set&up...", "-", "E&xit"}));
        QCOMPARE(child<QAction>("mnuDisclaimer")->text(), QStringLiteral("&Disclaimer"));
        QCOMPARE(child<QAction>("mnuHelpAbout")->text(), QStringLiteral("&About..."));
    }

    void languageMenu()
    {
        QMenu* menu = child<QMenu>("mnuLanguage");
        QStringList texts;
        // The star folds the check mark into the text, so one comparison covers wording, order and
        // the chosen language. The language name holds one &, doubled here because a menu would
        // take a single one as an access key.
        for (QAction* a : menu->actions())
            texts << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
        QCOMPARE(texts, (QStringList{"English*", "Français", "Deutsch && Co"}));

        QComboBox* name = child<QComboBox>("dcName");
        // Text in two boxes shows what a language change touches: Name is emptied, since its list
        // is replaced, while HIN keeps 33.
        name->setEditText(QStringLiteral("BENZ"));
        child<QComboBox>("dcHIN")->setEditText(QStringLiteral("33"));
        child<QAction>("mnuLangSel_2")->trigger();
        QCOMPARE(common::readSetting(QString(), QStringLiteral("Language"), QString()), QStringLiteral("2"));
        QCOMPARE(items(name), (QStringList{"", "ACÉTONE"}));
        QCOMPARE(name->currentText(), QString());
        QCOMPARE(child<QComboBox>("dcHIN")->currentText(), QStringLiteral("33"));
        QVERIFY(child<QAction>("mnuLangSel_2")->isChecked());
        QVERIFY(!child<QAction>("mnuLangSel_1")->isChecked());
        QCOMPARE(m_window->session().uiTexts().text(QStringLiteral("TAV")).value_or(QString()),
                 QStringLiteral("Fiche"));

        // Back to English: every title has its own entry now, so ACETONE is there twice.
        child<QAction>("mnuLangSel_1")->trigger();
        QCOMPARE(items(name).count(QStringLiteral("ACETONE")), 2);
        // Picking the current language again still empties the Name box.
        name->setEditText(QStringLiteral("x"));
        child<QAction>("mnuLangSel_1")->trigger();
        QVERIFY(child<QAction>("mnuLangSel_1")->isChecked());
        QCOMPARE(name->currentText(), QString());
    }

    void searchStatusAndGrid()
    {
        // Written after the window was built, so it counts only because the height is read when
        // the grid first appears. 8000 twips are about 533 pixels.
        common::writeSetting(QStringLiteral("Settings"), QStringLiteral("MainHeight"), QStringLiteral("8000"));
        search(QString(), QStringLiteral("0012"));
        QCOMPARE(m_window->statusText(), QStringLiteral("1 Record found"));
        QVERIFY(m_window->isGridVisible());
        QVERIFY(grid()->isEnabled());
        QCOMPARE(m_window->resultCount(), 1);
        QCOMPARE(grid()->cellText(0, 1), QStringLiteral("100% PURE_OIL"));
        QVERIFY(m_window->lastCriteria());
        QCOMPARE(m_window->lastCriteria()->unNumber, QStringLiteral("0012"));
        // The stored height is applied when the grid first shows.
        QTRY_COMPARE(m_window->frameGeometry().height(), toPixels(8000));

        // "ace" is only part of names and finds four substances. The whole text "ACETONE" is an
        // entry of the list, which narrows the search to two and sets nameIsEntry.
        search(QStringLiteral("ace"), QString());
        QCOMPARE(m_window->statusText(), QStringLiteral("4 Records found"));
        QVERIFY(!m_window->lastCriteria()->nameIsEntry);
        search(QStringLiteral("ACETONE"), QString());
        QCOMPARE(m_window->statusText(), QStringLiteral("2 Records found"));
        QVERIFY(m_window->lastCriteria()->nameIsEntry);
        // With "any", the two hits for the name and the one for number 1541 add up to three. With
        // "all", no substance meets both, so the next search finds none.
        search(QStringLiteral("ACETONE"), QStringLiteral("1541"));
        QCOMPARE(m_window->statusText(), QStringLiteral("3 Records found"));
        search(QStringLiteral("ACETONE"), QStringLiteral("1541"), true);
        QCOMPARE(m_window->statusText(), QStringLiteral("No Records found"));
        QCOMPARE(m_window->resultCount(), 0);
        QVERIFY(m_window->isGridVisible());
        QVERIFY(!grid()->isEnabled());
        // An empty result still shows one blank row, so dataRowCount() is 1 while resultCount() is
        // 0. Use resultCount() to ask whether anything was found.
        QCOMPARE(grid()->dataRowCount(), 1);
        QCOMPARE(grid()->cellText(0, 1), QString());
        QVERIFY(m_window->lastCriteria()->matchAll);
        QVERIFY(m_prompter.shown.isEmpty());
    }

    // A search that cannot read the database says so, in the status line and in a message.
    void unreadableDatabaseIsNotAnEmptyResult()
    {
        const QString damaged = m_dir.filePath(QStringLiteral("damaged.mdb"));
        // QFile::copy() does not overwrite, so a file left under this name would make it fail.
        QFile::remove(damaged);
        QVERIFY(QFile::copy(m_db, damaged));
        // Only the data that a search by number reads is damaged. That is why the search by name
        // at the end still works on the same file.
        QVERIFY(testsupport::damagePage(damaged, QStringLiteral("SubstancesByNumber")));
        m_window->dbConnect(damaged);
        search(QString(), QStringLiteral("1090"));
        QVERIFY2(m_window->statusText().startsWith(QStringLiteral("The database could not be read: ")),
                 qPrintable(m_window->statusText()));
        QCOMPARE(m_prompter.texts(), QStringList{m_window->statusText()});
        QCOMPARE(m_prompter.shown.first().icon, common::MessageIcon::Exclamation);
        QCOMPARE(m_window->resultCount(), 0);
        QVERIFY(!grid()->isEnabled());
        // A search that reads no damaged page goes on as ever.
        search(QStringLiteral("ACETONE"), QString());
        QCOMPARE(m_window->statusText(), QStringLiteral("2 Records found"));
    }

    // A quick find index that cannot be read says so once, not at every key typed; the results
    // grid stays empty of rows. A new index that fails again says so again.
    void quickFindOnAnUnreadableDatabaseTellsOnce()
    {
        const QString damaged = m_dir.filePath(QStringLiteral("damaged-quickfind.mdb"));
        QFile::remove(damaged);
        QVERIFY(QFile::copy(m_db, damaged));
        QVERIFY(testsupport::damagePage(damaged, QStringLiteral("Titles")));
        // Three hits from the sound database come first, so the empty grid later is known to come
        // from the failure and not from a grid never filled.
        quickFindNow(QStringLiteral("acetone"));
        QCOMPARE(m_window->resultCount(), 3);
        m_window->dbConnect(damaged);
        activate();
        search::QuickFindBox* box = quickFind();
        box->setFocus();
        for (int round = 1; round <= 2; ++round) {
            // Typing, Enter, a direct query and a second Enter make several attempts on one broken
            // index, which together may bring only one message.
            QTest::keyClicks(box, QStringLiteral("ace"));
            QTest::keyClick(box, Qt::Key_Return);
            quickFindNow(QStringLiteral("1090"));
            QTest::keyClick(box, Qt::Key_Return);
            QVERIFY2(m_window->statusText().startsWith(QStringLiteral("The database could not be read: ")),
                     qPrintable(m_window->statusText()));
            // The messages add up over the rounds: one after the first, two after the second,
            // because dbConnect() at the end of a round makes the next failure count as new.
            QCOMPARE(m_prompter.texts(), QStringList(round, m_window->statusText()));
            QCOMPARE(m_prompter.shown.last().icon, common::MessageIcon::Exclamation);
            QCOMPARE(m_window->resultCount(), 0);
            QCOMPARE(grid()->dataRowCount(), 1);
            QCOMPARE(grid()->cellText(0, 1), QString());
            QCOMPARE(m_window->lastCriteria()->foundIds, QList<qint64>());
            // Connected anew (as after an update), the index is built again.
            m_window->dbConnect(damaged);
        }
        // The criteria search still tells at each failure, as before.
        search(QStringLiteral("ACETONE"), QString());
        // Two messages came from the quick find rounds and the third from this criteria search.
        QCOMPARE(m_prompter.shown.size(), 3);
        // A sound database finds again, without a word.
        m_window->dbConnect(m_db);
        quickFindNow(QStringLiteral("acetone"));
        QCOMPARE(grid()->cellText(0, 1), QStringLiteral("ACETONE"));
        QCOMPARE(m_prompter.shown.size(), 3);
    }

    void enterFindsAndEscClears()
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QComboBox* un = child<QComboBox>("dcUNNumber");
        un->setFocus();
        // Typed without leading zeros, while the list shows the number as 0042.
        un->setEditText(QStringLiteral("42"));
        QTest::keyClick(un->lineEdit(), Qt::Key_Return);
        QCOMPARE(m_window->statusText(), QStringLiteral("1 Record found"));
        QTest::keyClick(un->lineEdit(), Qt::Key_Escape);
        QCOMPARE(un->currentText(), QString());
        // Escape empties the boxes but does not search, so the status still tells of the last
        // result.
        QCOMPARE(m_window->statusText(), QStringLiteral("1 Record found"));
    }

    void hostileCriteriaThroughTheWindow()
    {
        // Quotes, a backslash and an angle bracket have to reach the query as plain text. One hit
        // shows that they neither break the statement nor get lost.
        search(QStringLiteral("o'brien \"x\" \\ <"), QString());
        QCOMPARE(m_window->statusText(), QStringLiteral("1 Record found"));
        // The name shows as typed text in its tooltip, markup and all.
        const QString tip = grid()->model()->data(grid()->model()->index(0, search::nameColumn), Qt::ToolTipRole).toString();
        QVERIFY(tip.contains(QStringLiteral("&lt;b&gt;BOLD&lt;/b&gt;")));
        // In an SQL LIKE pattern, _ stands for one character and % for any run of them. Taken that
        // way, 300 percent signs would match every number, so "No Records found" shows that they
        // are compared literally.
        search(QStringLiteral("_"), QString(300, QLatin1Char('%')));
        QCOMPARE(m_window->statusText(), QStringLiteral("No Records found"));
        QVERIFY(m_prompter.shown.isEmpty());
    }

    void emptyCriteriaWarnLeavingEverything()
    {
        // Fills grid, status and criteria with a known result of two rows, so the checks below can
        // show that a refused search changes none of them.
        search(QString(), QStringLiteral("1090"));
        QCOMPARE(m_window->statusText(), QStringLiteral("2 Records found"));
        child<QPushButton>("cmdClear")->click();
        QVERIFY(m_window->isGridVisible()); // New Search leaves grid, option and status alone
        QCOMPARE(m_window->statusText(), QStringLiteral("2 Records found"));
        child<QPushButton>("cmdFind")->click();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Please select at least one search criteria")});
        QCOMPARE(m_prompter.shown.first().icon, common::MessageIcon::Exclamation);
        QCOMPARE(m_window->statusText(), QStringLiteral("2 Records found"));
        QCOMPARE(grid()->dataRowCount(), 2);
        QVERIFY(grid()->isEnabled());
        QCOMPARE(m_window->lastCriteria()->unNumber, QStringLiteral("1090"));
        QCOMPARE(m_window->resultCount(), 2);
    }

    void creditMode()
    {
        // An ordinary search shows the grid first, so the next one can be seen to hide it in
        // favour of lblInfo. The search after that has to bring it back.
        search(QString(), QStringLiteral("1090"));
        search(QStringLiteral("view makerline"), QStringLiteral("3140"), true);
        QVERIFY(!m_window->isGridVisible());
        QVERIFY(child<QLabel>("lblInfo")->isVisible());
        QCOMPARE(m_window->statusText(), QStringLiteral("No Records found"));
        search(QString(), QStringLiteral("1090"));
        QVERIFY(m_window->isGridVisible());
        QVERIFY(!child<QLabel>("lblInfo")->isVisible());
    }

    void movedColumnSurvivesNextSearch()
    {
        search(QString(), QStringLiteral("1090"));
        QHeaderView* header = grid()->horizontalHeader();
        // moveSection() wants positions, not column numbers, so visualIndex() finds where the
        // column stands now. The order becomes 2, 0, 1, 3, 4, 5, 6, 7.
        header->moveSection(header->visualIndex(2), 0); // HIN onto UN Number
        header->moveSection(header->visualIndex(3), 7); // after the identifier column: not allowed
        search(QString(), QStringLiteral("1436"));
        // Column 3 was dropped at position 7 but ends at 6, because column 7 keeps the last place.
        // The next search refills the rows and keeps this order.
        QCOMPARE(grid()->columnOrder(), (QList<int>{2, 0, 1, 4, 5, 6, 3, 7}));
        // cellText() counts columns by position on screen, so position 0 gives the HIN and
        // position 6 the moved column 3.
        QCOMPARE(grid()->cellText(0, 0), QStringLiteral("423"));
        QCOMPARE(grid()->cellText(0, 6), QStringLiteral("4.3+4.2"));
        // Sorting after a search: position 0 is now HIN; the first click on it sorts descending.
        search(QString(), QStringLiteral("1090"));
        search(QStringLiteral("ace"), QString());
        grid()->clickTitle(0);
        QVERIFY(grid()->sortDescending());
        QCOMPARE(grid()->cellText(0, 0), QStringLiteral("60"));
        // A resize gives the spare width to the name column wherever it is.
        resizeOuterWidth(9000);
        // The name column gets what the other columns leave of the grid's width, here 9000 less
        // 600 twips. Their width is measured, since it depends on the font and the rows.
        const int others = toTwips(grid()->otherColumnsWidth());
        QTRY_COMPARE(header->sectionSize(search::nameColumn), toPixels(geometry::nameColumnWidth(9000 - 600, others)));
    }

    // The status bar always shows the edition date; an edition older than "DataAgeWarningMonths"
    // gets a strip above the grid, in the language of the hazard texts, until it is closed.
    void dataAge()
    {
        QCOMPARE(child<QLabel>("sbDataDate")->text(), QStringLiteral("Data of 15-03-2024"));
        QCOMPARE(m_window->ageNotice(), QString()); // switched off by 0

        // An edition one month older than the setting allows.
        const int months = int(QDate(2024, 3, 15).daysTo(QDate::currentDate()) / 31);
        QVERIFY(months >= 1);
        common::writeSetting(QString(), QStringLiteral("DataAgeWarningMonths"), QString::number(months));
        // The window from init() was built with the warning switched off, so a new one is needed
        // to see the limit just written.
        reopen();
        const QString english =
            QStringLiteral("This database is from 15-03-2024. Check for a newer edition: File > Update Database.");
        QCOMPARE(m_window->ageNotice(), english);
        auto* strip = child<QFrame>("ageStrip");
        QVERIFY(strip->isVisible());
        // The two widgets may have different parents, so the box's position is mapped to the
        // window before the strip's lower edge is compared with it.
        QVERIFY(strip->geometry().bottom() < child<QComboBox>("dcName")->mapTo(m_window.get(), QPoint()).y());
        m_window->mnuLangSel_Click(2); // Français
        QVERIFY2(m_window->ageNotice().startsWith(QStringLiteral("Cette base de données date du 15-03-2024.")),
                 qPrintable(m_window->ageNotice()));
        m_window->mnuLangSel_Click(1);
        QCOMPARE(m_window->ageNotice(), english);

        // Closed for the rest of the run, whatever database comes next.
        QTest::mouseClick(child<QToolButton>("cmdAgeClose"), Qt::LeftButton);
        QCOMPARE(m_window->ageNotice(), QString());
        QVERIFY(!strip->isVisible());
        // Connecting again would normally bring the notice back. It has to stay away because the
        // user closed it.
        m_window->dbConnect(m_db);
        QCOMPARE(m_window->ageNotice(), QString());

        // An edition within the setting has no strip.
        const QString recent = m_dir.filePath(QStringLiteral("recent.mdb"));
        fixture::Options options;
        // One month inside the limit: with months at 11 this is addMonths(-10), an edition ten
        // months old. With months at 1 it is today's date.
        options.dateText = QDate::currentDate().addMonths(1 - months).toString(QStringLiteral("dd-MM-yyyy"));
        QVERIFY(fixture::createDatabase(recent, options));
        m_window = std::make_unique<MainWindow>();
        m_window->dbConnect(recent);
        m_window->show();
        QCOMPARE(m_window->ageNotice(), QString());
        QCOMPARE(child<QLabel>("sbDataDate")->text(), QStringLiteral("Data of ") + options.dateText);
    }

    void resizeRules()
    {
        QComboBox* name = child<QComboBox>("dcName");
        // At 9000 twips the name box gets 5805, which leaves 3195 for everything beside it. At
        // 20000 the same remainder would give 16805, but the box stops growing at 7000.
        resizeOuterWidth(9000);
        QTRY_COMPARE(name->width(), toPixels(5805));
        QCOMPARE(child<QPushButton>("cmdFind")->x(), toPixels(7425));
        resizeOuterWidth(20000);
        QTRY_COMPARE(name->width(), toPixels(7000));
        // Far below the minimum on purpose: the window has to come back to 7000 twips wide, and to
        // 3600 plus the quick find strip in height while no grid shows.
        m_window->resize(50, 50);
        QTRY_COMPARE(m_window->frameGeometry().width(), toPixels(7000));
        QTRY_COMPARE(m_window->frameGeometry().height(), toPixels(3600 + geometry::quickFindStripHeight));
        search(QString(), QStringLiteral("1090"));
        // With the grid visible the minimum height is 900 twips more, 4500 instead of 3600, which
        // leaves the grid at least 500.
        m_window->resize(50, 50);
        QTRY_COMPARE(m_window->frameGeometry().height(), toPixels(4500 + geometry::quickFindStripHeight));
        QTRY_VERIFY(grid()->height() >= toPixels(500));
    }

    void restoredPlaceFromGarbage()
    {
        // The old window is gone before the settings are written, so nothing it stores on its way
        // out can replace them.
        m_window.reset();
        common::writeSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("abc"));
        common::writeSetting(QStringLiteral("Settings"), QStringLiteral("MainTop"), QStringLiteral("1500"));
        common::writeSetting(QStringLiteral("Settings"), QStringLiteral("MainWidth"), QStringLiteral("x"));
        m_window = std::make_unique<MainWindow>();
        // Each value is judged alone: the unreadable left edge becomes 0, while the good top of
        // 1500 twips, 100 pixels, is kept. The unreadable width and the missing height fall back
        // to the minimum size.
        QCOMPARE(m_window->frameGeometry().topLeft(), QPoint(0, toPixels(1500)));
        QCOMPARE(m_window->frameGeometry().size(), QSize(toPixels(7000), toPixels(3600 + geometry::quickFindStripHeight)));
    }

    void firstRunWindowIsLargeAndCentred()
    {
        // Nothing stored: at least 60% of the screen each way, in the middle of it.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The window from init() is already the first-run case, because each test starts with
        // empty temporary settings. No reopening is needed.
        const QRect outer = m_window->frameGeometry();
        // Both sides are multiplied out so that whole-number division cannot round the limit.
        QVERIFY(outer.width() * 100 >= screen.width() * 60);
        QVERIFY(outer.height() * 100 >= screen.height() * 60);
        // One pixel of tolerance, because an odd amount of spare room cannot be split evenly.
        QVERIFY(qAbs(outer.center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(outer.center().y() - screen.center().y()) <= 1);
        // The first grid does not make it smaller.
        search(QString(), QStringLiteral("1090"));
        // Gives a late resize time to happen. Without the wait, the check could pass before the
        // window had a chance to shrink.
        QTest::qWait(20);
        QVERIFY(m_window->frameGeometry().height() >= outer.height());
    }

    // The stored place is used twice: when the window is built and, for the height, when the grid
    // first shows. Both moments have to keep the whole frame on the screen, so the check is made
    // before and after the first search.
    void storedPlaceNoScreenCanShowIsBroughtBack()
    {
        const QString s = QStringLiteral("Settings");
        common::writeSetting(s, QStringLiteral("MainLeft"), QStringLiteral("1000"));
        common::writeSetting(s, QStringLiteral("MainTop"), QStringLiteral("1000"));
        common::writeSetting(s, QStringLiteral("MainWidth"), QStringLiteral("99999999"));
        common::writeSetting(s, QStringLiteral("MainHeight"), QStringLiteral("99999999"));
        reopen();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY(screen.contains(m_window->frameGeometry()));
        search(QString(), QStringLiteral("1090"));
        QTRY_VERIFY(m_window->frameGeometry().height() > toPixels(4500));
        QVERIFY(screen.contains(m_window->frameGeometry()));
    }

    void maximisedStaysMaximisedThroughTheFirstSearch()
    {
        // A plain resize would take a window out of the maximised state, and the first search is
        // the moment when the stored height is applied. Both kinds of search are tried.
        m_window->showMaximized();
        QTRY_VERIFY(m_window->isMaximized());
        search(QString(), QStringLiteral("1090"));
        quickFindNow(QStringLiteral("benzene"));
        QTest::qWait(20);
        QVERIFY(m_window->isMaximized());
        QVERIFY(m_window->isGridVisible());
    }

    void nameReadableAtFirstRunSize()
    {
        quickFindNow(QStringLiteral("o'brien"));
        QVERIFY(m_window->isGridVisible());
        // The other columns fit their content; on a small laptop screen (1366 x 768) the first
        // window leaves the name column room for a typical name.
        const common::TwipsRect window = geometry::firstRunPlace({0, 0, toTwips(1366), toTwips(740)});
        const geometry::Layout l = geometry::layoutFor(window.width, window.height, toTwips(grid()->otherColumnsWidth()));
        // The text width in the grid's own font, with 12 pixels to spare around it.
        const int typical = grid()->fontMetrics().horizontalAdvance(QStringLiteral("AMMONIA, ANHYDROUS")) + 12;
        QVERIFY2(toPixels(l.nameColumnWidth) >= typical, qPrintable(QString::number(l.nameColumnWidth)));
        // And the window applies that rule to the column, wherever it stands.
        const int others = toTwips(grid()->otherColumnsWidth());
        // 600 twips of the outer width do not belong to the grid. The lower bound of 6400 below is
        // the minimum window width of 7000 less the same 600.
        const int gridWidth = toTwips(m_window->frameGeometry().width()) - 600;
        QTRY_COMPARE(grid()->columnWidth(search::nameColumn),
                     toPixels(geometry::nameColumnWidth(std::max(gridWidth, 6400), others)));
        // Column 1 is left out because it takes whatever room remains. The others have to be at
        // least as wide as their title needs.
        for (int column : {0, 2, 3, 4, 5, 6})
            QVERIFY(grid()->columnWidth(column) >= grid()->horizontalHeader()->sectionSizeHint(column));
    }

    void quickFindFillsTheGridBestFirst()
    {
        search::QuickFindBox* box = quickFind();
        QCOMPARE(box->placeholderText(), QStringLiteral("UN number, name, HIN, orange plate…"));
        // Above the criteria form, at the top of the window.
        QVERIFY(box->mapTo(m_window.get(), QPoint(0, box->height())).y()
                <= child<QComboBox>("dcName")->mapTo(m_window.get(), QPoint()).y());
        activate();
        // Nothing has set the focus yet, so this shows that a new window starts in the quick find
        // box.
        QCOMPARE(QApplication::focusWidget(), box);
        // A value in the criteria form shows that quick find neither uses nor clears it.
        child<QComboBox>("dcHIN")->setEditText(QStringLiteral("60"));
        QTest::keyClicks(box, QStringLiteral("acetone"));
        // Typed keys start the search only after a short delay, so the status has to be awaited.
        QTRY_COMPARE(m_window->statusText(), QStringLiteral("3 Records found"));
        QVERIFY(m_window->isGridVisible());
        QCOMPARE(grid()->cellText(0, 1), QStringLiteral("ACETONE"));
        QCOMPARE(grid()->cellText(2, 1), QStringLiteral("ACETONE CYANOHYDRIN, STABILIZED"));
        // Printing the found substances prints these.
        QCOMPARE(m_window->lastCriteria()->foundIds, (QList<qint64>{1, 8, 2}));

        // Esc empties the box only; the rows and the criteria stay. Then Esc is New Search again.
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(box->text(), QString());
        QCOMPARE(grid()->dataRowCount(), 3);
        QCOMPARE(child<QComboBox>("dcHIN")->currentText(), QStringLiteral("60"));
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(child<QComboBox>("dcHIN")->currentText(), QString());
        QVERIFY(m_prompter.shown.isEmpty());
    }

    void quickFindKeys()
    {
        activate();
        search::QuickFindBox* box = quickFind();
        // Enter runs the query at once and goes to the best match.
        box->setFocus();
        box->setText(QStringLiteral("1436"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(m_window->statusText(), QStringLiteral("1 Record found"));
        QCOMPARE(QApplication::focusWidget(), grid());
        QCOMPARE(grid()->currentIndex().row(), 0);
        QVERIFY(m_prompter.shown.isEmpty());
        // Ctrl+F comes back to the box with its text selected; Tab goes to the rows.
        QTest::keyClick(grid(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->selectedText(), QStringLiteral("1436"));
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid());
        // With nothing found, Down and Tab stay in the form.
        quickFindNow(QStringLiteral("qqqqqq"));
        QCOMPARE(m_window->statusText(), QStringLiteral("No Records found"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Tab);
        // An editable combo box may pass the focus to its inner line edit, so either one counts as
        // the name box.
        QVERIFY(QApplication::focusWidget() == child<QComboBox>("dcName")
                || QApplication::focusWidget() == child<QComboBox>("dcName")->lineEdit());
    }

    void quickFindFollowsLanguageAndDatabase()
    {
        quickFindNow(QStringLiteral("acetone"));
        QCOMPARE(grid()->cellText(0, 1), QStringLiteral("ACETONE"));
        child<QAction>("mnuLangSel_2")->trigger();
        // The same unaccented word is searched again after the change of language. It has to find
        // the French title, so matching ignores the accent and the index follows the language.
        quickFindNow(QStringLiteral("acetone"));
        QCOMPARE(grid()->cellText(0, 1), QStringLiteral("ACÉTONE"));
        child<QAction>("mnuLangSel_1")->trigger();

        // No hit in the first database, so the later one can only come from the title added to the
        // second file.
        quickFindNow(QStringLiteral("benzol"));
        QCOMPARE(m_window->statusText(), QStringLiteral("No Records found"));
        fixture::Options options;
        options.extraTitles = {{5, 2, QStringLiteral("BENZOL")}};
        const QString other = m_dir.filePath(QStringLiteral("benzol.mdb"));
        QVERIFY(fixture::createDatabase(other, options));
        // Sets the answer of the next file dialog in advance, so the menu entry runs through
        // without waiting for a user.
        common::FileDialog::setNextFileName(other);
        child<QAction>("mnuFileOpen")->trigger();
        quickFindNow(QStringLiteral("benzol"));
        QCOMPARE(m_window->statusText(), QStringLiteral("1 Record found"));
        // The substance is found by its added title, but the row shows the name it has in the
        // current language.
        QCOMPARE(grid()->cellText(0, 1), QStringLiteral("BENZENE"));
    }

    void escWithACompletionListClosesOnlyTheList()
    {
        activate();
        QComboBox* name = child<QComboBox>("dcName");
        QComboBox* hin = child<QComboBox>("dcHIN");
        hin->setEditText(QStringLiteral("33"));
        name->setFocus();
        QTest::keyClicks(name->lineEdit(), QStringLiteral("AC"));
        QTRY_VERIFY(name->completer()->popup()->isVisible());
        // While the completion list is open it receives the keys, so Escape is sent to the list.
        // The typed text and the HIN must survive this first Escape; only the second, sent to the
        // line edit, acts as New Search.
        QTest::keyClick(name->completer()->popup(), Qt::Key_Escape);
        QTRY_VERIFY(!name->completer()->popup()->isVisible());
        QCOMPARE(name->currentText(), QStringLiteral("AC"));
        QCOMPARE(hin->currentText(), QStringLiteral("33"));
        QTest::keyClick(name->lineEdit(), Qt::Key_Escape);
        QCOMPARE(name->currentText(), QString());
        QCOMPARE(hin->currentText(), QString());
    }

    void languageMenuOpensAfterADatabaseWithoutLanguages()
    {
        activate();
        QMenu* menu = child<QMenu>("mnuLanguage");
        QMenuBar* bar = m_window->menuBar();
        common::FileDialog::setNextFileName(databaseWithoutLanguages());
        child<QAction>("mnuFileOpen")->trigger();
        QVERIFY(menu->actions().isEmpty());
        // The user tries the empty menu: nothing opens (nothing that could stay open unseen).
        const QPoint title = bar->actionGeometry(menu->menuAction()).center();
        QTest::mouseClick(bar, Qt::LeftButton, {}, title);
        // Long enough for a menu that opens late to show up, which a check right after the click
        // would miss.
        QTest::qWait(50);
        QVERIFY(!menu->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
        // Then a database that has languages: the menu opens.
        common::FileDialog::setNextFileName(m_db);
        child<QAction>("mnuFileOpen")->trigger();
        QCOMPARE(menu->actions().size(), 3);
        QTest::mouseClick(bar, Qt::LeftButton, {}, title);
        QTRY_VERIFY(menu->isVisible());
        // An open popup would go on catching mouse and keyboard input, so it is closed before the
        // window is torn down.
        menu->close();
    }

    void openDatabase()
    {
        const QStringList before = items(child<QComboBox>("dcName"));
        // A file that fails the probe: a message, and the old database stays.
        const QString bad = m_dir.filePath(QStringLiteral("bad.mdb"));
        {
            db::Connection c;
            QVERIFY(c.open(bad, db::Connection::OpenMode::ReadWriteCreate));
            QVERIFY(c.exec(QStringLiteral("create table Titles (TitleRef)")));
        }
        common::FileDialog::setNextFileName(bad);
        child<QAction>("mnuFileOpen")->trigger();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("The database could not be opened!")});
        QCOMPARE(m_prompter.shown.first().icon, common::MessageIcon::Stop);
        QCOMPARE(items(child<QComboBox>("dcName")), before);
        QVERIFY(m_window->session().connection().isOpen());
        // The name picked in the dialog is remembered even when the file is refused, while the
        // session stays on the old database.
        QCOMPARE(m_window->lastDialogFileName(), QDir::toNativeSeparators(bad));

        // A complete database whose Substances is a view over an endless query: refused the same way,
        // at once, instead of the first search never coming back.
        const QString trap = m_dir.filePath(QStringLiteral("trap.mdb"));
        QVERIFY(fixture::createDatabase(trap, fixture::Options{}));
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(trap).constData(), &raw), SQLITE_OK);
        const int rc = sqlite3_exec(
            raw,
            "drop table Substances; create view Substances as with recursive n(i) as (select 1 union all "
            "select i + 1 from n) select i as ID, 10 as TitleRef, i as NumberValue, '33' as HIN, '3' as Label, "
            "'3' as Class, 'T301' as Reference, 0 as DefaultValue, 'F1' as CC, 'II' as PG, '3' as ADRClass from n;",
            nullptr, nullptr, nullptr);
        // Closed before the result is checked, because a failed check leaves the function at once
        // and would keep the file open.
        sqlite3_close(raw);
        QCOMPARE(rc, SQLITE_OK);
        common::FileDialog::setNextFileName(trap);
        child<QAction>("mnuFileOpen")->trigger();
        // The list now holds the message for bad.mdb and the same one for trap.mdb.
        QCOMPARE(m_prompter.texts(), QStringList(2, QStringLiteral("The database could not be opened!")));
        QCOMPARE(items(child<QComboBox>("dcName")), before);
        QVERIFY(m_window->session().fileName() != QDir::toNativeSeparators(trap));

        // Cancel changes nothing.
        common::FileDialog::setNextFileName(QString());
        child<QAction>("mnuFileOpen")->trigger();
        QCOMPARE(m_prompter.shown.size(), 2);

        // Another good file refills the lists; the grid keeps the previous results.
        search(QString(), QStringLiteral("1090"));
        fixture::Options options;
        options.extraTitles = {{99, 1, QStringLiteral("XYLENE")}};
        const QString other = m_dir.filePath(QStringLiteral("other.mdb"));
        QVERIFY(fixture::createDatabase(other, options));
        common::FileDialog::setNextFileName(other);
        child<QAction>("mnuFileOpen")->trigger();
        QCOMPARE(m_prompter.shown.size(), 2);
        QVERIFY(items(child<QComboBox>("dcName")).contains(QStringLiteral("XYLENE")));
        QCOMPARE(m_window->session().fileName(), QDir::toNativeSeparators(other));
        QCOMPARE(grid()->dataRowCount(), 2);
    }

    void doubleClickStoresTheCardId()
    {
        search(QString(), QStringLiteral("1436"));
        const QRect cell = grid()->visualRect(grid()->model()->index(0, 0));
        // visualRect() gives viewport coordinates, so the clicks go to the viewport and not to the
        // grid itself. A plain click comes first, as it does when a user double-clicks.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        // The substance with number 1436 has the identifier 9. The cast is needed because QCOMPARE
        // wants both sides to have the same type.
        QCOMPARE(m_window->currentCardId(), qint16(9));
    }

    void shutDownSavesThePlace()
    {
        m_window->move(40, 60);
        m_window->resize(toPixels(9000), toPixels(5000));
        // The frame is read back instead of assumed, as the window system may place it
        // differently. The stored size is that of the frame, not the inner size given to resize().
        const QRect outer = m_window->frameGeometry();
        m_window->close();
        const QString s = QStringLiteral("Settings");
        // One pixel is 15 twips, so a left edge at 40 pixels is stored as 600.
        QCOMPARE(common::readSetting(s, QStringLiteral("MainLeft"), {}), QString::number(outer.x() * 15));
        QCOMPARE(common::readSetting(s, QStringLiteral("MainTop"), {}), QString::number(outer.y() * 15));
        QCOMPARE(common::readSetting(s, QStringLiteral("MainWidth"), {}), QString::number(outer.width() * 15));
        QCOMPARE(common::readSetting(s, QStringLiteral("MainHeight"), {}), QString::number(outer.height() * 15));
        QVERIFY(!m_window->session().connection().isOpen());
    }

    void maximisedKeepsTheOldPlace()
    {
        // The value 777 is a marker: closing a maximised window must leave it alone. MainWidth was
        // never written, so reading it has to return the default "none", which shows that the
        // maximised size was not stored either.
        common::writeSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("777"));
        m_window->showMaximized();
        QTRY_VERIFY(m_window->isMaximized());
        m_window->close();
        QCOMPARE(common::readSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), {}),
                 QStringLiteral("777"));
        QCOMPARE(common::readSetting(QStringLiteral("Settings"), QStringLiteral("MainWidth"), QStringLiteral("none")),
                 QStringLiteral("none"));
    }
};

// Runs the private slots as tests in the order they are declared, with init() and cleanup() around
// each. The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included below.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
