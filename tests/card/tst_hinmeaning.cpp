#include "AdrCodes.h"

#include "card/HazardFacts.h"
#include "card/HinMeaning.h"
#include "db/Connection.h"
#include "db/Session.h"

#include <QRegularExpression>
#include <QtTest>

using card::HinLanguage;

Q_DECLARE_METATYPE(HinLanguage)

// Meanings of hazard identification numbers: listed, composed, with water, and what is no number.
class TestHinMeaning : public QObject
{
    Q_OBJECT
private slots:
    void meanings_data()
    {
        QTest::addColumn<QString>("hin");
        QTest::addColumn<HinLanguage>("language");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("water");
        QTest::addColumn<QString>("text");

        const auto en = HinLanguage::English;
        const auto de = HinLanguage::German;
        const auto fr = HinLanguage::French;
        // Listed numbers, the first and last of the list and some between, in each language.
        QTest::newRow("33 en") << "33" << en << true << false
                               << QString::fromUtf16(u"highly flammable liquid (flash-point below 23\u00a0°C)");
        QTest::newRow("33 de") << "33" << de << true << false
                               << QString::fromUtf16(u"leicht entzündbarer flüssiger Stoff (Flammpunkt unter 23\u00a0°C)");
        QTest::newRow("33 fr") << "33" << fr << true << false
                               << QString::fromUtf16(
                                      u"matière liquide très inflammable (point d'éclair inférieur à 23\u00a0°C)");
        QTest::newRow("268 en") << "268" << en << true << false << "toxic gas, corrosive";
        QTest::newRow("268 de") << "268" << de << true << false << "giftiges Gas, ätzend";
        QTest::newRow("268 fr") << "268" << fr << true << false << "gaz toxique et corrosif";
        QTest::newRow("20, first of the list") << "20" << en << true << false
                                               << "asphyxiant gas or gas with no subsidiary hazard";
        QTest::newRow("99, last number") << "99" << de << true << false
                                         << "verschiedene gefährliche Stoffe in erwärmtem Zustand";
        QTest::newRow("606") << "606" << fr << true << false << "matière infectieuse";
        QTest::newRow("X423 en") << "X423" << en << true << true
                                 << "solid which reacts dangerously with water, emitting flammable gases, or flammable "
                                    "solid which reacts dangerously with water, emitting flammable gases, or "
                                    "self-heating solid which reacts dangerously with water, emitting flammable gases";
        QTest::newRow("X423 de") << "X423" << de << true << true
                                 << "fester Stoff, der mit Wasser gefährlich reagiert und entzündbare Gase bildet, oder "
                                    "entzündbarer fester Stoff, der mit Wasser gefährlich reagiert und entzündbare Gase "
                                    "bildet, oder selbsterhitzungsfähiger fester Stoff, der mit Wasser gefährlich "
                                    "reagiert und entzündbare Gase bildet";
        QTest::newRow("X886, last of the list") << "X886" << fr << true << true
                                                << "matière très corrosive et toxique, qui réagit dangereusement avec l'eau";
        QTest::newRow("423 without X differs") << "423" << en << true << false
                                               << "solid which reacts with water, emitting flammable gases, or "
                                                  "flammable solid which reacts with water, emitting flammable gases, "
                                                  "or self-heating solid which reacts with water, emitting flammable "
                                                  "gases";
        QTest::newRow("spaces and lower-case x") << " x80 " << en << true << true
                                                 << "corrosive or slightly corrosive substance, which reacts "
                                                    "dangerously with water";
        // ADR 2025 brought these in (UN 1810, 1834, 1838; UN 2683; UN 2977, 2978).
        QTest::newRow("X668") << "X668" << en << true << true
                              << "highly toxic substance, corrosive, which reacts dangerously with water";
        QTest::newRow("836") << "836" << en << true << false
                             << QString::fromUtf16(u"corrosive or slightly corrosive substance, flammable (flash-point "
                                                   u"between 23\u00a0°C and 60\u00a0°C, inclusive) and toxic");
        QTest::newRow("768") << "768" << de << true << false << "radioaktiver Stoff, giftig, ätzend";

        // Composed from the figures' meanings of 5.3.2.3.1.
        QTest::newRow("composed 62") << "62" << en << false << false
                                     << "toxicity or risk of infection; emission of gas due to pressure or to "
                                        "chemical reaction";
        QTest::newRow("composed 45") << "45" << de << false << false
                                     << "Entzündbarkeit von festen Stoffen oder selbsterhitzungsfähiger fester Stoff; "
                                        "oxidierende (brandfördernde) Wirkung";
        QTest::newRow("doubled figure") << "77" << en << false << false << "radioactivity; intensification of that hazard";
        QTest::newRow("78 left the list") << "78" << en << false << false << "radioactivity; corrosivity";
        QTest::newRow("zero after one figure adds nothing")
            << "X20" << fr << false << true
            << "émanation de gaz résultant de pression ou d'une réaction chimique; réagit dangereusement avec l'eau";
        QTest::newRow("composed with X") << "X39" << en << false << true
                                         << "flammability of liquids (vapours) and gases or self-heating liquid; risk "
                                            "of spontaneous violent reaction; reacts dangerously with water";
        QTest::newRow("X doubled, French") << "X44" << fr << false << true
                                           << "inflammabilité de matières solides ou matière solide auto-échauffante; "
                                              "intensification de ce danger; réagit dangereusement avec l'eau";
        QTest::newRow("class 1 classification code") << "1.5d" << en << false << false
                                                     << "explosive substances and articles, division 1.5, "
                                                        "compatibility group D";
    }
    void meanings()
    {
        QFETCH(QString, hin);
        QFETCH(HinLanguage, language);
        QFETCH(bool, listed);
        QFETCH(bool, water);
        QFETCH(QString, text);
        const card::HinMeaning m = card::hinMeaning(hin, language);
        QVERIFY(m.valid);
        QVERIFY(card::isValidHin(hin));
        QCOMPARE(card::isListedHin(hin), listed);
        QCOMPARE(card::hinStatus(hin), listed ? card::HinStatus::Listed : card::HinStatus::Composed);
        QCOMPARE(m.listed, listed);
        QCOMPARE(m.water, water);
        QCOMPARE(m.text, text);
        QCOMPARE(card::reactsDangerouslyWithWater(hin), water);
        QVERIFY(!card::waterWarning(language).isEmpty());
    }

