#include "print/PrintSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace print {

PrintSetupDialog::PrintSetupDialog(QPrinter& printer, QWidget* parent)
    : QDialog(parent), m_printer(printer), m_printerBefore(printer.printerName()),
      m_formatBefore(int(printer.outputFormat())), m_layoutBefore(printer.pageLayout())
{
    setObjectName(QStringLiteral("dlgPrintSetup"));
    setWindowTitle(QStringLiteral("Print Setup"));

    m_printers = new QComboBox(this);
    m_printers->setObjectName(QStringLiteral("cboPrinter"));
    m_printers->addItems(QPrinterInfo::availablePrinterNames());
    m_printers->addItem(pdfChoice());
    const int current = printer.outputFormat() == QPrinter::PdfFormat ? m_printers->count() - 1
                                                                      : m_printers->findText(printer.printerName());
    m_printers->setCurrentIndex(current >= 0 ? current : 0);

    m_page = new QLabel(this);
    m_page->setObjectName(QStringLiteral("lblPage"));
    auto* pageButton = new QPushButton(QStringLiteral("&Page Setup..."), this);
    pageButton->setObjectName(QStringLiteral("cmdPageSetup"));
    connect(pageButton, &QPushButton::clicked, this, &PrintSetupDialog::pageSetup);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("P&rinter:"), m_printers);
    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(m_page, 1);
    pageRow->addWidget(pageButton);
    form->addRow(QStringLiteral("Page:"), pageRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    showPageSummary();
}

QString PrintSetupDialog::pdfChoice()
{
    return QStringLiteral("PDF file");
}

void PrintSetupDialog::pageSetup()
{
    QPageSetupDialog dialog(&m_printer, this);
    if (dialog.exec() == QDialog::Accepted)
        showPageSummary();
}

void PrintSetupDialog::showPageSummary()
{
    const QPageLayout layout = m_printer.pageLayout();
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    m_page->setText(QStringLiteral("%1, %2; margins %3, %4, %5, %6 mm")
                        .arg(layout.pageSize().name(),
                             layout.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                              : QStringLiteral("portrait"))
                        .arg(m.left(), 0, 'f', 1)
                        .arg(m.top(), 0, 'f', 1)
                        .arg(m.right(), 0, 'f', 1)
                        .arg(m.bottom(), 0, 'f', 1));
}

void PrintSetupDialog::accept()
{
    // The page set-up chosen is kept; a change of printer must not take it back to the new printer's
    // defaults.
    const QPageLayout layout = m_printer.pageLayout();
    if (m_printers->currentText() == pdfChoice()) {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        m_printer.setOutputFormat(QPrinter::NativeFormat);
        m_printer.setPrinterName(m_printers->currentText());
    }
    m_printer.setPageLayout(layout);
    QDialog::accept();
}

void PrintSetupDialog::reject()
{
    m_printer.setPageLayout(m_layoutBefore);
    QDialog::reject();
}

} // namespace print
