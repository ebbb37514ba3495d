#pragma once

#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QLabel;
class QPrinter;

namespace print {

// Print Setup: the printer to print on and the page set-up (paper, orientation, margins, through
// the system's page set-up dialog). OK keeps both on `printer` for the rest of the session; Cancel
// leaves the printer as it was.
class PrintSetupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PrintSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

    void accept() override;
    void reject() override;

    // The choice that stands for writing PDF files instead of printing on paper.
    static QString pdfChoice();

private:
    void pageSetup();
    void showPageSummary();

    QPrinter& m_printer;
    QString m_printerBefore;
    int m_formatBefore;
    QPageLayout m_layoutBefore;
    QComboBox* m_printers;
    QLabel* m_page;
};

} // namespace print
