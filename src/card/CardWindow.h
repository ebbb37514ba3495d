#pragma once

#include <QWidget>

#include <functional>

class QPushButton;
class QTextDocument;
class QTextEdit;
class WindowPlace;

namespace card {

// frmCard: one card in a window of its own beside the main window. There is one card window;
// showing another card replaces its content. It is loaded on first use (its remembered place and
// size restored), deleted when closed (its place and size saved unless minimised or maximised).
class CardWindow : public QWidget
{
    Q_OBJECT

public:
    ~CardWindow() override;

    // Puts a copy of `document` into the card window, loading the window first when it is not
    // loaded, then shows and raises it. An open window keeps its place.
    static CardWindow* showCard(const QTextDocument& document);
    // The loaded window, or nullptr.
    static CardWindow* instance();
    // True when the window is loaded and visible (a language change then recomposes its card).
    static bool isOpenAndVisible();
    // Replaces the content when the window is open and visible; false when it is not.
    static bool replaceIfVisible(const QTextDocument& document);
    // Closes the window if it is loaded (saving its place), as at the end of the program.
    static void closeCardWindow();

    // Called with the window when its Print button is pressed (besides printRequested()), so a
    // handler set once serves every card window loaded later.
    using PrintHandler = std::function<void(CardWindow& window)>;
    static void setPrintHandler(PrintHandler handler);

    // Replaces the shown card by a copy of `document`.
    void setCardDocument(const QTextDocument& document);
    // The window's own copy of the card: what Print prints.
    const QTextDocument* cardDocument() const;

    // The context menu's commands: the card (or the selected part) to the clipboard; the card to a
    // PDF, RTF or HTML file chosen in a save dialog.
    void copyCard();
    bool saveCardAs();

signals:
    void printRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    explicit CardWindow(QWidget* parent = nullptr);
    void restorePlace();
    void layoutControls();
    void showContextMenu(const QPoint& pos);

    QTextEdit* m_text = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_close = nullptr;
    WindowPlace* m_place;
};

} // namespace card
