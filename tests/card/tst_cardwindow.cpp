#include "CardFixture.h"

#include "app/Dialogs.h"
#include "app/Settings.h"
#include "card/CardComposer.h"
#include "card/CardWindow.h"
#include "db/UiTextRow.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

using card::CardWindow;

class TestCardWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CardFixture> m_fixture;
    std::unique_ptr<testsupport::TemporarySettings> m_settings;

    QTextDocument* card(int id, qint16 language = 1)
    {
        auto* document = new QTextDocument(this);
        const db::UiTextRow texts = db::UiTextRow::load(m_fixture->connection(), language);
        card::CardComposer composer(m_fixture->connection(), texts, language);
        if (!composer.initCard(*document, id))
            qFatal("card %d cannot be composed", id);
        return document;
    }

    static QString setting(const char* name)
    {
        return settings::readSetting(settings::windowSection(), QLatin1String(name), QStringLiteral("none"));
    }
    static void remember(int left, int top, int width, int height)
    {
        const QString s = settings::windowSection();
        settings::writeSetting(s, QStringLiteral("CardLeft"), QString::number(left));
        settings::writeSetting(s, QStringLiteral("CardTop"), QString::number(top));
        settings::writeSetting(s, QStringLiteral("CardWidth"), QString::number(width));
        settings::writeSetting(s, QStringLiteral("CardHeight"), QString::number(height));
    }
    static QTextEdit* box(CardWindow* w) { return w->findChild<QTextEdit*>(QStringLiteral("rtbCard")); }

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<CardFixture>();
        QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    }
    void init() { m_settings = std::make_unique<testsupport::TemporarySettings>(); }
    void cleanup()
    {
        CardWindow::closeCardWindow();
        QTRY_VERIFY(!CardWindow::instance());
        CardWindow::setPrintHandler(nullptr);
        m_settings.reset();
    }

    // One window: a second card replaces the content of the open one, which stays where it is.
    void secondCardReplacesContent()
    {
        QVERIFY(!CardWindow::isOpenAndVisible());
        CardWindow* first = CardWindow::showCard(*card(1));
        QVERIFY(first);
        QCOMPARE(first->objectName(), QStringLiteral("frmCard"));
        QCOMPARE(first->windowTitle(), QStringLiteral("Substance"));
        QCOMPARE(first->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->text(), QStringLiteral("Print"));
        QCOMPARE(first->findChild<QPushButton*>(QStringLiteral("cmdClose"))->text(), QStringLiteral("Close"));
        QVERIFY(box(first)->isReadOnly());
        QVERIFY(box(first)->toPlainText().contains(QStringLiteral("ACETONE")));
        QVERIFY(CardWindow::isOpenAndVisible());
        first->move(first->pos() + QPoint(30, 20));
        const QPoint place = first->pos();

        CardWindow* second = CardWindow::showCard(*card(2));
        QCOMPARE(second, first);
        QCOMPARE(second->pos(), place);
        QVERIFY(box(second)->toPlainText().contains(QStringLiteral("PETROL")));
        QVERIFY(!box(second)->toPlainText().contains(QStringLiteral("ACETONE")));
        // The window holds its own copy: the composing document may change afterwards.
        QTextDocument* composing = card(1);
        CardWindow::showCard(*composing);
        composing->setPlainText(QStringLiteral("changed"));
        QVERIFY(box(second)->toPlainText().contains(QStringLiteral("ACETONE")));

        QVERIFY(CardWindow::replaceIfVisible(*card(2)));
        QVERIFY(box(second)->toPlainText().contains(QStringLiteral("PETROL")));
        second->hide();
        QVERIFY(!CardWindow::isOpenAndVisible());
        QVERIFY(!CardWindow::replaceIfVisible(*card(1)));
    }

    // What a language change does with an open card: the card composed again in the new language
    // replaces the content of the visible window.
    void languageChangeReplacesOpenCard()
    {
        CardWindow* w = CardWindow::showCard(*card(1, 1));
        QVERIFY(box(w)->toPlainText().contains(QStringLiteral("Intervention card")));
        QVERIFY(CardWindow::replaceIfVisible(*card(1, 2)));
        QVERIFY(box(w)->toPlainText().contains(QStringLiteral("Einsatzkarte")));
        QVERIFY(box(w)->toPlainText().contains(QStringLiteral("ACETON\n")));
    }

    void designedPlaceWhenNeverSaved()
    {
        remember(0, 3000, 9000, 6000); // a left of 0 means never saved
        CardWindow* w = CardWindow::showCard(*card(1));
        QCOMPARE(w->pos(), QPoint(47, 292));
        QCOMPARE(w->size(), QSize(527, 357));
    }

    void restoresRememberedPlace()
    {
        remember(1500, 3000, 9000, 6000);
        CardWindow* w = CardWindow::showCard(*card(1));
        QCOMPARE(w->frameGeometry(), QRect(100, 200, 600, 400));
        // The buttons keep 300 twips (20 px) to the right and 500 (33 px) below, Print 20 px left of Close.
        auto* close = w->findChild<QPushButton*>(QStringLiteral("cmdClose"));
        auto* print = w->findChild<QPushButton*>(QStringLiteral("cmdPrint"));
        QCOMPARE(close->geometry(), QRect(600 - 89 - 20, 400 - 21 - 33, 89, 21));
        QCOMPARE(print->geometry().right() + 1 + 20, close->x());
        QCOMPARE(box(w)->geometry(), QRect(4, 8, 600 - 17, close->y() - 10 - 8));
    }

    // Esc closes the window and saves its place; the next card loads it again at that place.
    void escapeClosesAndSaves()
    {
        CardWindow* w = CardWindow::showCard(*card(1));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->setGeometry(120, 140, 500, 300);
        // The outer window, frame included, is what is remembered.
        const QRect outer = w->frameGeometry();
        QTest::keyClick(box(w), Qt::Key_Escape);
        QTRY_VERIFY(!CardWindow::instance());
        QCOMPARE(setting("CardLeft"), QString::number(outer.x() * 15));
        QCOMPARE(setting("CardTop"), QString::number(outer.y() * 15));
        QCOMPARE(setting("CardWidth"), QString::number(outer.width() * 15));
        QCOMPARE(setting("CardHeight"), QString::number(outer.height() * 15));

        w = CardWindow::showCard(*card(2));
        QCOMPARE(w->frameGeometry(), outer);
    }

    void tooSmallSpringsBack()
    {
        CardWindow* w = CardWindow::showCard(*card(1));
        w->resize(100, 50);
        QCOMPARE(w->frameGeometry().size(), QSize(267, 167)); // 4000 x 2500 twips, frame included
    }

    void maximisedIsNotSaved()
    {
        remember(1500, 3000, 9000, 6000);
        CardWindow* w = CardWindow::showCard(*card(1));
        w->showMaximized();
        QTRY_VERIFY(w->isMaximized());
        w->close();
        QTRY_VERIFY(!CardWindow::instance());
        QCOMPARE(setting("CardLeft"), QStringLiteral("1500"));
        QCOMPARE(setting("CardWidth"), QStringLiteral("9000"));
    }

    void printIsHandedOn()
    {
        int handled = 0;
        CardWindow::setPrintHandler([&](CardWindow& window) {
            ++handled;
            QVERIFY(window.cardDocument()->toPlainText().contains(QStringLiteral("ACETONE")));
        });
        CardWindow* w = CardWindow::showCard(*card(1));
        QSignalSpy spy(w, &CardWindow::printRequested);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdPrint")), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(handled, 1);
        QVERIFY(CardWindow::isOpenAndVisible());
    }

    void copyGivesRtfHtmlAndText()
    {
        CardWindow* w = CardWindow::showCard(*card(1));
        w->copyCard();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QVERIFY(data->data(QStringLiteral("text/rtf")).startsWith("{\\rtf1"));
        QVERIFY(data->data(QStringLiteral("application/rtf")).startsWith("{\\rtf1"));
        QVERIFY(data->html().contains(QStringLiteral("ACETONE")));
        QVERIFY(data->text().contains(QStringLiteral("ACETONE")));
        QVERIFY(data->text().contains(QStringLiteral("\u2022 Use water spray")));
    }

    void saveCardAs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("rtf") << "card.rtf" << "card.rtf" << QByteArray("{\\rtf1");
        QTest::newRow("html") << "card.HTM" << "card.HTM" << QByteArray("<!DOCTYPE html");
        QTest::newRow("pdf") << "card.pdf" << "card.pdf" << QByteArray("%PDF");
        QTest::newRow("no suffix: the chosen type") << "card" << "card.pdf" << QByteArray("%PDF");
    }
    void saveCardAs()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        QTemporaryDir dir;
        CardWindow* w = CardWindow::showCard(*card(1));
        FileDialog::setNextFileName(dir.filePath(name));
        QVERIFY(w->saveCardAs());
        QVERIFY(testsupport::readFile(dir.filePath(written)).startsWith(start));
    }

    void saveFailureIsReported()
    {
        ScriptedPrompter prompter;
        setAppPrompter(&prompter);
        CardWindow* w = CardWindow::showCard(*card(1));
        FileDialog::setNextFileName(QStringLiteral("/nonexistent-folder/card.rtf"));
        QVERIFY(!w->saveCardAs());
        setAppPrompter(nullptr);
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.shown.first().icon, MessageIcon::Exclamation);
    }
};

QTEST_MAIN(TestCardWindow)
#include "tst_cardwindow.moc"
