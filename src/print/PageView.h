#pragma once

#include "print/PageArrangement.h"

#include <QAbstractScrollArea>
#include <QRectF>

namespace print {

class PrintDocument;

// The pages of a print document as sheets of paper on a grey desk, drawn as they come into view,
// so that a run of thousands of pages shows at once. Pages are counted from 1 here, as the user
// counts them.
class PageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit PageView(const PrintDocument& document, QWidget* parent = nullptr);

    PreviewMode mode() const { return m_mode; }
    // Keeps the current page in view.
    void setMode(PreviewMode mode);

    // Reads the document's pages and page set-up again after it was built anew; page 1 becomes
    // current.
    void reload();

    int pageCount() const { return m_pageCount; }
    // 0 when there are no pages.
    int currentPage() const { return m_current + 1; }
    // Brings `page` into view and makes it current (clamped to the pages there are).
    void setCurrentPage(int page);

    // Where the pages lie in the view as it now is.
    PageArrangement arrangement() const;
    int scrollPosition() const;

signals:
    void currentPageChanged(int page);
    void pageCountChanged(int count);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Sets the scroll range for the view as it now is and scrolls the current page into view from
    // `from`.
    void scrollTo(int from);
    void scrolled(int position);
    void setCurrent(int index);

    const PrintDocument& m_document;
    PreviewMode m_mode = PreviewMode::WholePage;
    QRectF m_paper;            // the sheet and its printable area, in points
    QRectF m_printable;
    int m_pageCount = 0;
    int m_current = -1;        // from 0; -1 without pages
    bool m_scrolling = false;  // the view scrolls to a page it is told to show
    int m_wheel = 0;           // wheel turns not yet a whole notch
};

} // namespace print
