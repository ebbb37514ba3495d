/*
 * Splits label texts into codes, checks the codes against a fixed list and words a tooltip for
 * each placard. The checks and the tooltip bring a code to one spelling first, so letter case and
 * outer spaces do not matter to them. The tooltip then looks up a class name, with the divisions
 * and variants of classes 1, 7 and 9 sharing the row of their class.
 */
#include "card/AdrLabels.h"

#include <QRegularExpression>

namespace card {

namespace {

// The codes a placard is drawn for. Table A writes "7X" for label 7A, 7B or 7C, whichever the
// package's category requires; 7D is the placard of a vehicle or tank.
const char* const labelCodes[] = {"1",   "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "2.1", "2.2", "2.3",
                                  "3",   "4.1", "4.2", "4.3", "5.1", "5.2", "6.1", "6.2", "7",   "7A",
                                  "7B",  "7C",  "7D",  "7X",  "7E",  "8",   "9",   "9A"};

// The titles of the classes and divisions (ADR 2025, 2.1.1.1 and 2.2).
const AdrText classNames[] = {
    {"1", u"explosive substances and articles", u"explosive Stoffe und Gegenstände mit Explosivstoff",
     u"matières et objets explosibles"},
    {"2.1", u"flammable gases", u"entzündbare Gase", u"gaz inflammables"},
    {"2.2", u"non-flammable, non-toxic gases", u"nicht entzündbare, nicht giftige Gase",
     u"gaz ininflammables, non toxiques"},
    {"2.3", u"toxic gases", u"giftige Gase", u"gaz toxiques"},
    {"3", u"flammable liquids", u"entzündbare flüssige Stoffe", u"liquides inflammables"},
    {"4.1", u"flammable solids, self-reactive and polymerizing substances, solid desensitized explosives",
     u"entzündbare feste Stoffe, selbstzersetzliche und polymerisierende Stoffe, desensibilisierte explosive feste "
     u"Stoffe",
     u"matières solides inflammables, autoréactives et qui polymérisent, matières explosibles désensibilisées "
     u"solides"},
    {"4.2", u"substances liable to spontaneous combustion", u"selbstentzündliche Stoffe",
     u"matières sujettes à l'inflammation spontanée"},
    {"4.3", u"substances which, in contact with water, emit flammable gases",
     u"Stoffe, die in Berührung mit Wasser entzündbare Gase entwickeln",
     u"matières qui, au contact de l'eau, dégagent des gaz inflammables"},
    {"5.1", u"oxidizing substances", u"entzündend (oxidierend) wirkende Stoffe", u"matières comburantes"},
    {"5.2", u"organic peroxides", u"organische Peroxide", u"peroxydes organiques"},
    {"6.1", u"toxic substances", u"giftige Stoffe", u"matières toxiques"},
    {"6.2", u"infectious substances", u"ansteckungsgefährliche Stoffe", u"matières infectieuses"},
    {"7", u"radioactive material", u"radioaktive Stoffe", u"matières radioactives"},
    {"8", u"corrosive substances", u"ätzende Stoffe", u"matières corrosives"},
    {"9", u"miscellaneous dangerous substances and articles", u"verschiedene gefährliche Stoffe und Gegenstände",
     u"matières et objets dangereux divers"},
};

// Our own words around the class names.
const AdrText classWord{"", u"Class", u"Klasse", u"Classe"};
// The code is empty because this phrase is used directly and never looked up by code.
const AdrText notALabel{"", u"not an ADR label", u"kein ADR-Gefahrzettel", u"pas une étiquette ADR"};

} // namespace

QStringList adrLabelCodes(const QString& label)
{
    // A whole run of separators counts as one, so "2.3 + 5.1" gives two codes, and a text of
    // blanks alone gives an empty list. The codes keep their letter case here.
    static const QRegularExpression separators(QStringLiteral("[+,\\s]+"));
    return label.split(separators, Qt::SkipEmptyParts);
}

QString normalisedLabelCode(const QString& code)
{
    return code.trimmed().toUpper();
}

bool isAdrLabelCode(const QString& code)
{
    // The whole code has to match: " 7x " becomes "7X" and is found, while "1.7" or an empty code
    // is not, as no prefix is accepted.
    const QByteArray key = normalisedLabelCode(code).toLatin1();
    for (const char* known : labelCodes) {
        if (key == known)
            return true;
    }
    return false;
}

QStringList adrLabelCodeList()
{
    // In the order of the table, which starts with class 1 and ends with 9A.
    QStringList codes;
    for (const char* known : labelCodes)
        codes.append(QString::fromLatin1(known));
    return codes;
}

QStringList unknownLabelCodes(const QString& label)
{
    QStringList unknown;
    // "3+7x+10" gives only "10". Repeated unknown codes are repeated in the result, and an empty
    // label has none.
    for (const QString& code : adrLabelCodes(label)) {
        if (!isAdrLabelCode(code))
            unknown.append(code);
    }
    return unknown;
}

QString placardToolTip(const QString& code, HinLanguage language)
{
    const QString c = normalisedLabelCode(code);
    // This test has to come before the prefixes below, or "10" would be named as an explosive of
    // class 1; instead it reads "10 — not an ADR label".
    if (!isAdrLabelCode(c))
        return c + QStringLiteral(" \u2014 ") + inLanguage(notALabel, language);
    // Divisions of class 1 and the labels of classes 7 and 9 are named after their class.
    QString key = c;
    // Only the lookup key is shortened, the text keeps the full code: "1.4" finds row "1" and
    // reads "Class 1.4 — explosive substances and articles". The remaining codes, such as "4.1" or
    // "8", have rows of their own.
    if (c.startsWith(u'1'))
        key = QStringLiteral("1");
    else if (c.startsWith(u'7'))
        key = QStringLiteral("7");
    else if (c.startsWith(u'9'))
        key = QStringLiteral("9");
    // A code added to labelCodes needs a row in classNames or a prefix above; otherwise the lookup
    // gives null and the tooltip ends after the dash.
    const AdrText* name = findAdrText(classNames, key);
    return inLanguage(classWord, language) + u' ' + c + QStringLiteral(" \u2014 ")
        + (name ? inLanguage(*name, language) : QString());
}

} // namespace card
