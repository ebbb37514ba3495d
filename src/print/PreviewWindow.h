#pragma once

#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QSpinBox;

namespace print {

class PageView;
class PrintDocument;

// The print preview (frmPPView): the document of the last completed print run, page by page, with
// zoom choices, page navigation, Print and printer set-up. Closing it by hand only hides it and
// brings the main window forward; the program itself closes it for good.
class PreviewWindow : public QMainWindow
{
    Q_OBJECT

public:
    PreviewWindow(const PrintDocument& document, QWidget* mainWindow);

    // Shows the document as it now is, maximised, at its first page.
    void showDocument();
    PageView* pageView() const { return m_view; }
    // Closes the window for good.
    void unload();

signals:
    void printRequested();
    void setupRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updatePageControls();

    QPointer<QWidget> m_mainWindow;
    PageView* m_view;
    QSpinBox* m_pageNumber;
    QLabel* m_pageCount;
    bool m_unloading = false;
};

} // namespace print
