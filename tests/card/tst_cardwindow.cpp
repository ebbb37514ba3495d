/*
 * Drives the real card window through its static functions, keys, mouse and wheel, and checks what
 * it shows, stores, copies and saves. Cards are composed from a fixture database into documents
 * and handed to CardWindow::showCard, which opens the one window or refills it. Places are stored
 * in twips and shown in pixels, at 15 twips to the pixel. Each test starts with fresh temporary
 * settings and no window. The cleanup therefore closes the window first and drops the settings
 * last.
 */
#include "CardFixture.h"

#include "card/CardComposer.h"
#include "card/CardWindow.h"
#include "card/HazardBandView.h"
#include "common/Dialogs.h"
#include "common/Settings.h"
#include "db/UiTextRow.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QWheelEvent>

using card::CardWindow;

class TestCardWindow : public QObject
{
    Q_OBJECT

private:
    // Built once for the whole class and read by card(), while m_settings below is made anew for
    // each test.
    std::unique_ptr<CardFixture> m_fixture;
    std::unique_ptr<testsupport::TemporarySettings> m_settings;

    // Composes a card the way the application would, from the UI texts and the sentences of one
    // language. The document belongs to the test object and lives as long as it does, so callers
    // pass it on without deleting it.
    QTextDocument* card(int id, qint16 language = 1)
    {
        auto* document = new QTextDocument(this);
        const db::UiTextRow texts = db::UiTextRow::load(m_fixture->connection(), language);
        card::CardComposer composer(m_fixture->connection(), texts, language);
        if (!composer.initCard(*document, id))
            qFatal("card %d cannot be composed", id);
        return document;
    }

