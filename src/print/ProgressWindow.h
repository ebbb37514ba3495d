#pragma once

#include "print/PrintState.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace print {

// The progress window of a print run (frmPrn): a fixed title line, the progress text the printout
// writes, and Cancel (also Esc), which sets printCancelled and closes the window at once.
class ProgressWindow : public QDialog, public PrintProgress
{
    Q_OBJECT

public:
    explicit ProgressWindow(QWidget* owner = nullptr);

    void setText(const QString& text) override;
    void yield() override;

    void reject() override;

private:
    QLabel* m_title;
    QLabel* m_info;
    QPushButton* m_cancel;
};

} // namespace print
