/*
 * Shows the page being printed and tells the printing loop whether to stop. The loop calls
 * reportProgress() or pollProgress(), which run pending events; a press of Cancel is handled
 * there, reaches reject() and is remembered in m_cancelled for the value returned.
 */
#include "print/PrintStatusWindow.h"

#include "print/PageSetup.h"
#include "print/PrintState.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace print {

PrintStatusWindow::PrintStatusWindow(const QString& printer, const QString& port, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dlgPrinting"));
    setWindowTitle(QStringLiteral("Printing..."));
    // Modeless, because the caller goes on printing while the window is shown.
    setModal(false);

    m_device = new QLabel(printingDeviceLine(printer, port), this);
    m_device->setObjectName(QStringLiteral("lblDevice"));
    m_device->setAlignment(Qt::AlignCenter);
    m_page = new QLabel(this);
    m_page->setObjectName(QStringLiteral("lblPage"));
    m_page->setAlignment(Qt::AlignCenter);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    // Without this, Enter would press Cancel.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &PrintStatusWindow::reject);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_cancel);
    buttonRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(m_device);
    layout->addWidget(m_page);
    layout->addLayout(buttonRow);
    // Wide enough for a long page line, so that the window does not jump as the numbers grow.
    setMinimumWidth(qMax(285, fontMetrics().horizontalAdvance(printingPageLine(99999, 99999)) + 64));
    // The window follows its layout's size, so the minimum width set above is what holds it
    // steady.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool PrintStatusWindow::reportProgress(const QString& pageLine)
{
    m_page->setText(pageLine);
    // repaint() draws the new line at once instead of waiting for a paint event.
    if (isVisible())
        m_page->repaint();
    return pollProgress();
}

bool PrintStatusWindow::pollProgress()
{
    // One turn of the event loop per page: the window repaints and Cancel can be pressed.
    QCoreApplication::processEvents();
    // printCancelled() also ends the run when the stop came from outside this window.
    return m_cancelled || printCancelled();
}

// Esc and the close box arrive here too. The mark is never cleared, so each run needs a new
// window; hide() does not pass through here and so does not count as a cancel.
void PrintStatusWindow::reject()
{
    m_cancelled = true;
    QDialog::reject();
}

} // namespace print
