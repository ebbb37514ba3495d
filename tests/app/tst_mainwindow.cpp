#include "app/MainWindow.h"

#include "app/Dialogs.h"
#include "app/Settings.h"
#include "app/Twips.h"
#include "search/ResultsGrid.h"
#include "search/SearchFixture.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QtTest>

#include <sqlite3.h>

using units::toPixels;

namespace {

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
        [&] { QVERIFY2(w, name); }();
        return w;
    }
    search::ResultsGrid* grid() { return child<search::ResultsGrid>("mshSearchRes"); }

    // Resizes so that the outer frame gets `width` twips.
    void resizeOuterWidth(int width)
    {
        const int extra = m_window->frameGeometry().width() - m_window->width();
        m_window->resize(toPixels(width) - extra, m_window->height());
    }

    void search(const QString& name, const QString& un, bool all = false)
    {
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
        settings::resetProgramValues();
        settings::loadSettings();
        m_prompter = ScriptedPrompter();
        setAppPrompter(&m_prompter);
        m_window = std::make_unique<MainWindow>();
        m_window->dbConnect(m_db);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        m_window.reset();
        setAppPrompter(nullptr);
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
        QCOMPARE(child<QComboBox>("dcName")->findText(QStringLiteral("ACETONE")), 3);
        QCOMPARE(child<QComboBox>("dcName")->count(), 11);
        QStringList menu;
        for (QAction* a : child<QMenu>("mnuFile")->actions())
            menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(menu, (QStringList{"&Open Database...", "&Update Database", "-", "&Print...", "Print Set&up...",
                                    "-", "E&xit"}));
        QCOMPARE(child<QAction>("mnuDisclaimer")->text(), QStringLiteral("&Disclaimer"));
        QCOMPARE(child<QAction>("mnuHelpAbout")->text(), QStringLiteral("&About..."));
    }

    void languageMenu()
    {
        QMenu* menu = child<QMenu>("mnuLanguage");
        QStringList texts;
        for (QAction* a : menu->actions())
            texts << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
        QCOMPARE(texts, (QStringList{"English*", "Français", "Deutsch && Co"}));

        QComboBox* name = child<QComboBox>("dcName");
        name->setEditText(QStringLiteral("BENZ"));
        child<QComboBox>("dcHIN")->setEditText(QStringLiteral("33"));
        child<QAction>("mnuLangSel_2")->trigger();
        QCOMPARE(settings::readSetting(QString(), QStringLiteral("Language"), QString()), QStringLiteral("2"));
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
        settings::writeSetting(QStringLiteral("Settings"), QStringLiteral("MainHeight"), QStringLiteral("8000"));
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

        search(QStringLiteral("ace"), QString());
        QCOMPARE(m_window->statusText(), QStringLiteral("4 Records found"));
        QVERIFY(!m_window->lastCriteria()->nameIsEntry);
        search(QStringLiteral("ACETONE"), QString());
        QCOMPARE(m_window->statusText(), QStringLiteral("2 Records found"));
        QVERIFY(m_window->lastCriteria()->nameIsEntry);
        search(QStringLiteral("ACETONE"), QStringLiteral("1541"));
        QCOMPARE(m_window->statusText(), QStringLiteral("3 Records found"));
        search(QStringLiteral("ACETONE"), QStringLiteral("1541"), true);
        QCOMPARE(m_window->statusText(), QStringLiteral("No Records found"));
        QCOMPARE(m_window->resultCount(), 0);
        QVERIFY(m_window->isGridVisible());
        QVERIFY(!grid()->isEnabled());
        QCOMPARE(grid()->dataRowCount(), 1);
        QCOMPARE(grid()->cellText(0, 1), QString());
        QVERIFY(m_window->lastCriteria()->matchAll);
        QVERIFY(m_prompter.shown.isEmpty());
    }

    void enterFindsAndEscClears()
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QComboBox* un = child<QComboBox>("dcUNNumber");
        un->setFocus();
        un->setEditText(QStringLiteral("42"));
        QTest::keyClick(un->lineEdit(), Qt::Key_Return);
        QCOMPARE(m_window->statusText(), QStringLiteral("1 Record found"));
        QTest::keyClick(un->lineEdit(), Qt::Key_Escape);
        QCOMPARE(un->currentText(), QString());
        QCOMPARE(m_window->statusText(), QStringLiteral("1 Record found"));
    }

    void hostileCriteriaThroughTheWindow()
    {
        search(QStringLiteral("o'brien \"x\" \\ <"), QString());
        QCOMPARE(m_window->statusText(), QStringLiteral("1 Record found"));
        // The name shows as typed text in its tooltip, markup and all.
        const QString tip = grid()->model()->data(grid()->model()->index(0, search::nameColumn), Qt::ToolTipRole).toString();
        QVERIFY(tip.contains(QStringLiteral("&lt;b&gt;BOLD&lt;/b&gt;")));
        search(QStringLiteral("_"), QString(300, QLatin1Char('%')));
        QCOMPARE(m_window->statusText(), QStringLiteral("No Records found"));
        QVERIFY(m_prompter.shown.isEmpty());
    }

    void emptyCriteriaWarnLeavingEverything()
    {
        search(QString(), QStringLiteral("1090"));
        QCOMPARE(m_window->statusText(), QStringLiteral("2 Records found"));
        child<QPushButton>("cmdClear")->click();
        QVERIFY(m_window->isGridVisible()); // New Search leaves grid, option and status alone
        QCOMPARE(m_window->statusText(), QStringLiteral("2 Records found"));
        child<QPushButton>("cmdFind")->click();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Please select at least one search criteria")});
        QCOMPARE(m_prompter.shown.first().icon, MessageIcon::Exclamation);
        QCOMPARE(m_window->statusText(), QStringLiteral("2 Records found"));
        QCOMPARE(grid()->dataRowCount(), 2);
        QVERIFY(grid()->isEnabled());
        QCOMPARE(m_window->lastCriteria()->unNumber, QStringLiteral("1090"));
        QCOMPARE(m_window->resultCount(), 2);
    }

    void creditMode()
    {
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
        header->moveSection(header->visualIndex(2), 0); // HIN onto UN Number
        header->moveSection(header->visualIndex(3), 7); // after the identifier column: not allowed
        search(QString(), QStringLiteral("1436"));
        QCOMPARE(grid()->columnOrder(), (QList<int>{2, 0, 1, 4, 5, 6, 3, 7}));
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
        QTRY_COMPARE(header->sectionSize(search::nameColumn), toPixels(9000 - 600 - 5520));
    }

    void resizeRules()
    {
        QComboBox* name = child<QComboBox>("dcName");
        resizeOuterWidth(9000);
        QTRY_COMPARE(name->width(), toPixels(5805));
        QCOMPARE(child<QPushButton>("cmdFind")->x(), toPixels(7425));
        resizeOuterWidth(20000);
        QTRY_COMPARE(name->width(), toPixels(7000));
        m_window->resize(50, 50);
        QTRY_COMPARE(m_window->frameGeometry().width(), toPixels(7000));
        QTRY_COMPARE(m_window->frameGeometry().height(), toPixels(3600));
        search(QString(), QStringLiteral("1090"));
        m_window->resize(50, 50);
        QTRY_COMPARE(m_window->frameGeometry().height(), toPixels(4500));
        QTRY_VERIFY(grid()->height() >= toPixels(500));
    }

    void restoredPlaceFromGarbage()
    {
        m_window.reset();
        settings::writeSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("abc"));
        settings::writeSetting(QStringLiteral("Settings"), QStringLiteral("MainTop"), QStringLiteral("1500"));
        settings::writeSetting(QStringLiteral("Settings"), QStringLiteral("MainWidth"), QStringLiteral("x"));
        m_window = std::make_unique<MainWindow>();
        QCOMPARE(m_window->frameGeometry().topLeft(), QPoint(0, toPixels(1500)));
        QCOMPARE(m_window->frameGeometry().size(), QSize(toPixels(7000), toPixels(3600)));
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
        FileDialog::setNextFileName(bad);
        child<QAction>("mnuFileOpen")->trigger();
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("The database could not be opened!")});
        QCOMPARE(m_prompter.shown.first().icon, MessageIcon::Stop);
        QCOMPARE(items(child<QComboBox>("dcName")), before);
        QVERIFY(m_window->session().connection().isOpen());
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
        sqlite3_close(raw);
        QCOMPARE(rc, SQLITE_OK);
        FileDialog::setNextFileName(trap);
        child<QAction>("mnuFileOpen")->trigger();
        QCOMPARE(m_prompter.texts(), QStringList(2, QStringLiteral("The database could not be opened!")));
        QCOMPARE(items(child<QComboBox>("dcName")), before);
        QVERIFY(m_window->session().fileName() != QDir::toNativeSeparators(trap));

        // Cancel changes nothing.
        FileDialog::setNextFileName(QString());
        child<QAction>("mnuFileOpen")->trigger();
        QCOMPARE(m_prompter.shown.size(), 2);

        // Another good file refills the lists; the grid keeps the previous results.
        search(QString(), QStringLiteral("1090"));
        fixture::Options options;
        options.extraTitles = {{99, 1, QStringLiteral("XYLENE")}};
        const QString other = m_dir.filePath(QStringLiteral("other.mdb"));
        QVERIFY(fixture::createDatabase(other, options));
        FileDialog::setNextFileName(other);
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
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(m_window->currentCardId(), qint16(9));
    }

    void shutDownSavesThePlace()
    {
        m_window->move(40, 60);
        m_window->resize(toPixels(9000), toPixels(5000));
        const QRect outer = m_window->frameGeometry();
        m_window->close();
        const QString s = QStringLiteral("Settings");
        QCOMPARE(settings::readSetting(s, QStringLiteral("MainLeft"), {}), QString::number(outer.x() * 15));
        QCOMPARE(settings::readSetting(s, QStringLiteral("MainTop"), {}), QString::number(outer.y() * 15));
        QCOMPARE(settings::readSetting(s, QStringLiteral("MainWidth"), {}), QString::number(outer.width() * 15));
        QCOMPARE(settings::readSetting(s, QStringLiteral("MainHeight"), {}), QString::number(outer.height() * 15));
        QVERIFY(!m_window->session().connection().isOpen());
    }

    void maximisedKeepsTheOldPlace()
    {
        settings::writeSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("777"));
        m_window->showMaximized();
        QTRY_VERIFY(m_window->isMaximized());
        m_window->close();
        QCOMPARE(settings::readSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), {}),
                 QStringLiteral("777"));
        QCOMPARE(settings::readSetting(QStringLiteral("Settings"), QStringLiteral("MainWidth"), QStringLiteral("none")),
                 QStringLiteral("none"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
