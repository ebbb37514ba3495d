#pragma once

#include <QDialog>
#include <QPageLayout>
#include <QPageSize>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPrinter;
class QRadioButton;

namespace print {

// Print Setup: the printer to print on, the paper, its orientation and margins, and "Page Footer"
// (running lines on every page, remembered as "PageFooter"). The paper and margins are chosen here
// for every kind of printer, PDF included, where the system's page set-up dialog cannot serve. OK
// keeps the choice on `printer` for the rest of the session; margins under the 15 mm minimum, or so
// wide that little paper is left, are refused with a message and the dialog stays open. Cancel
// leaves everything as it was.
class PrintSetupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PrintSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

    void accept() override;

    // The choice that stands for writing PDF files instead of printing on paper.
    static QString pdfChoice();
    // The least room the margins leave for the text, each way, in millimetres.
    static constexpr qreal minimumPrintableMm = 30;

    // The page layout the controls describe.
    QPageLayout chosenLayout() const;

private:
    void fillPapers(const QPageSize& keep);

    QPrinter& m_printer;
    QComboBox* m_printers;
    QComboBox* m_papers;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QDoubleSpinBox* m_margins[4]; // left, top, right, bottom
    QCheckBox* m_pageFooter;
};

} // namespace print
