/*
 * Shows a change summary in a dialog, either to ask whether the database should be replaced or to
 * look back at the last changes. rowsOf and figureLines turn the summary into table rows and
 * label-value pairs, which feed both the widgets built in the constructor and the HTML document
 * for printing, so screen and paper draw on the same content. A proxy between the item model and
 * the table does the filtering and sorting. confirmUpdate waits for the answer, while
 * showLastChanges opens the window and returns. The print handler and the preset answer are shared
 * by all windows.
 */
#include "update/ChangesWindow.h"

#include "common/ColourScheme.h"
#include "common/Dialogs.h"
#include "common/WindowRegistry.h"
#include "db/UnNumber.h"
#include "update/ChangeSummaryFormat.h"
#include "update/UpdateWorkflow.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

#include <limits>

namespace update
{

namespace
{

// Empty until setPrintHandler is called. The constructor looks at it once, so a window that is
// already open gets no Print button afterwards.
ChangesWindow::PrintHandler printHandler;
// An answer for a single call of confirmUpdate, which then empties it. With nullopt the dialog is
// shown.
std::optional<bool> nextConfirmAnswer;

// One row of the table: what changed, the UN number, the name, the field, old and new value.
struct Row {
    QString change;
    // Empty for a card or a skipped line.
    QString un;
    qint64 unNumber = -1; // for sorting by number; -1 without one
    // The name of a substance, the code of a card or the text of a skipped line.
    QString name;
    QString field;
    QString oldValue;
    // For a skipped line, the description from the import log.
    QString newValue;
};

// A substance with three changed fields gives three rows that repeat its UN number and name, so
// each row still makes sense when sorting or filtering separates them.
QList<Row> rowsOf(const ChangeSummary& s)
{
    QList<Row> rows;
    for (const SubstanceChange& c : s.substances) {
        const QString change = QStringLiteral("substance ") + kindName(c.kind);
        const QString un = db::formatUnNumber(c.unNumber);
        // A substance without field changes, such as an added one, still needs a row. Its values
        // stay blank rather than "(empty)", since no value was compared.
        if (c.fields.isEmpty())
            rows.append(Row { change, un, c.unNumber, c.name, QString(), QString(), QString() });
        for (const FieldChange& f : c.fields)
            rows.append(Row {
                change, un, c.unNumber, c.name, f.field, shownValue(f.oldValue), shownValue(f.newValue) });
    }
    for (const CardChange& c : s.cards)
        rows.append(Row { QStringLiteral("card ") + kindName(c.kind), QString(), -1, c.code, QString(),
            QString(), QString() });
    for (const ImportLogEntry& e : s.firstSkipped)
        rows.append(Row { QStringLiteral("line skipped"), QString(), -1, e.text,
            QStringLiteral("line %1").arg(e.lineNumber), QString(), e.description });
    return rows;
}

// The order must match the values listed in the constructor and in document(). The UN number must
// stay in column 1, because its sort key is stored and chosen by that index.
const QStringList& columnTitles()
{
    static const QStringList titles { QStringLiteral("Change"), QStringLiteral("UN"), QStringLiteral("Name"),
        QStringLiteral("Field"), QStringLiteral("Old"), QStringLiteral("New") };
    return titles;
}

// The figures at the top, as label and value.
QList<QPair<QString, QString>> figureLines(const ChangeSummary& s)
{
    const auto counts
        = [](qint64 before, qint64 after) { return QStringLiteral("%1 → %2").arg(before).arg(after); };
    // Gives the names alone, without the IDs that the text report adds.
    const auto shown = [](const QList<LanguageName>& list) {
        QStringList names;
        for (const LanguageName& l : list)
            names << l.name;
        return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
    };
    QList<QPair<QString, QString>> lines {
        { QStringLiteral("Edition date:"),
            QStringLiteral("%1 → %2").arg(summaryDate(s.before.date), summaryDate(s.after.date)) },
        { QStringLiteral("Substances:"),
            counts(s.before.substances, s.after.substances)
                + QStringLiteral("   (%1 added, %2 removed, %3 changed)")
                      .arg(s.count(ChangeKind::Added))
                      .arg(s.count(ChangeKind::Removed))
                      .arg(s.count(ChangeKind::Changed)) },
        { QStringLiteral("Cards:"),
            counts(s.before.cards, s.after.cards)
                + QStringLiteral("   (%1 added, %2 removed, %3 changed)")
                      .arg(s.cardCount(ChangeKind::Added))
                      .arg(s.cardCount(ChangeKind::Removed))
                      .arg(s.cardCount(ChangeKind::Changed)) },
        { QStringLiteral("Sentences:"), counts(s.before.sentences, s.after.sentences) },
        { QStringLiteral("Languages:"),
            counts(s.before.languages, s.after.languages) + QStringLiteral("   (shown: ")
                + shown(s.after.displayable) + QLatin1Char(')') },
    };
    if (s.imported)
        lines.append({ QStringLiteral("Lines skipped:"),
            QStringLiteral("%1 of %2 lines read").arg(s.linesSkipped).arg(s.linesRead) });
    if (s.signature.checked)
        lines.append({ QStringLiteral("Signature:"), s.signature.text });
    return lines;
}

} // namespace

// Builds the window from top to bottom: warnings, figures, filter, table, buttons. The mode
// decides the title and the closing buttons: Confirm has Replace and Cancel, whose accept and
// reject become the result of exec, and the other mode has only Close.
ChangesWindow::ChangesWindow(const ChangeSummary& summary, Mode mode, QWidget* parent)
    : QDialog(parent)
    , m_summary(summary)
{
    setObjectName(QStringLiteral("frmChanges"));
    setWindowTitle(mode == Mode::Confirm ? QStringLiteral("Confirm Update") : QStringLiteral("What Changed"));
    // Qt leaves this window out when it decides whether the last window has closed, so it does not
    // keep the program running by itself.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* column = new QVBoxLayout(this);

    if (!summary.warnings.isEmpty()) {
        auto* warnings = new QLabel(this);
        warnings->setObjectName(QStringLiteral("lblWarnings"));
        warnings->setWordWrap(true);
        // A label guesses its format by default; plain text shows a "<" in a warning as it stands.
        warnings->setTextFormat(Qt::PlainText);
        // The separator brings the word to the second and later warnings, and the text in front
        // covers the first, so each starts its own line with "Warning: ".
        warnings->setText(QStringLiteral("Warning: ") + summary.warnings.join(QStringLiteral("\nWarning: ")));
        QPalette red = warnings->palette();
        red.setColor(QPalette::WindowText, common::currentColourScheme().warningText());
        warnings->setPalette(red);
        QFont bold = warnings->font();
        bold.setBold(true);
        warnings->setFont(bold);
        column->addWidget(warnings);
    }

    auto* figures = new QFormLayout;
    figures->setObjectName(QStringLiteral("figures"));
    for (const auto& [label, value] : figureLines(summary)) {
        auto* text = new QLabel(value, this);
        text->setTextFormat(Qt::PlainText);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        figures->addRow(label, text);
    }
    column->addLayout(figures);

    auto* filterRow = new QHBoxLayout;
    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("txtFilter"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setPlaceholderText(QStringLiteral("UN number, name, field or value"));
    filterLabel->setBuddy(m_filter);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(m_filter, 1);
    column->addLayout(filterRow);

    const QList<Row> rows = rowsOf(summary);
    m_model = new QStandardItemModel(int(rows.size()), int(columnTitles().size()), this);
    m_model->setHorizontalHeaderLabels(columnTitles());
    for (int r = 0; r < rows.size(); ++r) {
        const Row& row = rows.at(r);
        const QStringList values { row.change, row.un, row.name, row.field, row.oldValue, row.newValue };
        for (int c = 0; c < values.size(); ++c) {
            auto* item = new QStandardItem(values.at(c));
            item->setEditable(false);
            m_model->setItem(r, c, item);
        }
        // UN numbers sort as numbers, with the card and line rows after them.
        m_model->item(r, 1)->setData(
            row.unNumber < 0 ? std::numeric_limits<qint64>::max() : row.unNumber, Qt::UserRole);
    }
    // The table sees only the proxy, so filtering and sorting leave m_model in the order of
    // rowsOf.
    m_filtered = new QSortFilterProxyModel(this);
    m_filtered->setSourceModel(m_model);
    // -1 searches all columns, so "1203" also finds a row that has it in the old or new value.
    m_filtered->setFilterKeyColumn(-1);
    m_filtered->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filtered->setSortCaseSensitivity(Qt::CaseInsensitive);
    // A fixed string takes "(" or "." literally, so typing "(empty)" finds the values that were or
    // became empty. Clearing the field brings back all rows.
    connect(m_filter, &QLineEdit::textChanged, m_filtered, &QSortFilterProxyModel::setFilterFixedString);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tblChanges"));
    m_table->setModel(m_filtered);
    // The summary's own order until a column title is clicked.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the current indicator, so the indicator has to be at -1
    // before this call.
    m_table->setSortingEnabled(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionsMovable(false);
    m_table->setWordWrap(false);
    // Only column 1 has a number under UserRole; the other columns hold nothing there and must
    // sort by their text. Rows without a UN number carry the largest qint64, which puts them last
    // in ascending order and first in descending order.
    connect(m_table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
        [this](int column) { m_filtered->setSortRole(column == 1 ? Qt::UserRole : Qt::DisplayRole); });
    m_table->resizeColumnsToContents();
    // A long value (a name of 255 characters) must not push the others out of sight.
    const int widest = m_table->fontMetrics().averageCharWidth() * 50;
    // Caps a column without widening it: at 7 pixels per character the limit is 350, so a column
    // fitted to 900 shrinks to 350 and one of 120 stays as it is.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_table->setColumnWidth(c, std::min(m_table->columnWidth(c), widest));
    column->addWidget(m_table, 1);

    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("&Copy"), this);
    copy->setObjectName(QStringLiteral("cmdCopy"));
    // Buttons in a dialog become the default when they get the focus, unless this is off. Copy and
    // Print leave that role to the closing buttons.
    copy->setAutoDefault(false);
    copy->setToolTip(QStringLiteral("Copies the whole summary as text"));
    connect(copy, &QPushButton::clicked, this, &ChangesWindow::copySummary);
    buttons->addWidget(copy);
    // Without a handler the button would do nothing, so it is left out.
    if (printHandler) {
        auto* print = new QPushButton(QStringLiteral("&Print..."), this);
        print->setObjectName(QStringLiteral("cmdPrint"));
        print->setAutoDefault(false);
        connect(print, &QPushButton::clicked, this, &ChangesWindow::printSummary);
        buttons->addWidget(print);
    }
    buttons->addStretch(1);
    if (mode == Mode::Confirm) {
        auto* replace = new QPushButton(QStringLiteral("Replace Database"), this);
        replace->setObjectName(QStringLiteral("cmdReplace"));
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        // A warning asks for a second look: Enter must not replace the database.
        const bool warned = !summary.warnings.isEmpty();
        // With warnings, Cancel is the default and Replace cannot become it by taking the focus.
        // Without warnings the roles are the other way round.
        replace->setDefault(!warned);
        replace->setAutoDefault(!warned);
        cancel->setDefault(warned);
        cancel->setAutoDefault(warned);
        connect(replace, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(replace);
        buttons->addWidget(cancel);
        if (warned)
            cancel->setFocus();
    } else {
        auto* close = new QPushButton(QStringLiteral("Close"), this);
        close->setObjectName(QStringLiteral("cmdClose"));
        close->setDefault(true);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(close);
    }
    column->addLayout(buttons);
    // Room for a long name and its values at whatever text size, within the screen.
    const QFontMetrics metrics(font());
    // With characters 7 pixels wide and 16 high this asks for 910 by 544, before the limit of the
    // screen below.
    QSize size(metrics.averageCharWidth() * 130, metrics.height() * 34);
    // Takes the screen of the parent, if there is one, and keeps the window within nine tenths of
    // its free area. Without a screen the size stays as computed.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);
}

// Builds the printed form as HTML: warnings, figures, then the table of changes. The texts from
// the summary pass through esc, or a "<" in a name would be read as a tag and upset the table. The
// caller owns the document.
std::unique_ptr<QTextDocument> ChangesWindow::document(const ChangeSummary& summary)
{
    const auto esc = [](const QString& t) { return t.toHtmlEscaped(); };
    QString html = QStringLiteral("<h2>Database changes</h2>");
    if (!summary.warnings.isEmpty()) {
        html += QStringLiteral("<p><b>");
        for (const QString& w : summary.warnings)
            html += QStringLiteral("Warning: ") + esc(w) + QStringLiteral("<br>");
        html += QStringLiteral("</b></p>");
    }
    html += QStringLiteral("<table cellspacing=0 cellpadding=2>");
    for (const auto& [label, value] : figureLines(summary))
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(esc(label), esc(value));
    html += QStringLiteral("</table><p></p><table border=1 cellspacing=0 cellpadding=3 width=100%><tr>");
    for (const QString& title : columnTitles())
        html += QStringLiteral("<th align=left>%1</th>").arg(esc(title));
    html += QStringLiteral("</tr>");
    // Takes the rows from the summary itself, so a filter or sort order set in a window has no
    // effect on paper.
    for (const Row& r : rowsOf(summary)) {
        html += QStringLiteral("<tr>");
        for (const QString& v : { r.change, r.un, r.name, r.field, r.oldValue, r.newValue })
            html += QStringLiteral("<td>%1</td>").arg(esc(v));
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    auto doc = std::make_unique<QTextDocument>();
    doc->setHtml(html);
    return doc;
}

// Replaces the handler for all windows. An empty one keeps Print out of new windows, and a button
// already on screen then does nothing.
void ChangesWindow::setPrintHandler(PrintHandler handler)
{
    printHandler = std::move(handler);
}

// Copies the full text report, whatever the filter hides or the table has selected.
void ChangesWindow::copySummary()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(summaryText(m_summary));
}

void ChangesWindow::printSummary()
{
    // The handler may have been emptied since the button was made, and calling an empty
    // std::function throws.
    if (!printHandler)
        return;
    // The document lives only until this method returns, so the handler must finish with it before
    // that or make a copy.
    const std::unique_ptr<QTextDocument> doc = document(m_summary);
    printHandler(*doc, this);
}

// Blocks until the user decides. Only Replace Database gives true; Cancel, Escape and closing the
// window give false.
bool confirmUpdate(const ChangeSummary& summary, QWidget* parent)
{
    // Uses up a preset answer without building a window. It is reset before returning, so the next
    // call asks again.
    if (nextConfirmAnswer) {
        const bool answer = *nextConfirmAnswer;
        nextConfirmAnswer.reset();
        return answer;
    }
    ChangesWindow window(summary, ChangesWindow::Mode::Confirm, parent);
    return window.exec() == QDialog::Accepted;
}

// A second call before confirmUpdate runs overwrites the first answer, and nullopt withdraws it.
void setNextConfirmAnswer(std::optional<bool> answer)
{
    nextConfirmAnswer = answer;
}

// Opens the stored summary in a window that does not block the caller. Having none to show is
// reported as information, with the reason from lastChangeSummary.
void showLastChanges(const QString& folder, QWidget* parent)
{
    QString error;
    const std::optional<ChangeSummary> summary = lastChangeSummary(folder, &error);
    if (!summary) {
        common::appPrompter().showMessage(error, common::MessageIcon::Information);
        return;
    }
    // Created on the heap because it stays open after this function returns; WA_DeleteOnClose
    // frees it once the user closes it.
    auto* window = new ChangesWindow(*summary, ChangesWindow::Mode::ReadOnly, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    common::WindowRegistry::add(window);
    window->show();
}

} // namespace update
