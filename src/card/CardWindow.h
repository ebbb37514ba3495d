#pragma once

#include "card/HazardPainter.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QTextDocument;
namespace common {
class WindowPlace;
}

namespace card {

class CardTextBox;
class HazardBandView;

// frmCard: one card in a window of its own beside the main window. There is one card window;
// showing another card replaces its content. It is loaded on first use (its remembered place and
// size restored), deleted when closed (its place and size saved unless minimised or maximised).
// Above the card text, inside the card box, the substance's hazard band; the card and the band
// zoom together.
class CardWindow : public QWidget
{
    Q_OBJECT

public:
    ~CardWindow() override;

    // Puts a copy of `document` into the card window, loading the window first when it is not
    // loaded, then shows and raises it. An open window keeps its place. `band` is the substance's
    // hazard band above the card; none for a card of a card code alone.
    static CardWindow* showCard(const QTextDocument& document, const std::optional<HazardBand>& band = std::nullopt);
    // The loaded window, or nullptr.
    static CardWindow* instance();
    // True when the window is loaded and visible (a language change then recomposes its card).
    static bool isOpenAndVisible();
    // Replaces the content when the window is open and visible; false when it is not.
    static bool replaceIfVisible(const QTextDocument& document, const std::optional<HazardBand>& band = std::nullopt);
    // Shows notAvailableText() instead of the card when the window is open and visible.
    static bool showNotAvailableIfVisible();
    static QString notAvailableText();
    // Closes the window if it is loaded (saving its place), as at the end of the program.
    static void closeCardWindow();

    // Called with the window when its Print button is pressed (besides printRequested()), so a
    // handler set once serves every card window loaded later.
    using PrintHandler = std::function<void(CardWindow& window)>;
    static void setPrintHandler(PrintHandler handler);

    // Replaces the shown card by a copy of `document`, with its band (none: the band is hidden).
    void setCardDocument(const QTextDocument& document, const std::optional<HazardBand>& band = std::nullopt);
    // Empties the card and says that it is not available in the selected language; Print, Copy and
    // Save are then off.
    void showNotAvailable();
    bool isCardAvailable() const { return m_available; }
    // The window's own copy of the card: what Print prints, Copy copies and Save saves.
    const QTextDocument* cardDocument() const;

    // The context menu's commands (Copy also Ctrl+C): the card (or the selected part) to the
    // clipboard; the card to a PDF, RTF or HTML file chosen in a save dialog.
    void copyCard();
    bool saveCardAs();

    // Zoom of the card and its band, in percent (50 to 300), kept in the settings as "CardZoom".
    int zoomPercent() const { return m_zoom; }
    void setZoomPercent(int percent);
    void zoomIn();
    void zoomOut();
    void resetZoom();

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
    void showDisplayCopy();
    void placeBand();

    QTextDocument* m_card;
    CardTextBox* m_text = nullptr;
    HazardBandView* m_band = nullptr;
    bool m_available = true;
    int m_zoom = 100;
    QPushButton* m_print = nullptr;
    QPushButton* m_close = nullptr;
    common::WindowPlace* m_place;
};

} // namespace card
