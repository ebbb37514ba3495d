#pragma once

#include "common/ProgressReporter.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace update {

// The progress window of the update, frmSplash: the status text and a Stop button. The user
// cannot close it; the update closes it when it ends.
class SplashWindow : public QWidget, public common::ProgressReporter
{
    Q_OBJECT

public:
    explicit SplashWindow(QWidget* parent = nullptr);

    // Shows `text`, lets the user interface run (a click on Stop lands here) and, when Stop was
    // pressed, asks "Are you sure?". True when the user confirmed the stop.
    bool reportProgress(const QString& text) override;

    bool stopPressed() const { return m_stopPressed; }
    // Closes the window for good (the user's attempts to close it are ignored).
    void finish();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_status;
    QPushButton* m_stop;
    bool m_stopPressed = false;
    bool m_closing = false;
};

} // namespace update
