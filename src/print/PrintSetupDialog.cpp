/*
 * Shows a printer's page settings in a form and writes them back on OK. The constructor fills the
 * controls from the printer's current layout, and fillPapers() rebuilds the paper list when
 * another printer is picked. chosenLayout() turns the controls into a QPageLayout, which accept()
 * checks before it touches the printer. Nothing is written until those checks have passed, so
 * Cancel has nothing to undo.
 */
#include "print/PrintSetupDialog.h"

#include "common/Dialogs.h"
#include "print/PageSetup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

namespace print {

namespace {

// The papers a PDF file (or a printer that names none) is offered.
QList<QPageSize> standardPapers()
{
    // A4 stands first, so it is what the combo box selects when there is no valid paper to keep.
    return {QPageSize(QPageSize::A4), QPageSize(QPageSize::A5), QPageSize(QPageSize::A6), QPageSize(QPageSize::Letter),
            QPageSize(QPageSize::Legal)};
}

} // namespace

// Keeps a reference to `printer`, which must outlive the dialog. The constructor only reads from
// it; accept() does the writing.
PrintSetupDialog::PrintSetupDialog(QPrinter& printer, QWidget* parent) : QDialog(parent), m_printer(printer)
{
    setObjectName(QStringLiteral("dlgPrintSetup"));
    setWindowTitle(QStringLiteral("Print Setup"));
    const QPageLayout layout = printer.pageLayout();

    m_printers = new QComboBox(this);
    m_printers->setObjectName(QStringLiteral("cboPrinter"));
    m_printers->addItems(QPrinterInfo::availablePrinterNames());
    m_printers->addItem(pdfChoice());
    // The PDF entry was added last, hence count() - 1. findText() gives -1 for a printer that is
    // not listed, and the next statement then takes the first entry, which is the PDF entry itself
    // where no printer is installed.
    const int current = printer.outputFormat() == QPrinter::PdfFormat ? m_printers->count() - 1
                                                                      : m_printers->findText(printer.printerName());
    m_printers->setCurrentIndex(current >= 0 ? current : 0);

    m_papers = new QComboBox(this);
    m_papers->setObjectName(QStringLiteral("cboPaper"));
    // Needs m_printers filled and its index set, because it reads the current printer's name. The
    // signal is connected only afterwards, so setting that index cannot call fillPapers() before
    // m_papers exists.
    fillPapers(layout.pageSize());
    // Another printer offers its own papers; the one chosen stays where it can.
    connect(m_printers, &QComboBox::currentIndexChanged, this,
            [this] { fillPapers(m_papers->currentData().value<QPageSize>()); });

    m_portrait = new QRadioButton(QStringLiteral("P&ortrait"), this);
    m_portrait->setObjectName(QStringLiteral("optPortrait"));
    m_landscape = new QRadioButton(QStringLiteral("&Landscape"), this);
    m_landscape->setObjectName(QStringLiteral("optLandscape"));
    auto* orientation = new QButtonGroup(this);
    orientation->addButton(m_portrait);
    orientation->addButton(m_landscape);
    (layout.orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);
    auto* orientationRow = new QHBoxLayout;
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);
    orientationRow->addStretch(1);

    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    // The order left, top, right, bottom is shared by these arrays and m_margins; chosenLayout()
    // reads the boxes back by the same index.
    const qreal values[4] = {margins.left(), margins.top(), margins.right(), margins.bottom()};
    const char* names[4] = {"spnMarginLeft", "spnMarginTop", "spnMarginRight", "spnMarginBottom"};
    const char* captions[4] = {"Left", "Top", "Right", "Bottom"};
    auto* marginGrid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new QDoubleSpinBox(this);
        m_margins[i]->setObjectName(QLatin1String(names[i]));
        m_margins[i]->setDecimals(1);
        // Zero can be entered although accept() refuses it, so small margins already on the
        // printer show as they are instead of being raised unnoticed. The decimals are set before
        // the value, which is therefore rounded: 12.74 becomes 12.7.
        m_margins[i]->setRange(0, 200);
        m_margins[i]->setSuffix(QStringLiteral(" mm"));
        m_margins[i]->setValue(values[i]);
        auto* label = new QLabel(QLatin1String(captions[i]), this);
        label->setBuddy(m_margins[i]);
        // Two pairs of label and box to a row: i = 3 (bottom) gives row 1, with the label in
        // column 2 and the box in column 3.
        marginGrid->addWidget(label, i / 2, (i % 2) * 2);
        marginGrid->addWidget(m_margins[i], i / 2, (i % 2) * 2 + 1);
    }
    auto* marginNote = new QLabel(QStringLiteral("at least %1 mm on every side").arg(defaultMinimumMarginMm), this);
    marginNote->setObjectName(QStringLiteral("lblMarginNote"));
    marginGrid->addWidget(marginNote, 2, 0, 1, 4);

    m_pageFooter = new QCheckBox(QStringLiteral("Page Footer"), this);
    m_pageFooter->setObjectName(QStringLiteral("chkPageFooter"));
    m_pageFooter->setToolTip(QStringLiteral("Every page says in its margin what it shows, its page number and the "
                                            "database date"));
    m_pageFooter->setChecked(pageFooterSetting());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("P&rinter:"), m_printers);
    form->addRow(QStringLiteral("&Paper:"), m_papers);
    form->addRow(QStringLiteral("Orientation:"), orientationRow);
    form->addRow(QStringLiteral("Margins:"), marginGrid);
    form->addRow(QString(), m_pageFooter);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    // accept() is virtual, so OK runs the checks of this class's override although the base
    // function is named here.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(buttons);
}

