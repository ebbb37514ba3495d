/*
 * Shows a small window with a status line and a Stop button while long work runs. The work calls
 * reportProgress() repeatedly, which updates the text, lets pending events through and returns
 * whether to stop. Until finish() is called, the window refuses to close.
 */
#include "update/SplashWindow.h"

#include "common/Dialogs.h"
#include "common/Twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace update {

using common::toPixels;

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Importing Data"));
    // Closing this window while the main window is hidden must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(toPixels(5325), toPixels(1050));

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setGeometry(toPixels({90, 90, 5115, 345}));

    m_stop = new QPushButton(QStringLiteral("Stop "), this);
    m_stop->setObjectName(QStringLiteral("cmdStop"));
    m_stop->setGeometry(toPixels({4200, 570, 975, 375}));
    m_stop->setAutoDefault(false);
    // A click only sets the flag; the work goes on until reportProgress() next looks at it.
    connect(m_stop, &QPushButton::clicked, this, [this] { m_stopPressed = true; });

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool SplashWindow::reportProgress(const QString& text)
{
    m_status->setText(text);
    // Draws the new text at once, as the busy caller may not return to the event loop.
    repaint();
    QCoreApplication::processEvents();
    // Answering no clears the press, so the work continues and a later click asks again.
    if (m_stopPressed && !common::appPrompter().askYesNo(QStringLiteral("Are you sure?")))
        m_stopPressed = false;
    return m_stopPressed;
}

void SplashWindow::finish()
{
    // Must be set before close(), because closeEvent() otherwise ignores the request.
    m_closing = true;
    close();
}

void SplashWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc presses Stop wherever the focus is.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        m_stop->click();
    else
        QWidget::keyPressEvent(event);
}

void SplashWindow::closeEvent(QCloseEvent* event)
{
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

} // namespace update
