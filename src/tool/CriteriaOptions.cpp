/*
 * Turns the shared command-line options into a language code and search criteria, and prints
 * result rows as text. The same option objects serve for registration and for lookup, so a parser
 * must go through addTo() and then parse before the reading methods are called on it. The kind
 * given at construction decides which options exist at all.
 */
#include "tool/CriteriaOptions.h"

#include "common/NumberText.h"
#include "common/OutputText.h"
#include "common/Settings.h"
#include "db/Connection.h"
#include "search/SearchQuery.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace tool {

// Options with a value name, such as N or TEXT, take a value; the one without is a plain flag.
CriteriaOptions::CriteriaOptions(Kind kind)
    : m_kind(kind),
      m_language(QStringLiteral("language"), QStringLiteral("language code"), QStringLiteral("N")),
      m_name(QStringLiteral("name"), QStringLiteral("substance name"), QStringLiteral("TEXT")),
      m_un(QStringLiteral("un"), QStringLiteral("UN number"), QStringLiteral("TEXT")),
      m_label(QStringLiteral("label"), QStringLiteral("ADR label"), QStringLiteral("TEXT")),
      m_hin(QStringLiteral("hin"), QStringLiteral("HIN"), QStringLiteral("TEXT")),
      m_tavc(QStringLiteral("tavc"), QStringLiteral("card code"), QStringLiteral("TEXT")),
      m_all(QStringLiteral("all"), QStringLiteral("match all criteria"))
{
}

void CriteriaOptions::addTo(QCommandLineParser& parser) const
{
    parser.addOption(m_language);
    if (m_kind == Kind::LanguageAndCriteria)
        parser.addOptions({m_name, m_un, m_label, m_hin, m_tavc, m_all});
}

std::optional<qint16> CriteriaOptions::language(const QCommandLineParser& parser, QString* error) const
{
    if (!parser.isSet(m_language)) {
        common::loadSettings();
        return common::currentLanguage();
    }
    const QString text = parser.value(m_language);
    // Empty both for text that is no whole number and for a number too large for 16 bits, such as
    // 40000.
    const auto code = common::isWholeNumber(text) ? common::toInt16(common::numberAtStart(text)) : std::nullopt;
    if (!code && error)
        *error = QStringLiteral("the language must be a whole number from -32768 to 32767");
    return code;
}

bool CriteriaOptions::languageGiven(const QCommandLineParser& parser) const
{
    return parser.isSet(m_language);
}

QString missingLanguageMessage(db::Connection& connection, qint16 language)
{
    db::Statement s = connection.prepare(QStringLiteral("select ID, LanguageName from Languages order by ID"));
    QStringList known;
    while (s.next()) {
        if (s.integer(0) == language)
            return QString();
        known << QStringLiteral("%1 (%2)").arg(s.integer(0)).arg(s.text(1));
    }
    // The loop also ends when the query fails, and a list cut short must not be shown as the full
    // one.
    if (s.hasError() || !s.isValid())
        return QString();
    if (known.isEmpty())
        return QStringLiteral("the database has no language %1; it lists no language at all").arg(language);
    // The names go in last, so a "%1" inside one is not taken for a placeholder.
    return QStringLiteral("the database has no language %1; its languages are %2")
        .arg(language)
        .arg(known.join(QStringLiteral(", ")));
}

search::SearchCriteria CriteriaOptions::criteria(const QCommandLineParser& parser) const
{
    search::SearchCriteria criteria;
    // These options were never added to the parser, and Qt warns when asked for an unknown one.
    if (m_kind != Kind::LanguageAndCriteria)
        return criteria;
    criteria.nameText = parser.value(m_name);
    criteria.unNumber = parser.value(m_un);
    criteria.adrLabel = parser.value(m_label);
    criteria.hin = parser.value(m_hin);
    criteria.tavc = parser.value(m_tavc);
    criteria.matchAll = parser.isSet(m_all);
    return criteria;
}

void writeResultTable(const search::SearchResult& result)
{
    // A cell is one field of one line; nothing in it may reach the terminal as a control.
    auto cell = [](QString text) {
        // Must run before the control characters are replaced, or tabs and line breaks would
        // become U+FFFD; "\r\n" gives two blanks.
        for (QChar& ch : text) {
            if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
                ch = QLatin1Char(' ');
        }
        return common::withoutControlCharacters(text);
    };
    // Cells are cleaned before joining, so the only tabs left are the separators.
    auto line = [&cell](const QStringList& cells) {
        QStringList shown;
        for (const QString& text : cells)
            shown << cell(text);
        return shown.join(QLatin1Char('\t'));
    };
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    out << line(result.titles) << "\n";
    for (const QStringList& row : result.rows)
        out << line(row) << "\n";
    out.flush();
}

} // namespace tool