    void invalidNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("one digit") << "3";
        QTest::newRow("X alone") << "X";
        QTest::newRow("five characters") << "33333";
        QTest::newRow("X and four digits") << "X4233";
        QTest::newRow("letters") << "3a";
        QTest::newRow("X not first") << "4X3";
        QTest::newRow("sign") << "-33";
        QTest::newRow("space inside") << "3 3";
        QTest::newRow("other letter") << "Y423";
        QTest::newRow("digits of another script") << QString::fromUtf16(u"\u0663\u0663");
        // Two or three figures, the first 2 to 9 (5.3.2.3.1).
        QTest::newRow("UN number of ammonia") << "1005";
        QTest::newRow("UN number of petrol") << "1203";
        QTest::newRow("four figures") << "2369";
        QTest::newRow("11") << "11";
        QTest::newRow("19") << "19";
        QTest::newRow("10") << "10";
        QTest::newRow("0000") << "0000";
        QTest::newRow("01") << "01";
        QTest::newRow("X and one figure") << "X2";
        QTest::newRow("X0") << "X0";
        // 1 indicates nothing; a zero only follows a single figure (606 is the list's own).
        QTest::newRow("1 as a further figure") << "21";
        QTest::newRow("zero as a third figure") << "330";
        QTest::newRow("zero in the middle, not listed") << "X606";
        QTest::newRow("no division 1.7") << "1.7D";
        QTest::newRow("no compatibility group I") << "1.1I";
    }
    void invalidNumbers()
    {
        QFETCH(QString, text);
        QVERIFY(!card::isValidHin(text));
        QCOMPARE(card::hinStatus(text), text.isEmpty() ? card::HinStatus::Empty : card::HinStatus::Invalid);
        QVERIFY(card::normalisedHin(text).isEmpty());
        QVERIFY(!card::reactsDangerouslyWithWater(text));
        const card::HinMeaning m = card::hinMeaning(text, HinLanguage::English);
        QVERIFY(!m.valid);
        QVERIFY(m.text.isEmpty());
    }

    // The list is that of ADR 2025: every number of Table A column 20 (tests/card/data), and no other,
    // with its meaning in each language; a number and its unit are never parted.
    void everyNumberOfTheList_data()
    {
        QTest::addColumn<QString>("hin");
        const AdrCodes codes = AdrCodes::read();
        QVERIFY2(codes.hins.size() == 99, "tests/card/data/adr2025-codes.txt not read");
        for (const QString& hin : codes.hins)
            QTest::newRow(qPrintable(hin)) << hin;
    }
    void everyNumberOfTheList()
    {
        QFETCH(QString, hin);
        QVERIFY(card::isListedHin(hin));
        QSet<QString> texts;
        static const QRegularExpression partedUnit(QStringLiteral("\\d[ \\t\\n]+°C"));
        for (const HinLanguage l : {HinLanguage::English, HinLanguage::German, HinLanguage::French}) {
            const card::HinMeaning m = card::hinMeaning(hin, l);
            QVERIFY(m.valid && m.listed);
            QCOMPARE(m.water, hin.startsWith(u'X'));
            QVERIFY(!m.text.isEmpty());
            QVERIFY2(!partedUnit.match(m.text).hasMatch(), qPrintable(m.text));
            texts.insert(m.text);
            const card::HinDescription d = card::describeHin(hin, l);
            QCOMPARE(d.text, m.text);
            QCOMPARE(d.composedFrom, qsizetype(-1));
        }
        QCOMPARE(texts.size(), 3);
    }
    void noOtherNumberIsListed()
    {
        const QStringList expected = AdrCodes::read().hins;
        QStringList listed = card::listedHins();
        QCOMPARE(listed.size(), expected.size());
        for (const QString& hin : listed)
            QVERIFY2(expected.contains(hin), qPrintable(hin + QStringLiteral(" is not in ADR 2025 Table A")));
    }

    // What the band says: a listed meaning as it is, a composed one after its marker (the part in
    // italics begins after it), "not valid" in place of a meaning, nothing for no number.
    void descriptions_data()
    {
        QTest::addColumn<QString>("hin");
        QTest::addColumn<HinLanguage>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("composedFrom");
        const auto en = HinLanguage::English;
        const QString enMarker = QString::fromUtf16(u"Not in the ADR list \u2014 composed from its digits: ");
        const QString deMarker = QString::fromUtf16(u"Nicht in der ADR-Liste \u2014 aus den Ziffern zusammengesetzt: ");
        const QString frMarker =
            QString::fromUtf16(u"Absent de la liste ADR \u2014 composé à partir des chiffres\u00a0: ");
        QTest::newRow("listed") << "268" << en << "toxic gas, corrosive" << -1;
        QTest::newRow("composed, en") << "77" << en << enMarker + "radioactivity; intensification of that hazard"
                                      << int(enMarker.size());
        QTest::newRow("composed, de") << "77" << HinLanguage::German
                                      << deMarker + "Radioaktivität; Zunahme dieser Gefahr" << int(deMarker.size());
        QTest::newRow("composed, fr") << "77" << HinLanguage::French
                                      << frMarker + "radioactivité; intensification de ce danger" << int(frMarker.size());
        QTest::newRow("not valid, en") << "1005" << en << "Not a valid hazard identification number" << -1;
        QTest::newRow("not valid, de") << "X2" << HinLanguage::German
                                       << "Keine gültige Nummer zur Kennzeichnung der Gefahr" << -1;
        QTest::newRow("not valid, fr") << "0000" << HinLanguage::French << "Numéro d'identification du danger non valide"
                                       << -1;
        QTest::newRow("no number") << "  " << en << "" << -1;
    }
    void descriptions()
    {
        QFETCH(QString, hin);
        QFETCH(HinLanguage, language);
        QFETCH(QString, text);
        QFETCH(int, composedFrom);
        const card::HinDescription d = card::describeHin(hin, language);
        QCOMPARE(d.text, text);
        QCOMPARE(d.composedFrom, qsizetype(composedFrom));
    }

    // The check's reasons, by the same rules; and one reason per label code without a placard.
    void faults()
    {
        QCOMPARE(card::hinFault(QStringLiteral("33")), QString());
        QCOMPARE(card::hinFault(QString()), QString());
        QCOMPARE(card::hinFault(QStringLiteral("1005")), QStringLiteral("not a hazard identification number"));
        QCOMPARE(card::hinFault(QStringLiteral("62")),
                 QStringLiteral("not in the ADR list: meaning composed from its digits"));
        QCOMPARE(card::labelFaults(QStringLiteral("7X+7E+6.1+8")), QStringList());
        QCOMPARE(card::labelFaults(QStringLiteral("3+7Q+12")),
                 (QStringList{QStringLiteral("no placard is drawn for label code \"7Q\""),
                              QStringLiteral("no placard is drawn for label code \"12\"")}));
    }

    void waterWarnings()
    {
        QCOMPARE(card::waterWarning(HinLanguage::English),
                 QString::fromUtf16(u"Reacts dangerously with water \u2014 do not use water"));
        QCOMPARE(card::waterWarning(HinLanguage::German),
                 QString::fromUtf16(u"Reagiert gefährlich mit Wasser \u2014 kein Wasser verwenden"));
        QCOMPARE(card::waterWarning(HinLanguage::French),
                 QString::fromUtf16(u"Réagit dangereusement avec l'eau \u2014 ne pas utiliser d'eau"));
    }

    // The database's language by its name, else the system's, else English.
    void languageOfName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("system");
        QTest::addColumn<HinLanguage>("expected");
        QTest::newRow("English") << "English" << "fr_FR" << HinLanguage::English;
        QTest::newRow("Deutsch") << "Deutsch" << "en_GB" << HinLanguage::German;
        QTest::newRow("German, any case") << "GERMAN" << "en_GB" << HinLanguage::German;
        QTest::newRow("Français") << "Français" << "de_DE" << HinLanguage::French;
        QTest::newRow("Francais without accent") << "francais" << "de_DE" << HinLanguage::French;
        QTest::newRow("with a region") << "Deutsch (Schweiz)" << "en_GB" << HinLanguage::German;
        QTest::newRow("Italiano: the system's") << "Italiano" << "fr_CH" << HinLanguage::French;
        QTest::newRow("no name: the system's") << "" << "de_AT" << HinLanguage::German;
        QTest::newRow("neither: English") << "Italiano" << "it_IT" << HinLanguage::English;
        QTest::newRow("a longer word is not the language") << "Deutschland" << "it_IT" << HinLanguage::English;
    }
    void languageOfName()
    {
        QFETCH(QString, name);
        QFETCH(QString, system);
        QFETCH(HinLanguage, expected);
        QCOMPARE(card::hinLanguageForName(name, QLocale(system)), expected);
    }

    // The band's language for a database language, read from the database or from the languages
    // the session already holds: the same either way, shown or not in the Language menu.
    void bandLanguageOfTheDatabase()
    {
        db::Connection connection;
        QVERIFY(connection.openInMemory());
        QVERIFY(connection.exec(QStringLiteral(
            "CREATE TABLE Languages (ID INTEGER, LanguageName TEXT, Display INTEGER);"
            "INSERT INTO Languages VALUES (1, 'English', 1), (2, 'Deutsch', 1), (3, 'Français', 0);")));
        const struct {
            qint16 code;
            HinLanguage expected;
        } cases[] = {{1, HinLanguage::English}, {2, HinLanguage::German}, {3, HinLanguage::French}};
        for (const auto& c : cases)
            QCOMPARE(card::bandLanguage(connection, c.code), c.expected);
        db::Session session;
        session.connect(std::move(connection), QStringLiteral(":memory:"), 1);
        QCOMPARE(session.languages().size(), 2);
        for (const auto& c : cases)
            QCOMPARE(card::bandLanguage(session, c.code), c.expected);
    }

    void languageCodes()
    {
        for (const HinLanguage l : {HinLanguage::English, HinLanguage::German, HinLanguage::French})
            QCOMPARE(card::hinLanguageFromCode(card::hinLanguageCode(l)), std::optional<HinLanguage>(l));
        QCOMPARE(card::hinLanguageFromCode(QStringLiteral("DE")), std::optional<HinLanguage>(HinLanguage::German));
        QVERIFY(!card::hinLanguageFromCode(QStringLiteral("it")));
        QVERIFY(!card::hinLanguageFromCode(QString()));
    }
};

QTEST_MAIN(TestHinMeaning)
#include "tst_hinmeaning.moc"
