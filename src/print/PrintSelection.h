#pragma once

#include "print/PrintChoice.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QRadioButton;

namespace print {

// The print selection (frmPrintSel): what to print (the option optSelect_N for choice N), the
// order (0 by UN number, 1 by name) and Print, Preview or Setup. The dialog only gathers the
// choice: Print and Preview close it and then hand the choice to `startRun`; Setup calls `setup`
// and leaves it open.
class PrintSelection : public QDialog
{
    Q_OBJECT

public:
    // `selectionExists`: the main window shows results of a search that found rows.
    explicit PrintSelection(bool selectionExists, QWidget* parent = nullptr);

    std::function<void(PrintChoice choice, int order, bool preview)> startRun;
    std::function<void()> setup;

    // The choice of the first selected option (the substance list when none is).
    PrintChoice choice() const;
    int order() const;

private:
    void startPrint(bool preview);
    void selectClicked(int index);

    QGroupBox* m_frame1;
    QGroupBox* m_frame2;
    QRadioButton* m_select[5];
    QRadioButton* m_order[2];
};

} // namespace print
