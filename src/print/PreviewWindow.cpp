/*
 * Puts a PageView in a window with a toolbar for closing, printing, zooming and turning pages.
 * Page commands go one way, from an action or the number box to the view's setCurrentPage(); the
 * view's signals come back to updatePageControls(), which refreshes the box and the count with the
 * box's own signals blocked, so the circle ends there. Printing and set-up are only announced as
 * signals for others to act on. The window is meant to be reused: showDocument() reloads and shows
 * it, an ordinary close hides it, and unload() closes it for real.
 */
#include "print/PreviewWindow.h"

#include "common/Twips.h"
#include "print/PageView.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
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
    // The letter after the ampersand gives the key, so "Page &Width" answers to Alt+W.
    action->setShortcut(QKeySequence::mnemonic(label));
    action->setToolTip(QString(label).remove(QLatin1Char('&')));
    // An action group is exclusive by default, so checking one zoom action unchecks the one before
    // it.
    group->addAction(action);
    return action;
}

// A page arrow drawn in `colour`: the style's own media icons are dark whatever the window's
// colours, and would all but vanish on the night toolbar. The first and last page arrows end in a
// bar.
QPixmap arrowPixmap(PreviewWindow::Arrow arrow, const QColor& colour, qreal ratio)
{
    constexpr int size = 16;
    // The pixmap holds device pixels while the drawing below works in a 16 x 16 square: at a ratio
    // of 2 it is 32 x 32 pixels and the arrow stays sharp.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const bool backward = arrow == PreviewWindow::Arrow::First || arrow == PreviewWindow::Arrow::Previous;
    const bool toEnd = arrow == PreviewWindow::Arrow::First || arrow == PreviewWindow::Arrow::Last;
    // Drawn pointing forward; backward is its mirror image.
    if (backward) {
        // Translating first and then flipping sends x to 16 - x, so a tip at 12.5 lands at 3.5 and
        // the arrow stays inside the square.
        painter.translate(size, 0);
        painter.scale(-1, 1);
    }
    // The triangle moves back when a bar follows: its tip at 11 leaves half a unit before the bar,
    // which runs from 11.5 to 13.5.
    const qreal tip = toEnd ? 11 : 12.5;
    painter.drawPolygon(QPolygonF({QPointF(tip - 8, 3), QPointF(tip, 8), QPointF(tip - 8, 13)}));
    if (toEnd)
        painter.drawRect(QRectF(11.5, 3, 2, 10));
    return pixmap;
}

} // namespace

