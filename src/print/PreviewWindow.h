#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <utility>

class QAction;
class QLabel;
class QSpinBox;

namespace print {

class PageView;
class PrintDocument;

// The print preview (frmPPView): the document of the last completed print run, page by page, with
// zoom choices, page navigation, Print and printer set-up. Closing it by hand (its close box, Close
// on the tool bar, Esc) only hides it and brings the main window forward; the program itself closes
// it for good.
class PreviewWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The page arrows of the tool bar.
    enum class Arrow { First, Previous, Next, Last };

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
    void changeEvent(QEvent* event) override;

private:
    void updatePageControls();
    // The page arrows in the window's current text colour.
    void updateArrowIcons();

    QPointer<QWidget> m_mainWindow;
    PageView* m_view;
    QList<std::pair<QAction*, Arrow>> m_arrows;
    QSpinBox* m_pageNumber;
    QLabel* m_pageCount;
    bool m_unloading = false;
};

} // namespace print
