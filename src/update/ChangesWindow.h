#pragma once

#include "update/ChangeSummary.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class QTextDocument;

namespace update
{

// The change summary in a window: the figures and dates, the warnings at the top in the warning
// colour, then every change in a table that sorts by any column and filters by a typed text. It
// prints and copies. "Confirm Update" asks before the database is replaced ("Replace Database",
// "Cancel"; with a warning Cancel is the default); "What Changed" shows the last update's summary.
class ChangesWindow : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Confirm, ReadOnly };

    ChangesWindow(const ChangeSummary& summary, Mode mode, QWidget* parent = nullptr);

    // The summary as a document for paper: the same figures, warnings and table.
    static std::unique_ptr<QTextDocument> document(const ChangeSummary& summary);

    // How Print sends the document to the printer (the main window plugs in the program's
    // printing); without one there is no Print button.
    using PrintHandler = std::function<void(const QTextDocument& document, QWidget* parent)>;
    static void setPrintHandler(PrintHandler handler);

private:
    void copySummary();
    void printSummary();

    ChangeSummary m_summary;
    QStandardItemModel* m_model = nullptr;
    QSortFilterProxyModel* m_filtered = nullptr;
    QTableView* m_table = nullptr;
    QLineEdit* m_filter = nullptr;
};

// Shows "Confirm Update" and waits; true when the user chose "Replace Database". A test answers
// the next call in advance with setNextConfirmAnswer.
bool confirmUpdate(const ChangeSummary& summary, QWidget* parent);
void setNextConfirmAnswer(std::optional<bool> answer);

// File > What Changed: the summary of the last update made in `folder`, read-only and not modal;
// a message when there is none.
void showLastChanges(const QString& folder, QWidget* parent);

} // namespace update