// The text is what marks the PDF entry: fillPapers() and accept() compare the current item with
// it, so the list and both comparisons must take it from here.
QString PrintSetupDialog::pdfChoice()
{
    return QStringLiteral("PDF file");
}

void PrintSetupDialog::fillPapers(const QPageSize& keep)
{
    QList<QPageSize> papers;
    if (m_printers->currentText() != pdfChoice())
        papers = QPrinterInfo::printerInfo(m_printers->currentText()).supportedPageSizes();
    if (papers.isEmpty())
        papers = standardPapers();
    // The paper in use is always offered, also where the printer does not name it.
    bool kept = false;
    for (const QPageSize& paper : std::as_const(papers))
        kept = kept || paper.isEquivalentTo(keep);
    // `keep` is invalid when the combo box had no current paper; it is then left out and the first
    // paper stays selected.
    if (!kept && keep.isValid())
        papers.prepend(keep);

    // Clearing and refilling would otherwise send index changes while the list is half built.
    const QSignalBlocker blocker(m_papers);
    m_papers->clear();
    for (const QPageSize& paper : std::as_const(papers)) {
        m_papers->addItem(paper.name(), QVariant::fromValue(paper));
        // The first item added becomes current by itself; this moves the selection on to `keep`.
        // Papers are matched by size, not name, so a printer's own name for A4 still counts as A4.
        if (paper.isEquivalentTo(keep))
            m_papers->setCurrentIndex(m_papers->count() - 1);
    }
}

QPageLayout PrintSetupDialog::chosenLayout() const
{
    const QPageSize paper = m_papers->currentData().value<QPageSize>();
    QPageLayout layout(paper.isValid() ? paper : QPageSize(QPageSize::A4),
                       m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
    // The margins chosen stand as they are, whatever the printer's own least margins.
    layout.setMode(QPageLayout::StandardMode);
    // In StandardMode setMargins() refuses values under the layout's minimum, so the minimum must
    // be zero before the margins are set.
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(
        QMarginsF(m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(), m_margins[3]->value()));
    return layout;
}

void PrintSetupDialog::accept()
{
    // With the 15 mm minimum the limit is 14.95: a box showing 14.9 is refused, while 15.0 passes
    // even if its stored value is a hair lower. The focus goes to the first margin that fails.
    for (QDoubleSpinBox* margin : m_margins) {
        // The spin box shows one decimal; what it shows is what counts.
        if (margin->value() < defaultMinimumMarginMm - 0.05) {
            common::appPrompter().showMessage(
                QStringLiteral("The margins must be at least %1 mm.").arg(defaultMinimumMarginMm),
                common::MessageIcon::Exclamation);
            margin->setFocus();
            return;
        }
    }
    const QPageLayout layout = chosenLayout();
    // fullRect() is already turned for the orientation, so width goes with left and right, height
    // with top and bottom. On portrait A6 (105 by 148 mm), side margins of 40 mm each leave 25 mm,
    // less than the required 30, and are refused.
    const QSizeF paper = layout.fullRect(QPageLayout::Millimeter).size();
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    if (paper.width() - m.left() - m.right() < minimumPrintableMm
        || paper.height() - m.top() - m.bottom() < minimumPrintableMm) {
        common::appPrompter().showMessage(
            QStringLiteral("The margins leave too little of the paper: at least %1 mm each way must remain.")
                .arg(minimumPrintableMm),
            common::MessageIcon::Exclamation);
        return;
    }

    // Format and printer are set before the page layout, so that switching the device cannot alter
    // the layout afterwards.
    if (m_printers->currentText() == pdfChoice()) {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        m_printer.setOutputFormat(QPrinter::NativeFormat);
        m_printer.setPrinterName(m_printers->currentText());
    }
    m_printer.setPageLayout(layout);
    // The footer choice is a setting of its own, not part of the printer, so it too is stored only
    // once the checks have passed.
    setPageFooterSetting(m_pageFooter->isChecked());
    QDialog::accept();
}

} // namespace print
