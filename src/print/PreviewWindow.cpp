#include "print/PreviewWindow.h"

#include "print/PageView.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>

namespace print {

namespace {

// A tool button shows its text without the access key mark; the key still works as Alt+key.
QAction* addZoomAction(QToolBar* bar, QActionGroup* group, const QString& label, const QString& name)
{
    QAction* action = bar->addAction(label);
    action->setObjectName(name);
    action->setCheckable(true);
    action->setShortcut(QKeySequence::mnemonic(label));
    action->setToolTip(QString(label).remove(QLatin1Char('&')));
    group->addAction(action);
    return action;
}

} // namespace

PreviewWindow::PreviewWindow(const PrintDocument& document, QWidget* mainWindow)
    : QMainWindow(nullptr), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("frmPPView"));
    setWindowTitle(QStringLiteral("Olmar Vantoris Offline - Print Preview"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    resize(6585 / 15, 7845 / 15);

    m_view = new PageView(document, this);
    setCentralWidget(m_view);
    connect(m_view, &PageView::currentPageChanged, this, &PreviewWindow::updatePageControls);
    connect(m_view, &PageView::pageCountChanged, this, &PreviewWindow::updatePageControls);

    QToolBar* bar = addToolBar(QStringLiteral("Preview"));
    bar->setObjectName(QStringLiteral("tbPreview"));
    bar->setMovable(false);

    QAction* print = bar->addAction(QStringLiteral("&Print..."));
    print->setObjectName(QStringLiteral("actPrint"));
    print->setShortcut(QKeySequence::Print);
    connect(print, &QAction::triggered, this, &PreviewWindow::printRequested);
    QAction* setup = bar->addAction(QStringLiteral("Print Set&up..."));
    setup->setObjectName(QStringLiteral("actSetup"));
    connect(setup, &QAction::triggered, this, &PreviewWindow::setupRequested);
    bar->addSeparator();

    auto* zoom = new QActionGroup(this);
    QAction* wholePage = addZoomAction(bar, zoom, QStringLiteral("Whole &Page"), QStringLiteral("actWholePage"));
    QAction* pageWidth = addZoomAction(bar, zoom, QStringLiteral("Page &Width"), QStringLiteral("actPageWidth"));
    QAction* twoPages = addZoomAction(bar, zoom, QStringLiteral("&Two Pages"), QStringLiteral("actTwoPages"));
    QAction* thumbnail = addZoomAction(bar, zoom, QStringLiteral("Thumb&nail"), QStringLiteral("actThumbnail"));
    connect(wholePage, &QAction::triggered, this, [this] { m_view->setMode(PreviewMode::WholePage); });
    connect(pageWidth, &QAction::triggered, this, [this] { m_view->setMode(PreviewMode::PageWidth); });
    connect(twoPages, &QAction::triggered, this, [this] { m_view->setMode(PreviewMode::TwoPages); });
    connect(thumbnail, &QAction::triggered, this, [this] { m_view->setMode(PreviewMode::Thumbnail); });
    wholePage->setChecked(true);
    bar->addSeparator();

    QAction* first = bar->addAction(style()->standardIcon(QStyle::SP_MediaSkipBackward), QStringLiteral("First Page"));
    first->setObjectName(QStringLiteral("actFirstPage"));
    first->setShortcut(Qt::CTRL | Qt::Key_Home);
    QAction* previous = bar->addAction(style()->standardIcon(QStyle::SP_MediaSeekBackward), QStringLiteral("Previous Page"));
    previous->setObjectName(QStringLiteral("actPreviousPage"));
    previous->setShortcut(Qt::Key_PageUp);
    m_pageNumber = new QSpinBox(bar);
    m_pageNumber->setObjectName(QStringLiteral("spnPage"));
    m_pageNumber->setMinimum(1);
    m_pageNumber->setKeyboardTracking(false);
    m_pageNumber->setToolTip(QStringLiteral("Page"));
    bar->addWidget(m_pageNumber);
    m_pageCount = new QLabel(bar);
    m_pageCount->setObjectName(QStringLiteral("lblPageCount"));
    bar->addWidget(m_pageCount);
    QAction* next = bar->addAction(style()->standardIcon(QStyle::SP_MediaSeekForward), QStringLiteral("Next Page"));
    next->setObjectName(QStringLiteral("actNextPage"));
    next->setShortcut(Qt::Key_PageDown);
    QAction* last = bar->addAction(style()->standardIcon(QStyle::SP_MediaSkipForward), QStringLiteral("Last Page"));
    last->setObjectName(QStringLiteral("actLastPage"));
    last->setShortcut(Qt::CTRL | Qt::Key_End);

    connect(first, &QAction::triggered, this, [this] { m_view->setCurrentPage(1); });
    connect(previous, &QAction::triggered, this, [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    connect(next, &QAction::triggered, this, [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    connect(last, &QAction::triggered, this, [this] { m_view->setCurrentPage(m_view->pageCount()); });
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [this](int page) { m_view->setCurrentPage(page); });
    updatePageControls();
}

void PreviewWindow::showDocument()
{
    m_view->reload();
    updatePageControls();
    // Where no window manager maximises it, the window still fills the screen.
    if (screen())
        setGeometry(screen()->availableGeometry());
    showMaximized();
    raise();
    activateWindow();
    m_view->setFocus();
}

void PreviewWindow::updatePageControls()
{
    const int pages = qMax(1, m_view->pageCount());
    const QSignalBlocker blocker(m_pageNumber);
    m_pageNumber->setMaximum(pages);
    m_pageNumber->setValue(qBound(1, m_view->currentPage(), pages));
    m_pageCount->setText(QStringLiteral(" of %1 ").arg(pages));
}

void PreviewWindow::unload()
{
    m_unloading = true;
    close();
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    // The close box and the system menu only hide the preview; the program unloads it through
    // unload() (the update, the shut-down), and nothing holds it once the main window is gone.
    if (!m_unloading && m_mainWindow) {
        event->ignore();
        hide();
        if (m_mainWindow) {
            m_mainWindow->show();
            m_mainWindow->raise();
            m_mainWindow->activateWindow();
        }
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace print
