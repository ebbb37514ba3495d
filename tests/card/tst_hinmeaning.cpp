#include "card/HazardFacts.h"
#include "card/HinMeaning.h"
#include "db/Connection.h"
#include "db/Session.h"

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
        QTest::newRow("33 en") << "33" << en << true << false << "highly flammable liquid (flash-point below 23 °C)";
        QTest::newRow("33 de") << "33" << de << true << false
                               << "leicht entzündbarer flüssiger Stoff (Flammpunkt unter 23 °C)";
        QTest::newRow("33 fr") << "33" << fr << true << false
                               << "matière liquide très inflammable (point d'éclair inférieur à 23 °C)";
        QTest::newRow("268 en") << "268" << en << true << false << "toxic gas, corrosive";
        QTest::newRow("268 de") << "268" << de << true << false << "giftiges Gas, ätzend";
        QTest::newRow("268 fr") << "268" << fr << true << false << "gaz toxique et corrosif";
        QTest::newRow("20, first of the list") << "20" << en << true << false
                                               << "asphyxiant gas or gas with no subsidiary hazard";
        QTest::newRow("99, last number") << "99" << de << true << false
                                         << "verschiedene gefährliche Stoffe in erwärmtem Zustand";
        QTest::newRow("606") << "606" << fr << true << false << "matière infectieuse";
        QTest::newRow("X423 en") << "X423" << en << true << true
                                 << "solid which reacts dangerously with water, emitting flammable gases";
        QTest::newRow("X423 de") << "X423" << de << true << true
                                 << "fester Stoff, der mit Wasser gefährlich reagiert und entzündbare Gase bildet";
        QTest::newRow("X886, last of the list") << "X886" << fr << true << true
                                                << "matière très corrosive et toxique, qui réagit dangereusement avec l'eau";
        QTest::newRow("423 without X differs") << "423" << en << true << false
                                               << "solid which reacts with water, emitting flammable gases";
        QTest::newRow("spaces and lower-case x") << " x80 " << en << true << true
                                                 << "corrosive or slightly corrosive substance, which reacts "
                                                    "dangerously with water";

        // Composed digit by digit.
        QTest::newRow("composed 62") << "62" << en << false << false << "toxic, gas";
        QTest::newRow("composed 45") << "45" << de << false << false
                                     << "entzündbarer fester Stoff, oxidierend (brandfördernd)";
        QTest::newRow("doubled digit") << "77" << en << false << false << "radioactive, intensified";
        QTest::newRow("0 adds nothing") << "380" << fr << false << false << "liquide ou gaz inflammable, corrosif";
        QTest::newRow("composed with X") << "X39" << en << false << true
                                         << "flammable liquid or gas, risk of spontaneous violent reaction, "
                                            "reacts dangerously with water";
        QTest::newRow("X doubled, French") << "X44" << fr << false << true
                                           << "solide inflammable, intensifié, réagit dangereusement avec l'eau";
        QTest::newRow("no digit with a meaning") << "10" << en << false << false << "no meaning assigned";
        QTest::newRow("four digits") << "2369" << en << false << false
                                     << "gas, flammable liquid or gas, toxic, risk of spontaneous violent reaction";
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
    }
    void invalidNumbers()
    {
        QFETCH(QString, text);
        QVERIFY(!card::isValidHin(text));
        QVERIFY(card::normalisedHin(text).isEmpty());
        QVERIFY(!card::reactsDangerouslyWithWater(text));
        const card::HinMeaning m = card::hinMeaning(text, HinLanguage::English);
        QVERIFY(!m.valid);
        QVERIFY(m.text.isEmpty());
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
