#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtTest>

// Qt's own dialogs follow the user's language: the buttons' texts come from Qt's translations.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void standardButtons_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("German") << "de_DE" << true << "Abbrechen";
        QTest::newRow("French") << "fr_FR" << true << "Annuler";
        // No translation: Qt's English texts stay.
        QTest::newRow("C locale") << "C" << false << "Cancel";
    }

    void standardButtons()
    {
        QFETCH(QString, locale);
        QFETCH(bool, loaded);
        QFETCH(QString, cancel);
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (loaded && !QFileInfo::exists(folder + QStringLiteral("/qtbase_de.qm")))
            QSKIP("Qt's translations are not installed (Debian package qt6-translations-l10n)");
        QTranslator translator;
        QCOMPARE(app::loadQtTranslations(translator, QLocale(locale)), loaded);
        if (loaded)
            QVERIFY(QCoreApplication::installTranslator(&translator));
        // The text Qt's message boxes and dialog button boxes show on their Cancel button.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
        QCoreApplication::removeTranslator(&translator);
    }
};

QTEST_GUILESS_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
