#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// Where the pages of a document lie in the preview, for each way of viewing them, apart from any
// widget so that it can be checked as numbers. Pages are counted from 0 here.
namespace print {

enum class PreviewMode {
    WholePage, // one page fitted in the view, page by page
    PageWidth, // one page as wide as the view, scrolled through continuously
    TwoPages,  // pages 1 and 2 side by side, then 3 and 4, each spread fitted in the view
    Thumbnail, // at most 4 columns by 3 rows in view, scrolled row by row
};

// The pages of one document shown in a view of a given size. In the modes that move row by row
// (all but PageWidth) the scroll position counts rows; in PageWidth it counts pixels. Rectangles
// are in view coordinates, whole pixels, for a scroll position.
class PageArrangement
{
public:
    // `paper` is the size of a sheet in any unit (only its shape matters).
    PageArrangement(PreviewMode mode, const QSizeF& paper, int pageCount, const QSize& viewport);

    PreviewMode mode() const { return m_mode; }
    int pageCount() const { return m_pageCount; }
    // Pages side by side in a row.
    int columns() const { return m_columns; }
    // A sheet as shown, in pixels.
    QSize pageSize() const { return m_pageSize; }

    // The scroll range (from 0) and the steps of an arrow key and of a view's height.
    int scrollMaximum() const { return m_scrollMaximum; }
    int singleStep() const;
    int pageStep() const;
    int clampScroll(int scroll) const;

    // Where sheet `page` lies when the view is scrolled to `scroll`.
    QRect pageRect(int page, int scroll) const;
    // The pages that show, wholly or in part, in ascending order.
    QList<int> visiblePages(int scroll) const;
    // The page under `point`; -1 on the background.
    int pageAt(const QPointF& point, int scroll) const;

    // The page the view is at: the first in view where the view moves by rows; in PageWidth the
    // one across the middle of the view, and the last once the view is scrolled to its end.
    int pageAtScroll(int scroll) const;
    // The current page after scrolling: one chosen among pages still in view stays current where
    // the view moves by rows; otherwise the page the view is at.
    int followScroll(int current, int scroll) const;
    // The scroll position that brings `page` into view from `scroll`: its row scrolled just into
    // view where the view moves by rows (no move when it shows already); its top at the view's top
    // in PageWidth.
    int scrollToShow(int page, int scroll) const;

    // Room around and between the sheets, in pixels.
    static constexpr int gap = 12;

private:
    bool byRows() const { return m_mode != PreviewMode::PageWidth; }
    int rowOf(int page) const { return page / m_columns; }
    int rowCount() const;

    PreviewMode m_mode;
    int m_pageCount;
    QSize m_viewport;
    int m_columns = 1;
    int m_rowsInView = 1;    // where the view moves by rows
    QSize m_pageSize;
    int m_left = 0;          // of the first column
    int m_scrollMaximum = 0;
};

// The printable area of a sheet drawn at `sheet`, for a page set-up whose paper is `paper` and
// whose printable area is `printable` (both in one unit, as a page layout gives them).
QRectF printableArea(const QRectF& sheet, const QRectF& paper, const QRectF& printable);

} // namespace print
