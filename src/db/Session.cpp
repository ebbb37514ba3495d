#include "db/Session.h"

#include "common/DateText.h"
#include "common/NumberText.h"
#include "db/UnNumber.h"

namespace db {

void Session::close()
{
    m_uiTexts = UiTextRow();
    m_connection.close();
    m_fileName.clear();
    m_names.clear();
    m_unNumbers.clear();
    m_hins.clear();
    m_adrLabels.clear();
    m_tavcs.clear();
    m_languages.clear();
}

void Session::connect(const QString& fileName, qint16 language)
{
    close();
    // The main window only reads; the update works on its own copy. A file that cannot be opened
    // leaves every list empty.
    Connection connection;
    (void)connection.open(fileName, Connection::OpenMode::ReadOnly);
    connect(std::move(connection), fileName, language);
}

void Session::connect(Connection connection, const QString& fileName, qint16 language)
{
    close();
    m_connection = std::move(connection);
    m_fileName = fileName;
    if (m_connection.isOpen()) {
        // A query of the window stops with an error instead of freezing it.
        m_connection.setQueryTimeLimit(queryTimeLimitMs);
        // The whole file may stay in memory between searches: it is read often and never written here.
        (void)m_connection.setPragma(QStringLiteral("cache_size"), -65536);
    }

    m_unNumbers = QStringList{QString()};
    {
        Statement s = m_connection.prepare(QStringLiteral(
            "select distinct NumberValue from Substances where NumberValue is not null order by NumberValue"));
        while (s.next())
            m_unNumbers.append(formatUnNumber(s.integer(0)));
    }
    m_hins = readTextList(QStringLiteral("HIN"));
    m_tavcs = readTextList(QStringLiteral("Reference"));
    readNames(language);
    m_adrLabels = readTextList(QStringLiteral("Label"));
    readLanguages();
    readDate();
    m_uiTexts = UiTextRow::load(m_connection, language);
}

QStringList Session::readTextList(const QString& column)
{
    // `column` is one of the program's own column names, never outside text.
    QStringList list{QString()};
    Statement s = m_connection.prepare(QStringLiteral("select distinct %1 from Substances where %1 is not null "
                                                      "and %1 <> '' order by %1 collate UI")
                                           .arg(column));
    while (s.next())
        list.append(s.text(0));
    return list;
}

void Session::readNames(qint16 language)
{
    m_names = QList<NameEntry>{NameEntry{}};
    Statement s = m_connection.prepare(
        QStringLiteral("select distinct TitleName from Titles where LanguageCode = ? and TitleName is not null "
                       "and TitleName <> '' order by TitleName collate UI"));
    s.bind(1, int(language));
    while (s.next())
        m_names.append(NameEntry{s.text(0), 0});
}

void Session::reloadNameList(qint16 language)
{
    m_names = QList<NameEntry>{NameEntry{}};
    Statement s = m_connection.prepare(
        QStringLiteral("select TitleRef, TitleName from Titles where LanguageCode = ? and TitleName is not null "
                       "and TitleName <> '' order by TitleName collate UI, TitleRef"));
    s.bind(1, int(language));
    while (s.next())
        m_names.append(NameEntry{s.text(1), s.integer(0)});
}

void Session::reloadUiTexts(qint16 language)
{
    m_uiTexts = UiTextRow::load(m_connection, language);
}

void Session::readLanguages()
{
    m_languages.clear();
    Statement s = m_connection.prepare(
        QStringLiteral("select ID, LanguageName from Languages where Display <> 0 order by ID"));
    while (s.next()) {
        // A language code outside the 16-bit range could never be chosen; it is not offered.
        const qint64 id = s.integer(0);
        if (id < -32768 || id > 32767)
            continue;
        m_languages.append(LanguageEntry{qint16(id), s.text(1)});
    }
}

void Session::readDate()
{
    Statement s = m_connection.prepare(
        QStringLiteral("select SentenceName from Sentences where SentenceRef = 'ddd' and LanguageCode = 0 "
                       "order by rowid limit 1"));
    if (!s.isValid())
        return; // the step fails: the date stays as it was
    if (!s.next()) {
        if (!s.hasError())
            m_databaseDate = common::defaultDatabaseDate();
        return;
    }
    // A text that is no date leaves the previous date.
    if (const auto date = common::parseDateText(s.text(0)))
        m_databaseDate = *date;
}

} // namespace db
