#pragma once

#include "common/ProgressReporter.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace print {

// The status window shown while a document goes to the printer: caption "Printing...", the device
// line, the page being printed, and Cancel (also Esc and the close box), after which printing ends
// once the current page is done.
class PrintStatusWindow : public QDialog, public common::ProgressReporter
{
    Q_OBJECT

public:
    PrintStatusWindow(const QString& printer, const QString& port, QWidget* owner = nullptr);

    // Shows the page line and lets the user interface run; true once Cancel was pressed or the run
    // was told to stop (printCancelled(): the main window is closing).
    bool reportProgress(const QString& pageLine) override;
    bool pollProgress() override;
    bool cancelled() const { return m_cancelled; }

    void reject() override;

private:
    QLabel* m_device;
    QLabel* m_page;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};

} // namespace print
