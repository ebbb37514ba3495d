#pragma once

#include "common/ProgressReporter.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace print {

// The progress window of a print run (frmPrn): a fixed title line, the progress text the printout
// writes, and Cancel (also Esc), which sets printCancelled and closes the window at once.
class ProgressWindow : public QDialog, public common::ProgressReporter
{
    Q_OBJECT

public:
    explicit ProgressWindow(QWidget* owner = nullptr);

    void setText(const QString& text);
    // Shows the text and lets the user interface run; true once Cancel was pressed.
    bool reportProgress(const QString& text) override;
    bool pollProgress() override;

    void reject() override;

private:
    QLabel* m_title;
    QLabel* m_info;
    QPushButton* m_cancel;
};

} // namespace print
