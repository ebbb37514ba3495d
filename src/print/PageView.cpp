/*
 * Shows a document's pages in a scroll area and tracks which page is current. Each paint, click or
 * scroll asks a fresh PageArrangement for the geometry, so nothing about positions is cached and a
 * resize cannot leave stale rectangles. Control runs two ways: scrollTo() moves the scroll bar to
 * suit the current page, while scrolled() picks the current page to suit the scroll bar, and
 * m_scrolling keeps the first from setting off the second. The document is held by reference and
 * must outlive the view, and reload() has to follow each rebuild of it.
 */
#include "print/PageView.h"

#include "card/HazardBandView.h"
#include "print/PrintDocument.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <climits>

namespace print {

PageView::PageView(const PrintDocument& document, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(document)
{
    setObjectName(QStringLiteral("vp"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // A scroll bar that comes and goes would change the width the pages are fitted to.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt then does not erase the viewport first, so paintEvent() has to cover the whole exposed
    // area itself, which its opening fill does.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PageView::scrolled);
    reload();
}

void PageView::setMode(PreviewMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // The old position counts other units: start from the current page.
    scrollTo(INT_MAX);
}

void PageView::reload()
{
    const QPageLayout layout = m_document.pageLayout();
    m_paper = layout.fullRect(QPageLayout::Point);
    m_printable = layout.paintRect(QPageLayout::Point);
    // An unfinished document counts as empty, which leaves the current index at -1 and the
    // reported page at 0.
    const int count = m_document.isComplete() ? m_document.pageCount() : 0;
    const bool countChanged = count != m_pageCount;
    m_pageCount = count;
    m_current = count > 0 ? 0 : -1;
    scrollTo(0);
    if (countChanged)
        emit pageCountChanged(m_pageCount);
    // Sent even if the number is the same as before, since it now refers to a page of the rebuilt
    // document.
    emit currentPageChanged(currentPage());
}

void PageView::setCurrentPage(int page)
{
    if (m_pageCount == 0)
        return;
    const int old = m_current;
    // Turns the user's count into an index and clamps it: with 10 pages, 0 gives index 0 and 99
    // gives index 9.
    m_current = qBound(0, page - 1, m_pageCount - 1);
    scrollTo(verticalScrollBar()->value());
    if (m_current != old)
        emit currentPageChanged(currentPage());
}

PageArrangement PageView::arrangement() const
{
    return PageArrangement(m_mode, m_paper.size(), m_pageCount, viewport()->size());
}

int PageView::scrollPosition() const
{
    return verticalScrollBar()->value();
}

void PageView::scrollTo(int from)
{
    const PageArrangement pages = arrangement();
    QScrollBar* bar = verticalScrollBar();
    // Setting the range can itself change the bar's value and emit valueChanged; without the flag,
    // scrolled() would take that for the user's scrolling and replace the current page.
    m_scrolling = true;
    bar->setRange(0, pages.scrollMaximum());
    bar->setSingleStep(pages.singleStep());
    bar->setPageStep(pages.pageStep());
    bar->setValue(m_current >= 0 ? pages.scrollToShow(m_current, from) : 0);
    m_scrolling = false;
    viewport()->update();
}

void PageView::scrolled(int position)
{
    if (m_scrolling)
        return;
    // Only the current page changes here; the bar already stands where the user moved it.
    setCurrent(arrangement().followScroll(m_current, position));
}

void PageView::setCurrent(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    // The current page is marked where several show.
    viewport()->update();
    emit currentPageChanged(currentPage());
}

void PageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    // A document being built anew has no pages to show yet.
    if (!m_document.isComplete() || m_pageCount == 0)
        return;
    const PageArrangement pages = arrangement();
    const int scroll = scrollPosition();
    const QColor edge = palette().color(QPalette::Shadow);
    for (int page : pages.visiblePages(scroll)) {
        const QRect sheet = pages.pageRect(page, scroll);
        // The 4 pixels take in the highlight frame and the shadow, which reach beyond the sheet
        // and must be redrawn with it.
        if (!sheet.adjusted(-4, -4, 4, 4).intersects(event->rect()))
            continue;
        painter.setRenderHint(QPainter::Antialiasing, false);
        // Where several pages show, the current one is marked.
        if (pages.columns() > 1 && page == m_current)
            painter.fillRect(sheet.adjusted(-4, -4, 4, 4), palette().color(QPalette::Highlight));
        else
            painter.fillRect(sheet.translated(3, 3), edge);
        // Paper stays white, whatever the windows' colours.
        painter.fillRect(sheet, Qt::white);
        painter.setPen(edge);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline is drawn one pixel past the rectangle's right and bottom, so it is
        // shrunk to stay on the sheet.
        painter.drawRect(sheet.adjusted(0, 0, -1, -1));

        painter.save();
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.setClipRect(sheet);
        // The printable area is scaled to the sheet on screen, so the page keeps its margins in
        // each mode.
        m_document.drawPage(painter, page, printableArea(QRectF(sheet), m_paper, m_printable));
        painter.restore();
    }
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The sheet size depends on the view's size, so the range is worked out again and the current
    // page brought back into view.
    scrollTo(verticalScrollBar()->value());
}

void PageView::wheelEvent(QWheelEvent* event)
{
    if (m_mode == PreviewMode::PageWidth) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Where the view moves by rows, a notch moves one row: one page, one spread, one row of
    // thumbnails.
    const int steps = card::wheelZoomSteps(m_wheel, event->angleDelta().y());
    // Subtracted, so positive steps lead towards the first page; the bar keeps the result in range
    // and scrolled() then updates the current page.
    if (steps != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - steps);
    event->accept();
}

void PageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const int page = arrangement().pageAt(event->position(), scrollPosition());
    // Uses setCurrent() rather than setCurrentPage(), so a click selects a page without scrolling.
    // A click on the background keeps the current page.
    if (page >= 0)
        setCurrent(page);
    event->accept();
}

void PageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QAbstractScrollArea::mouseReleaseEvent(event);
}

void PageView::keyPressEvent(QKeyEvent* event)
{
    int move = 0;
    switch (event->key()) {
    case Qt::Key_Home:
        setCurrentPage(1);
        return;
    case Qt::Key_End:
        setCurrentPage(m_pageCount);
        return;
    case Qt::Key_Left:
        move = -1;
        break;
    case Qt::Key_Right:
        move = 1;
        break;
    case Qt::Key_Up:
        // One row up is a full row of pages back: among thumbnails, index 6 goes to 2.
        move = -arrangement().columns();
        break;
    case Qt::Key_Down:
        move = arrangement().columns();
        break;
    default:
        break;
    }
    // Among thumbnails the arrow keys move from page to page.
    if (m_mode == PreviewMode::Thumbnail && move != 0 && m_current >= 0) {
        const int target = m_current + move;
        // A move past either end is dropped rather than clamped: Up from index 1 would give -3, so
        // the page stays.
        if (target >= 0 && target < m_pageCount)
            setCurrentPage(target + 1);
        event->accept();
        return;
    }
    // In the other modes the arrow keys land here and scroll by the bar's single step.
    QAbstractScrollArea::keyPressEvent(event);
}

} // namespace print
