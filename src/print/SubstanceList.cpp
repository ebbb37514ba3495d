#include "print/SubstanceList.h"

#include "db/Connection.h"
#include "db/DatabaseChecks.h"
#include "db/UnNumber.h"
#include "print/PrintDocument.h"
#include "print/PrintState.h"

#include <QStringList>

#include <cmath>

namespace print {

namespace {

// Columns 1 to 5; the sixth takes the rest of the printable width.
constexpr int fixedColumns[5] = {1000, 800, 700, 850, 1350};
constexpr int fixedColumnsTwips = 1000 + 800 + 700 + 850 + 1350;
// The Substance Name never gets less of the printable width than this.
constexpr double minimumNameShare = 0.35;

struct ListRow {
    QString cells[6];
};

QString listQuery(qint16 languageCode, int order)
{
    // The language code is a number the program holds; it is the only value written into the text.
    return QStringLiteral(
               "SELECT s.NumberValue, "
               "s.HIN, s.Reference, s.Label, s.DefaultValue, t.TitleName "
               "FROM Substances AS s INNER JOIN Titles AS t ON s.TitleRef = t.TitleRef "
               "WHERE t.LanguageCode = %1 ORDER BY %2")
        .arg(languageCode)
        .arg(order == 1 ? QStringLiteral("t.TitleName COLLATE UI") : QStringLiteral("s.NumberValue"));
}

QString cellText(const db::Statement& statement, int column)
{
    return statement.isNull(column) ? QString() : statement.text(column);
}

bool holdsSeparator(const QString& text)
{
    return text.contains(QLatin1Char('|')) || text.contains(QLatin1Char('~'));
}

bool cancelPath(PrintDocument& document, QString* failure = nullptr, const QString& reason = QString())
{
    setPrintCancelled(true);
    document.discardDocument();
    if (failure)
        *failure = reason;
    return false;
}

} // namespace

QList<int> substanceListColumns(int printableTwips)
{
    const int printable = qMax(0, printableTwips);
    const int minimumName = int(std::ceil(printable * minimumNameShare));
    QList<int> widths;
    if (printable - fixedColumnsTwips >= minimumName) {
        for (int width : fixedColumns)
            widths.append(width);
        widths.append(printable - fixedColumnsTwips);
        return widths;
    }
    // Narrow paper: the five short columns give up room in proportion, the name keeps its share.
    const int rest = printable - minimumName;
    int used = 0;
    for (int width : fixedColumns) {
        const int scaled = int(qint64(width) * rest / fixedColumnsTwips);
        widths.append(scaled);
        used += scaled;
    }
    widths.append(printable - used);
    return widths;
}

bool printSubstanceList(PrintDocument& document, db::Connection& connection, qint16 languageCode, int order,
                        common::ProgressReporter& progress, QString* failure)
{
    if (failure)
        failure->clear();
    // The rows are read in full first, so that their number is known before the first is printed.
    QList<ListRow> rows;
    {
        db::Statement query = connection.prepare(listQuery(languageCode, order));
        if (!query.isValid())
            return cancelPath(document, failure, db::unreadableDatabaseMessage(query.lastError()));
        while (query.next()) {
            ListRow row;
            // A missing UN number prints as an empty cell rather than as 0000.
            row.cells[0] = query.isNull(0) ? QString() : db::formatUnNumber(query.integer(0));
            row.cells[1] = cellText(query, 1);
            row.cells[2] = cellText(query, 2);
            // The default flag is printed before the label.
            row.cells[3] = !query.isNull(4) && query.integer(4) != 0 ? QStringLiteral("Yes") : QString();
            row.cells[4] = cellText(query, 3);
            row.cells[5] = cellText(query, 5);
            rows.append(row);
        }
        if (query.hasError())
            return cancelPath(document, failure, db::unreadableDatabaseMessage(query.lastError()));
    }

    const qint64 total = rows.size();
    if (total > 0) {
        document.startDocument();
        document.setFontName(QStringLiteral("Arial"));
        document.setFontSize(10);
        document.setTableSeparators(QStringLiteral("|~"));
        document.setTableCellSpacing(0);
        document.beginTable();
        const QList<int> widths = substanceListColumns(document.pageWidthTwips() - document.leftMarginTwips()
                                                       - document.rightMarginTwips());
        document.addTable(QStringLiteral("<%1|<%2|<%3|<%4|<%5|%6~")
                              .arg(widths.at(0))
                              .arg(widths.at(1))
                              .arg(widths.at(2))
                              .arg(widths.at(3))
                              .arg(widths.at(4))
                              .arg(widths.at(5)),
                          QStringLiteral("UN No.|HIN|TAVC|Default|Label|Substance Name~"), QString(), false);
        document.setRowIsHeading(0, true);

        if (stopRequested(progress, QStringLiteral("Substance 1 of %1").arg(total)))
            return cancelPath(document);

        // 32-bit counting: a list longer than 32767 rows is printed in full.
        qint64 counter = 0;
        for (const ListRow& row : std::as_const(rows)) {
            if (printCancelled())
                return cancelPath(document);
            QStringList cells;
            cells.reserve(6);
            bool separatorInData = false;
            for (const QString& cell : row.cells) {
                cells.append(cell);
                separatorInData = separatorInData || holdsSeparator(cell);
            }
            // A value holding a separator would be split into cells of its own and shift the columns
            // after it; such a row goes in cell by cell, as stored.
            if (separatorInData)
                document.addTableRow(cells);
            else
                document.addTable(QString(), QString(), cells.join(QLatin1Char('|')) + QLatin1Char('~'), true);
            ++counter;
            if (counter % 10 == 0) {
                if (stopRequested(progress, QStringLiteral("Substance %1 of %2").arg(counter).arg(total)))
                    return cancelPath(document);
            }
        }
    } else {
        // Nothing to list: an empty document, so that an earlier run's pages are never shown again.
        document.startDocument();
    }

    if (stopRequested(progress, QStringLiteral("Rendering...")))
        return cancelPath(document);
    document.endTable();
    document.endDocument();
    return true;
}

} // namespace print