    // The fallback "none" tells a value that was never written from one stored as empty or 0.
    static QString setting(const char* name)
    {
        return common::readSetting(common::windowSection(), QLatin1String(name), QStringLiteral("none"));
    }
    // Writes a place as if an earlier window had saved it, in twips. It has to run before showCard
    // creates the window, which is when the place is read.
    static void remember(int left, int top, int width, int height)
    {
        const QString s = common::windowSection();
        common::writeSetting(s, QStringLiteral("CardLeft"), QString::number(left));
        common::writeSetting(s, QStringLiteral("CardTop"), QString::number(top));
        common::writeSetting(s, QStringLiteral("CardWidth"), QString::number(width));
        common::writeSetting(s, QStringLiteral("CardHeight"), QString::number(height));
    }
    static QTextEdit* box(CardWindow* w) { return w->findChild<QTextEdit*>(QStringLiteral("rtbCard")); }
    static card::HazardBandView* bandOf(CardWindow* w)
    {
        return w->findChild<card::HazardBandView*>(QStringLiteral("hazardBand"));
    }
    // The UN number and the language are fixed; the tests vary just the hazard number and the
    // class label.
    static card::HazardBand band(const QString& hin, const QString& label)
    {
        return card::HazardBand{hin, QStringLiteral("1090"), label, card::HinLanguage::English};
    }
    // A delta of 120 is one notch of an ordinary wheel. The event goes straight to the target and
    // is handled before the call returns, so the zoom can be checked on the next line.
    static void ctrlWheel(QWidget* target, int delta)
    {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }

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
        // The window may need the event loop before it is gone. Waiting here keeps the next test
        // from finding and reusing it.
        QTRY_VERIFY(!CardWindow::instance());
        // The handler is static and outlives a test, while the one set in printIsHandedOn refers
        // to a local variable of that test.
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
        // Moves the window off the place it opened at; otherwise a window put back to its starting
        // place would pass the comparison below.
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
        // A hidden window still exists, but it counts as not open: replaceIfVisible leaves it
        // alone and reports false.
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
        // The line end rules out the English name, since "ACETONE" contains "ACETON".
        QVERIFY(box(w)->toPlainText().contains(QStringLiteral("ACETON\n")));
    }

    void designedPlaceWhenNeverSaved()
    {
        // The other three values are usable on purpose: if left did not decide alone, the window
        // would open 600 by 400 pixels large.
        remember(0, 3000, 9000, 6000); // a left of 0 means never saved
        CardWindow* w = CardWindow::showCard(*card(1));
        QCOMPARE(w->pos(), QPoint(47, 292));
        QCOMPARE(w->size(), QSize(527, 357));
    }

    void restoresRememberedPlace()
    {
        remember(1500, 3000, 9000, 6000);
        CardWindow* w = CardWindow::showCard(*card(1));
        // 1500, 3000, 9000 and 6000 twips divided by 15. The stored size is that of the outer
        // window, hence frameGeometry.
        QCOMPARE(w->frameGeometry(), QRect(100, 200, 600, 400));
        // The buttons keep 300 twips (20 px) to the right and 500 (33 px) below, Print 20 px left of Close.
        auto* close = w->findChild<QPushButton*>(QStringLiteral("cmdClose"));
        auto* print = w->findChild<QPushButton*>(QStringLiteral("cmdPrint"));
        // The button measures 1335 by 315 twips, which is 89 by 21 pixels. In a window of 600 by
        // 400 its corner lies at 600 - 89 - 20 = 491 and 400 - 21 - 33 = 346.
        QCOMPARE(close->geometry(), QRect(600 - 89 - 20, 400 - 21 - 33, 89, 21));
        // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge.
        QCOMPARE(print->geometry().right() + 1 + 20, close->x());
        // The text box starts at 60 and 120 twips (4 and 8 pixels), is 250 twips (17 pixels)
        // narrower than the window and ends 150 twips (10 pixels) above the buttons: 346 - 10 - 8
        // = 328 pixels high.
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
        // The key goes to the text box, where the focus usually is, so this also shows that the
        // box does not keep Esc to itself.
        QTest::keyClick(box(w), Qt::Key_Escape);
        QTRY_VERIFY(!CardWindow::instance());
        QCOMPARE(setting("CardLeft"), QString::number(outer.x() * 15));
        QCOMPARE(setting("CardTop"), QString::number(outer.y() * 15));
        QCOMPARE(setting("CardWidth"), QString::number(outer.width() * 15));
        QCOMPARE(setting("CardHeight"), QString::number(outer.height() * 15));

        // The old window is gone, so the pointer must be set anew. Comparing with the outer
        // rectangle shows that saving and loading cancel out: a frame counted once too often would
        // shift or enlarge the window each time.
        w = CardWindow::showCard(*card(2));
        QCOMPARE(w->frameGeometry(), outer);
    }

    void tooSmallSpringsBack()
    {
        CardWindow* w = CardWindow::showCard(*card(1));
        w->resize(100, 50);
        // 4000 / 15 = 266.7 and 2500 / 15 = 166.7, both rounded up; 266 pixels would be 3990 twips
        // and so below the minimum.
        QCOMPARE(w->frameGeometry().size(), QSize(267, 167)); // 4000 x 2500 twips, frame included
    }

    void maximisedIsNotSaved()
    {
        remember(1500, 3000, 9000, 6000);
        CardWindow* w = CardWindow::showCard(*card(1));
        w->showMaximized();
        // The window system may apply the new state later. Closing before that would test an
        // ordinary window.
        QTRY_VERIFY(w->isMaximized());
        w->close();
        QTRY_VERIFY(!CardWindow::instance());
        // The values are still those written at the start, so the place from before maximising
        // survives for the next window.
        QCOMPARE(setting("CardLeft"), QStringLiteral("1500"));
        QCOMPARE(setting("CardWidth"), QStringLiteral("9000"));
    }

    void printIsHandedOn()
    {
        int handled = 0;
        CardWindow::setPrintHandler([&](CardWindow& window) {
            ++handled;
            // In a lambda QVERIFY leaves just the lambda, but the failure is still recorded for
            // the test. The counter is raised before it, so a wrong text does not also look like a
            // missing call.
            QVERIFY(window.cardDocument()->toPlainText().contains(QStringLiteral("ACETONE")));
        });
        CardWindow* w = CardWindow::showCard(*card(1));
        QSignalSpy spy(w, &CardWindow::printRequested);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdPrint")), Qt::LeftButton);
        // One click must give one signal and one call of the handler; printing must not close the
        // window either.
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
        // The same RTF is offered under two type names, as programs differ in which one they ask
        // for.
        QVERIFY(data->data(QStringLiteral("text/rtf")).startsWith("{\\rtf1"));
        QVERIFY(data->data(QStringLiteral("application/rtf")).startsWith("{\\rtf1"));
        QVERIFY(data->html().contains(QStringLiteral("ACETONE")));
        QVERIFY(data->text().contains(QStringLiteral("ACETONE")));
        // The bullet has to be part of the plain text, although a document may keep it as list
        // formatting outside its text.
        QVERIFY(data->text().contains(QStringLiteral("\u2022 Use water spray")));
    }

    void saveCardAs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("rtf") << "card.rtf" << "card.rtf" << QByteArray("{\\rtf1");
        // The suffix picks the format whatever its letter case, and the file keeps the name as
        // typed.
        QTest::newRow("html") << "card.HTM" << "card.HTM" << QByteArray("<!DOCTYPE html");
        QTest::newRow("pdf") << "card.pdf" << "card.pdf" << QByteArray("%PDF");
        // Without a suffix the format comes from the type chosen in the dialog, here PDF, and its
        // suffix is added to the name.
        QTest::newRow("no suffix: the chosen type") << "card" << "card.pdf" << QByteArray("%PDF");
    }
    void saveCardAs()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        QTemporaryDir dir;
        CardWindow* w = CardWindow::showCard(*card(1));
        // Supplies the answer of the file dialog in advance, so that saveCardAs does not wait for
        // a user.
        common::FileDialog::setNextFileName(dir.filePath(name));
        QVERIFY(w->saveCardAs());
        QVERIFY(testsupport::readFile(dir.filePath(written)).startsWith(start));
    }

    // The band sits in the card box above the text; a card of a card code alone has none.
    void bandAboveTheText()
    {
        CardWindow* w = CardWindow::showCard(*card(1), band(QStringLiteral("33"), QStringLiteral("3+6.1")));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        card::HazardBandView* view = bandOf(w);
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->height(), 80); // 1200 twips
        // The band takes its room from the top of the box: the viewport begins on the pixel row
        // right after the band's last one, so neither covers the other.
        QCOMPARE(view->geometry().bottom() + 1, box(w)->viewport()->y());
        QCOMPARE(view->width(), box(w)->viewport()->width());
        // The band is a widget and not part of the document, so the text still begins with the
        // card's first label.
        QVERIFY(box(w)->toPlainText().startsWith(QStringLiteral("Substance")));

        // With the water warning the band grows by its strip.
        CardWindow::showCard(*card(1), band(QStringLiteral("X423"), QStringLiteral("4.3")));
        // The same view is reused for the next card, so the pointer stays good. The strip adds 27
        // pixels to the 80.
        QCOMPARE(view->height(), 107);

        CardWindow::showCard(*card(1));
        QVERIFY(!view->isVisible());
        // Without a band the viewport goes back to just inside the frame; room left over from the
        // previous card would show as an empty stripe.
        QCOMPARE(box(w)->viewport()->y(), box(w)->frameWidth());

        // A language change recomposes the band with the card.
        QVERIFY(CardWindow::replaceIfVisible(*card(1, 2), band(QStringLiteral("268"), QStringLiteral("2.3+8"))));
        QVERIFY(view->isVisible());
        QCOMPARE(view->band()->label, QStringLiteral("2.3+8"));
    }

    void bandToolTips()
    {
        CardWindow* w = CardWindow::showCard(*card(1), band(QStringLiteral("X338"), QStringLiteral("3+8")));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        card::HazardBandView* view = bandOf(w);
        // The points to hover over come from the layout function, given the view's own rectangle
        // and band, so the test holds no pixel positions of its own that a change of design would
        // break.
        const card::BandLayout l = card::hazardBandLayout(QRectF(view->rect()), *view->band());
        QCOMPARE(view->toolTipAt(l.placards[0].center().toPoint()), QString::fromUtf16(u"Class 3 \u2014 flammable liquids"));
        QCOMPARE(view->toolTipAt(l.placards[1].center().toPoint()),
                 QString::fromUtf16(u"Class 8 \u2014 corrosive substances"));
        // The corner of a placard's square is not the placard.
        QCOMPARE(view->toolTipAt(l.placards[1].topLeft().toPoint() + QPoint(2, 2)), QString());
        const QString plate = view->toolTipAt(l.plate.center().toPoint());
        QVERIFY2(plate.startsWith(QStringLiteral("HIN X338: highly flammable liquid, corrosive")), qPrintable(plate));
        QVERIFY(plate.contains(QStringLiteral("do not use water")));
        QVERIFY(plate.endsWith(QStringLiteral("UN 1090")));
        QVERIFY(view->toolTipAt(l.warning.center().toPoint()).startsWith(QStringLiteral("Reacts dangerously")));

        // A composed meaning is marked in the tooltip as in the band, in italics after its marker; a
        // number that is none says so.
        CardWindow::showCard(*card(1), band(QStringLiteral("62"), QStringLiteral("6.1")));
        // Computes the layout anew at each call, because the place of the plate may depend on the
        // band now shown.
        const auto plateTip = [&] {
            const card::BandLayout pl = card::hazardBandLayout(QRectF(view->rect()), *view->band());
            return view->toolTipAt(pl.plate.center().toPoint());
        };
        // 62 is read digit by digit: 6 gives the toxicity part and 2 the gas part. The italics
        // need rich text, so this tooltip is wrapped in qt tags and breaks its lines with br,
        // while the plain one below uses a line feed.
        QCOMPARE(plateTip(), QString::fromUtf16(u"<qt>HIN 62: Not in the ADR list \u2014 composed from its digits: "
                                                u"<i>toxicity or risk of infection; emission of gas due to pressure "
                                                u"or to chemical reaction</i><br>UN 1090</qt>"));
        CardWindow::showCard(*card(1), band(QStringLiteral("1005"), QStringLiteral("2.3")));
        QCOMPARE(plateTip(), QStringLiteral("HIN 1005: Not a valid hazard identification number\nUN 1090"));
    }

    // Ctrl+plus, Ctrl+minus, Ctrl+0 and Ctrl with the wheel zoom the card and its band, within 50 to
    // 300 %, and the zoom is kept for the next window.
    void zoomIsKept()
    {
        CardWindow* w = CardWindow::showCard(*card(1), band(QStringLiteral("33"), QStringLiteral("3")));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->zoomPercent(), 100);
        // The font size of the first piece of text stands for the whole card; it is taken at 100 %
        // as the base for the later comparisons.
        const qreal normalFont = box(w)->document()->begin().begin().fragment().charFormat().fontPointSize();
        QTest::keyClick(box(w), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(w->zoomPercent(), 110);
        QCOMPARE(setting("CardZoom"), QStringLiteral("110"));
        QTest::keyClick(box(w), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(box(w), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(w->zoomPercent(), 90);
        // Two notches at once are two steps, 90 to 100 to 110.
        ctrlWheel(box(w)->viewport(), 240);
        QCOMPARE(w->zoomPercent(), 110);
        ctrlWheel(bandOf(w), 120);
        // The step after 110 is 125, so the steps are not evenly 10 apart. The wheel works over
        // the band just as over the text.
        QCOMPARE(w->zoomPercent(), 125);
        QCOMPARE(bandOf(w)->height(), 100); // 80 pixels at 125 %
        QCOMPARE(box(w)->document()->begin().begin().fragment().charFormat().fontPointSize(), normalFont * 1.25);
        QTest::keyClick(box(w), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(w->zoomPercent(), 100);
        // Far more steps than there are up to the limit, so the extra ones show that the zoom
        // stops at 300 and does not run on or wrap.
        for (int i = 0; i < 20; ++i)
            w->zoomIn();
        QCOMPARE(w->zoomPercent(), 300);
        // However far zoomed in, the band leaves half of the box to the card.
        QCOMPARE(bandOf(w)->height(), box(w)->height() / 2);
        w->close();
        QTRY_VERIFY(!CardWindow::instance());

        w = CardWindow::showCard(*card(1));
        QCOMPARE(w->zoomPercent(), 300);
        for (int i = 0; i < 20; ++i)
            w->zoomOut();
        QCOMPARE(w->zoomPercent(), 50);
        QCOMPARE(setting("CardZoom"), QStringLiteral("50"));
        // What the window prints and copies is the card as composed, whatever the zoom.
        QCOMPARE(w->cardDocument()->begin().begin().fragment().charFormat().fontPointSize(), normalFont);
    }

    // Ctrl+C copies the selection, or with nothing selected the whole card (as the menu's Copy).
    void ctrlCCopies()
    {
        CardWindow* w = CardWindow::showCard(*card(1));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Empties the clipboard first, so that what an earlier test copied cannot pass for the
        // result.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(box(w), Qt::Key_C, Qt::ControlModifier);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->data(QStringLiteral("text/rtf")).startsWith("{\\rtf1"));
        QVERIFY(data->text().contains(QStringLiteral("ACETONE")));
        QVERIFY(data->text().contains(QStringLiteral("\u2022 Use water spray")));

        // Zooming before the selection makes the shown sizes differ from the composed ones, which
        // the last check relies on.
        w->zoomIn();
        QTextCursor cursor = box(w)->textCursor();
        cursor.setPosition(0);
        // KeepAnchor leaves the start at 0 and moves just the end, which selects the nine letters
        // of "Substance".
        cursor.setPosition(int(QStringLiteral("Substance").size()), QTextCursor::KeepAnchor);
        box(w)->setTextCursor(cursor);
        QTest::keyClick(box(w), Qt::Key_C, Qt::ControlModifier);
        // Fetched again, because the data object of the first copy is no longer valid once the
        // clipboard has new content.
        data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->text().contains(QStringLiteral("Substance")));
        QVERIFY(!data->text().contains(QStringLiteral("ACETONE")));
        // The selection comes from the card as composed, not the zoomed copy: no 110 % of 9.75 pt (\fs21).
        QVERIFY(!data->data(QStringLiteral("text/rtf")).contains("\\fs21"));
    }

    // A card that cannot be composed in the chosen language leaves a message, not a blank window.
    void notAvailable()
    {
        CardWindow* w = CardWindow::showCard(*card(1), band(QStringLiteral("33"), QStringLiteral("3")));
        QVERIFY(CardWindow::showNotAvailableIfVisible());
        QCOMPARE(box(w)->toPlainText(), QStringLiteral("This card is not available in the selected language."));
        QCOMPARE(box(w)->toPlainText(), CardWindow::notAvailableText());
        QVERIFY(!w->isCardAvailable());
        QVERIFY(!bandOf(w)->isVisible());
        QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isEnabled());
        // A known text on the clipboard shows that copying does nothing here: neither the message
        // nor an empty card replaces it.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        w->copyCard();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        // The next card brings everything back.
        CardWindow::showCard(*card(2), band(QStringLiteral("30"), QStringLiteral("3")));
        QVERIFY(w->isCardAvailable());
        QVERIFY(bandOf(w)->isVisible());
        QVERIFY(w->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isEnabled());
        // As with replaceIfVisible, a hidden window is left as it is and the call reports false.
        w->hide();
        QVERIFY(!CardWindow::showNotAvailableIfVisible());
    }

    void saveFailureIsReported()
    {
        // Takes the place of the real message box, which would wait for a click, and records what
        // would have been shown. It is a local object, so the application's pointer is set back
        // before the function ends.
        ScriptedPrompter prompter;
        common::setAppPrompter(&prompter);
        CardWindow* w = CardWindow::showCard(*card(1));
        common::FileDialog::setNextFileName(QStringLiteral("/nonexistent-folder/card.rtf"));
        QVERIFY(!w->saveCardAs());
        common::setAppPrompter(nullptr);
        // The user gets exactly one message for the failure, and the false result tells the caller
        // as well.
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.shown.first().icon, common::MessageIcon::Exclamation);
    }
};

QTEST_MAIN(TestCardWindow)
#include "tst_cardwindow.moc"