// Without a Qt parent this is a top-level window of its own, and it is not deleted along with
// mainWindow. The document is passed on to the view, which keeps a reference, so it must outlive
// this window.
PreviewWindow::PreviewWindow(const PrintDocument& document, QWidget* mainWindow)
    : QMainWindow(nullptr), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("frmPPView"));
    setWindowTitle(QStringLiteral("Olmar Vantoris Offline - Print Preview"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    resize(common::toPixels(6585), common::toPixels(7845));

    m_view = new PageView(document, this);
    setCentralWidget(m_view);
    // Both signals are needed: a rebuilt document can have a new number of pages while page 1
    // stays current.
    connect(m_view, &PageView::currentPageChanged, this, &PreviewWindow::updatePageControls);
    connect(m_view, &PageView::pageCountChanged, this, &PreviewWindow::updatePageControls);

    QToolBar* bar = addToolBar(QStringLiteral("Preview"));
    bar->setObjectName(QStringLiteral("tbPreview"));
    bar->setMovable(false);

    // A way out that needs no window manager: without one the maximised preview has no close box.
    QAction* closeAction = bar->addAction(QStringLiteral("Close"));
    closeAction->setObjectName(QStringLiteral("actClose"));
    // The first shortcut in the list is the main one, and the tooltip names it.
    closeAction->setShortcuts(
        {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close), QKeySequence(Qt::ALT | Qt::Key_F4)});
    closeAction->setToolTip(QStringLiteral("Close the preview (Esc)"));
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    bar->addSeparator();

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
    // The zoom actions use triggered, which setChecked() does not emit. Checking wholePage below
    // therefore only marks the button, matching the mode the view starts in.
    connect(wholePage, &QAction::triggered, this, [this] { m_view->setMode(PreviewMode::WholePage); });
    connect(pageWidth, &QAction::triggered, this, [this] { m_view->setMode(PreviewMode::PageWidth); });
    connect(twoPages, &QAction::triggered, this, [this] { m_view->setMode(PreviewMode::TwoPages); });
    connect(thumbnail, &QAction::triggered, this, [this] { m_view->setMode(PreviewMode::Thumbnail); });
    wholePage->setChecked(true);
    bar->addSeparator();

    QAction* first = bar->addAction(QStringLiteral("First Page"));
    first->setObjectName(QStringLiteral("actFirstPage"));
    first->setShortcut(Qt::CTRL | Qt::Key_Home);
    QAction* previous = bar->addAction(QStringLiteral("Previous Page"));
    previous->setObjectName(QStringLiteral("actPreviousPage"));
    // As a shortcut, Page Up turns a whole page even in PageWidth mode, instead of reaching the
    // view and scrolling it by one view height.
    previous->setShortcut(Qt::Key_PageUp);
    m_pageNumber = new QSpinBox(bar);
    m_pageNumber->setObjectName(QStringLiteral("spnPage"));
    m_pageNumber->setMinimum(1);
    // Without this, typing 12 would first jump to page 1; now the value is reported once the entry
    // is finished.
    m_pageNumber->setKeyboardTracking(false);
    m_pageNumber->setToolTip(QStringLiteral("Page"));
    bar->addWidget(m_pageNumber);
    m_pageCount = new QLabel(bar);
    m_pageCount->setObjectName(QStringLiteral("lblPageCount"));
    bar->addWidget(m_pageCount);
    QAction* next = bar->addAction(QStringLiteral("Next Page"));
    next->setObjectName(QStringLiteral("actNextPage"));
    next->setShortcut(Qt::Key_PageDown);
    QAction* last = bar->addAction(QStringLiteral("Last Page"));
    last->setObjectName(QStringLiteral("actLastPage"));
    last->setShortcut(Qt::CTRL | Qt::Key_End);

    // Has to be filled before updateArrowIcons(), which goes through this list to set the icons.
    m_arrows = {{first, Arrow::First}, {previous, Arrow::Previous}, {next, Arrow::Next}, {last, Arrow::Last}};
    updateArrowIcons();

    connect(first, &QAction::triggered, this, [this] { m_view->setCurrentPage(1); });
    // No check at the ends is needed, as setCurrentPage() clamps: from page 1 this asks for page 0
    // and stays on page 1.
    connect(previous, &QAction::triggered, this, [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    connect(next, &QAction::triggered, this, [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    connect(last, &QAction::triggered, this, [this] { m_view->setCurrentPage(m_view->pageCount()); });
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [this](int page) { m_view->setCurrentPage(page); });
    // The view loaded the document in its constructor, before its signals were connected, so the
    // controls are brought up to date here.
    updatePageControls();
}

void PreviewWindow::updateArrowIcons()
{
    const qreal ratio = devicePixelRatio();
    // The active group is named so that the icons do not depend on whether the window has the
    // focus when they are drawn.
    const QColor normal = palette().color(QPalette::Active, QPalette::ButtonText);
    const QColor disabled = palette().color(QPalette::Disabled, QPalette::ButtonText);
    for (const auto& [action, arrow] : std::as_const(m_arrows)) {
        QIcon icon;
        icon.addPixmap(arrowPixmap(arrow, normal, ratio), QIcon::Normal);
        // The greyed arrow is drawn from the palette too, rather than left for the style to derive
        // from the normal one.
        icon.addPixmap(arrowPixmap(arrow, disabled, ratio), QIcon::Disabled);
        action->setIcon(icon);
    }
}

void PreviewWindow::changeEvent(QEvent* event)
{
    // Night colours (or any other scheme) repaint the arrows in the new text colour.
    if (event->type() == QEvent::PaletteChange)
        updateArrowIcons();
    QMainWindow::changeEvent(event);
}

void PreviewWindow::showDocument()
{
    // Reads the pages afresh, so the document has to be built before this is called; the preview
    // then opens on page 1.
    m_view->reload();
    updatePageControls();
    // Where no window manager maximises it, the window still fills the screen.
    if (screen())
        setGeometry(screen()->availableGeometry());
    showMaximized();
    raise();
    activateWindow();
    // Gives the arrow, Home and End keys to the pages rather than to the page number box.
    m_view->setFocus();
}

void PreviewWindow::updatePageControls()
{
    // An empty document is shown as page 1 of 1, since the box does not go below 1.
    const int pages = qMax(1, m_view->pageCount());
    // Lowering the maximum can change the box's value; unblocked, that would call setCurrentPage()
    // in the middle of an update.
    const QSignalBlocker blocker(m_pageNumber);
    // The maximum goes first, because setValue() clamps to it: going from 3 pages to 50, page 40
    // would otherwise end up as 3.
    m_pageNumber->setMaximum(pages);
    m_pageNumber->setValue(qBound(1, m_view->currentPage(), pages));
    m_pageCount->setText(QStringLiteral(" of %1 ").arg(pages));
}

void PreviewWindow::unload()
{
    // Set before close(), which delivers the close event before it returns; closeEvent() would
    // otherwise just hide the window.
    m_unloading = true;
    close();
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    // The close box and the system menu only hide the preview; the program unloads it through
    // unload() (the update, the shut-down), and nothing holds it once the main window is gone.
    if (!m_unloading && m_mainWindow) {
        // Refusing the event makes close() fail, so the window and its view stay alive for the
        // next showDocument().
        event->ignore();
        hide();
        if (m_mainWindow) {
            // The preview fills the screen, so the main window is shown and brought to the front
            // for the user to carry on there.
            m_mainWindow->show();
            m_mainWindow->raise();
            m_mainWindow->activateWindow();
        }
        return;
    }
    // Reached when unloading or without a main window; the base class then lets the window close.
    QMainWindow::closeEvent(event);
}

} // namespace print
