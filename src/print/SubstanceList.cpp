#include "print/SubstanceList.h"

#include "db/Connection.h"
#include "db/DatabaseChecks.h"
#include "db/UnNumber.h"
#include "print/PrintDocument.h"
#include "print/PrintState.h"

#include "common/Twips.h"

#include <QFont>
#include <QFontMetricsF>
#include <QSet>
#include <QStringList>

#include <cmath>

namespace print {

namespace {

// Columns 1 to 5; the sixth takes the rest of the printable width.
constexpr int fixedColumns[5] = {1000, 800, 700, 850, 1350};
constexpr int fixedColumnsTwips = 1000 + 800 + 700 + 850 + 1350;
// The Substance Name keeps this share of the printable width while the code columns can give up room,
constexpr double minimumNameShare = 0.35;
// and gives up width down to this share before the font steps down,
constexpr double narrowestNameShare = 0.25;
// which it does down to this size.
constexpr qreal smallestPoints = 6;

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

// What each code column needs at `points` to hold its heading (in bold) and its longest text on
// one line each, as the list's table lays them out: the text, the cell's padding on both sides and a
// pixel of rounding to spare.
std::array<int, 5> codeWidths(const QList<ListRow>& rows, qreal points)
{
    QFont plain(QStringLiteral("Arial"));
    plain.setPointSizeF(points);
    QFont bold = plain;
    bold.setBold(true);
    const QFontMetricsF plainMetrics(plain);
    const QFontMetricsF boldMetrics(bold);
    static const char* const headings[5] = {"UN No.", "HIN", "TAVC", "Default", "Label"};
    std::array<qreal, 5> widest{};
    for (int c = 0; c < 5; ++c)
        widest[size_t(c)] = boldMetrics.horizontalAdvance(QLatin1String(headings[c]));
    // Many rows share their codes: each distinct text is measured once.
    std::array<QSet<QString>, 5> measured;
    for (const ListRow& row : rows) {
        for (int c = 0; c < 5; ++c) {
            const QString& text = row.cells[c];
            if (text.isEmpty() || measured[size_t(c)].contains(text))
                continue;
            measured[size_t(c)].insert(text);
            widest[size_t(c)] = qMax(widest[size_t(c)], plainMetrics.horizontalAdvance(text));
        }
    }
    std::array<int, 5> twips{};
    for (int c = 0; c < 5; ++c) {
        const qreal pixels = std::ceil(widest[size_t(c)]) + 2 * cellPaddingPixels + 2;
        twips[size_t(c)] = common::toTwips(int(pixels));
    }
    return twips;
}

} // namespace

ListColumns substanceListColumns(int printableTwips, const CodeWidths& needed)
{
    const int printable = qMax(0, printableTwips);
    const int wideName = int(std::ceil(printable * minimumNameShare));
    const int narrowName = int(std::ceil(printable * narrowestNameShare));
    ListColumns result;
    const auto fill = [&](const std::array<int, 5>& codes) {
        result.widths.clear();
        int used = 0;
        for (int width : codes) {
            result.widths.append(width);
            used += width;
        }
        result.widths.append(qMax(0, printable - used));
    };

    for (qreal points = 10; points >= smallestPoints; points -= 0.5) {
        result.points = points;
        const std::array<int, 5> least = needed ? needed(points) : std::array<int, 5>{};
        std::array<int, 5> designed{};
        int designedSum = 0;
        int leastSum = 0;
        for (int i = 0; i < 5; ++i) {
            designed[i] = qMax(fixedColumns[i], least[i]);
            designedSum += designed[i];
            leastSum += least[i];
        }
        // Wide enough: the designed widths, the name takes the rest.
        if (printable - designedSum >= wideName) {
            fill(designed);
            return result;
        }
        // The code columns give up their spare room in proportion, down to what their codes need.
        if (printable - leastSum >= wideName) {
            const double share = double(printable - wideName - leastSum) / double(designedSum - leastSum);
            std::array<int, 5> codes{};
            for (int i = 0; i < 5; ++i)
                codes[i] = least[i] + int(std::floor((designed[i] - least[i]) * share));
            fill(codes);
            return result;
        }
        // Then the name gives up width; below its narrowest share the font steps down.
        if (printable - leastSum >= narrowName || points - 0.5 < smallestPoints) {
            fill(least);
            return result;
        }
    }
    return result;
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
            return cancelPrintout(document, failure, db::unreadableDatabaseMessage(query.lastError()));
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
            return cancelPrintout(document, failure, db::unreadableDatabaseMessage(query.lastError()));
    }

    const qint64 total = rows.size();
    if (total > 0) {
        document.startDocument();
        document.setCaption(QStringLiteral("Substance list"), false);
        document.setFontName(QStringLiteral("Arial"));
        document.setFontSize(10);
        document.setTableSeparators(QStringLiteral("|~"));
        document.setTableCellSpacing(0);
        document.beginTable();
        const ListColumns columns
            = substanceListColumns(document.pageWidthTwips() - document.leftMarginTwips() - document.rightMarginTwips(),
                                   [&rows](qreal points) { return codeWidths(rows, points); });
        document.setFontSize(columns.points);
        const QList<int>& widths = columns.widths;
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
            return cancelPrintout(document);

        // 32-bit counting: a list longer than 32767 rows is printed in full.
        qint64 counter = 0;
        for (const ListRow& row : std::as_const(rows)) {
            if (printCancelled())
                return cancelPrintout(document);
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
                    return cancelPrintout(document);
            }
        }
    } else {
        // Nothing to list: an empty document, so that an earlier run's pages are never shown again.
        document.startDocument();
    }

    if (stopRequested(progress, QStringLiteral("Rendering...")))
        return cancelPrintout(document);
    document.endTable();
    document.endDocument();
    return true;
}

} // namespace print
