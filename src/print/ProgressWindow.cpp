/*
 * Builds the small non-modal window shown during a print run and turns its Cancel into a flag the
 * run can read. The run passes in progress text; each poll handles waiting events, so a click
 * reaches reject(), which sets the shared print state that the poll then returns. Nothing here
 * interrupts the run: it has to keep polling and stop itself.
 */
#include "print/ProgressWindow.h"

#include "common/Twips.h"
#include "print/PrintState.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace print {

using common::toPixels;

namespace {

QFont boldArial()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

} // namespace

ProgressWindow::ProgressWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmPrn"));
    setWindowTitle(QStringLiteral("Vantoris"));
    setModal(false);
    // The client area holds the Cancel button with a margin below it.
    setFixedSize(toPixels(4275), toPixels(1200 + 375) + 12);

    m_title = new QLabel(QStringLiteral("Preparing..."), this);
    m_title->setObjectName(QStringLiteral("Label1"));
    m_title->setFont(boldArial());
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setGeometry(toPixels(180), toPixels(300), toPixels(3915), toPixels(315));

    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("lblInfo"));
    m_info->setFont(boldArial());
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setGeometry(toPixels(180), toPixels(720), toPixels(3915), toPixels(315));

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    QFont buttonFont(QStringLiteral("Arial"));
    buttonFont.setPointSizeF(8.25);
    m_cancel->setFont(buttonFont);
    m_cancel->setGeometry(toPixels(1530), toPixels(1200), toPixels(1215), toPixels(375));
    // Otherwise Enter in the dialog would press Cancel and stop the run.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::reject);
}

void ProgressWindow::setText(const QString& text)
{
    m_info->setText(text);
    // The repaint draws the new text at once, without waiting for the event loop; a hidden window
    // needs none.
    if (isVisible())
        m_info->repaint();
}

bool ProgressWindow::reportProgress(const QString& text)
{
    setText(text);
    return pollProgress();
}

bool ProgressWindow::pollProgress()
{
    // Events come first, so that a click already waiting counts in the answer returned here.
    QCoreApplication::processEvents();
    return printCancelled();
}

void ProgressWindow::reject()
{
    // Cancel, Esc and the close box: the run stops at its next checkpoint; the window goes at once.
    setPrintCancelled(true);
    QDialog::reject();
}

} // namespace print
