/*
 * Shows one card in a window of its own, where it can be copied, saved, printed and zoomed. Two
 * documents are kept: m_card, a clone of the composed card that copying and saving read, and a
 * display copy that showDisplayCopy makes from it for the screen. A change of card, of
 * availability or of zoom goes through showDisplayCopy, which rebuilds the display copy and then
 * places the band. The static functions act on the one window behind theWindow, and the text box
 * passes copying and zooming back to the window through function objects set in the constructor.
 */
#include "card/CardWindow.h"

#include "card/CardDisplay.h"
#include "card/CardExport.h"
#include "card/CardFormat.h"
#include "card/CardWindowGeometry.h"
#include "card/HazardBandView.h"
#include "common/Dialogs.h"
#include "common/Settings.h"
#include "common/Twips.h"
#include "common/WindowPlace.h"
#include "common/WindowRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWheelEvent>

#include <memory>

namespace card {

using common::toPixels;

namespace {

// Becomes null by itself when the window is deleted on closing, which is why the static functions
// test it before use.
QPointer<CardWindow> theWindow;
// Kept outside the window, so it stays set when one window is closed and the next is created.
CardWindow::PrintHandler printHandler;

// The band's height at 100 %; a water warning adds its strip below.
constexpr int bandTwips = 1200;

QString zoomSettingName()
{
    return QStringLiteral("CardZoom");
}

} // namespace

// The card box: shows the copy readied for the screen, draws the bullets at the card's indent,
// keeps the band in its top margin, and hands copying and zooming to the window.
class CardTextBox : public QTextEdit
{
public:
    explicit CardTextBox(QWidget* parent) : QTextEdit(parent) {}

    // Set by CardWindow. While one of these functions is empty, the box behaves as a plain
    // QTextEdit for that action.
    std::function<QMimeData*()> mimeData;
    std::function<void()> copyAll;
    std::function<void(int)> zoomStep;
    // Must be the zoom the shown document was readied at, or the bullets would be painted at the
    // wrong indent.
    qreal zoom = 1.0;
    bool bullets = true;

    // The band above the text, `height` pixels high (0: none).
    void setBand(QWidget* band, int height)
    {
        m_band = band;
        // Without a band the height is forced to 0, so the space above the text goes away with it.
        m_bandHeight = band ? height : 0;
        setViewportMargins(0, m_bandHeight, 0, 0);
        placeBand();
    }
    int bandHeight() const { return m_bandHeight; }

protected:
    QMimeData* createMimeDataFromSelection() const override
    {
        // QTextEdit calls this for dragging as well as for copying, so text dragged out carries
        // the same formats as text copied.
        return mimeData ? mimeData() : QTextEdit::createMimeDataFromSelection();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Ctrl+C copies the selection, or the whole card when nothing is selected.
        if (event == QKeySequence::Copy && copyAll) {
            copyAll();
            event->accept();
            return;
        }
        QTextEdit::keyPressEvent(event);
    }

    void wheelEvent(QWheelEvent* event) override
    {
        if ((event->modifiers() & Qt::ControlModifier) && zoomStep) {
            // m_wheel is carried from one wheel event to the next. A result of -2 zooms out twice,
            // one step at a time, so each step starts from the zoom the one before it reached.
            const int steps = wheelZoomSteps(m_wheel, event->angleDelta().y());
            for (int i = 0; i < qAbs(steps); ++i)
                zoomStep(steps > 0 ? 1 : -1);
            event->accept();
            return;
        }
        QTextEdit::wheelEvent(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        // The text is painted first and the bullets go over it.
        QTextEdit::paintEvent(event);
        if (!bullets)
            return;
        QPainter painter(viewport());
        // The painter works in viewport coordinates and the bullets in document coordinates.
        // Scrolled down by 300 pixels, a repaint of rows 0 to 200 becomes a clip of 300 to 500.
        const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
        painter.translate(-scrolled);
        paintCardBullets(painter, *document(), zoom, QRectF(event->rect().translated(scrolled)),
                         palette().color(QPalette::Text));
    }

    bool viewportEvent(QEvent* event) override
    {
        // The viewport also changes size when a scroll bar comes or goes.
        if (event->type() == QEvent::Resize)
            placeBand();
        return QTextEdit::viewportEvent(event);
    }

private:
    void placeBand()
    {
        // The band lies in the margin above the viewport and not inside it, so it stays put while
        // the card scrolls. With the viewport at y 81 and a band of 80, the band starts at 1.
        if (m_band)
            m_band->setGeometry(viewport()->x(), viewport()->y() - m_bandHeight, viewport()->width(), m_bandHeight);
    }

    // Null while no band is shown. The box only places this widget here; it neither creates nor
    // deletes it.
    QWidget* m_band = nullptr;
    int m_bandHeight = 0;
    int m_wheel = 0;
};

// Builds the controls, connects them and restores the window's place. The order matters: the text
// box exists before the band that is its child, and the place is restored before the controls are
// laid out, because their layout follows from the window's outer size.
CardWindow::CardWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_place(new common::WindowPlace(this, QStringLiteral("Card"), common::WindowPlace::FrameGuess::AsLastWindow))
{
    setObjectName(QStringLiteral("frmCard"));
    setWindowTitle(QStringLiteral("Substance"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The main window decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);

    // An empty document to begin with, so m_card can be read, cleared or deleted before the first
    // card arrives.
    m_card = new QTextDocument(this);
    m_zoom = cardZoomFromText(
        common::readSetting(common::windowSection(), zoomSettingName(), QString::number(cardZoomNormal)));

    QFont font(cardFontFamily());
    font.setPointSizeF(cardFontPointSize);

    m_text = new CardTextBox(this);
    m_text->setObjectName(QStringLiteral("rtbCard"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFont(font);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_text, &QWidget::customContextMenuRequested, this, &CardWindow::showContextMenu);
    m_text->mimeData = [this]() -> QMimeData* {
        // The same part of the window's own copy: what is copied is the card as composed, not
        // the copy readied for the screen.
        const QTextCursor shown = m_text->textCursor();
        if (!shown.hasSelection())
            return cardMimeData(*m_card);
        // Positions taken from the display copy are used in m_card. This holds because readying a
        // copy changes formats and never adds or removes a character; a change to
        // prepareCardForDrawing has to keep it so.
        QTextCursor cursor(m_card);
        cursor.setPosition(shown.selectionStart());
        cursor.setPosition(shown.selectionEnd(), QTextCursor::KeepAnchor);
        QTextDocument part;
        // A fragment carries only formats that were set explicitly, so the card's default font is
        // passed on separately.
        part.setDefaultFont(m_card->defaultFont());
        QTextCursor(&part).insertFragment(cursor.selection());
        return cardMimeData(part);
    };
    m_text->copyAll = [this] { copyCard(); };
    m_text->zoomStep = [this](int direction) { setZoomPercent(nextCardZoom(m_zoom, direction)); };

    m_band = new HazardBandView(m_text);
    // Taken over from the text box, so this has to come after that function has been set.
    m_band->zoomStep = m_text->zoomStep;
    m_band->hide();

    m_print = new QPushButton(QStringLiteral("Print"), this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_print->setAutoDefault(false);
    connect(m_print, &QPushButton::clicked, this, [this] {
        if (!m_available)
            return;
        // The signal goes out first, then the handler is called if there is one.
        emit printRequested();
        if (printHandler)
            printHandler(*this);
    });

    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    // Close is the cancel button: Esc closes the window.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // Zoom keys: Ctrl and plus (with or without Shift, or on the keypad), minus, 0; each key once,
    // or the shortcuts would be ambiguous where the platform's own zoom keys are among them.
    const auto zoomKeys = [this](QKeySequence::StandardKey standard, std::initializer_list<QKeySequence> more,
                                 void (CardWindow::*slot)()) {
        QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
        for (const QKeySequence& key : more) {
            if (!keys.contains(key))
                keys.append(key);
        }
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    zoomKeys(QKeySequence::ZoomIn,
             {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
              QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))},
             &CardWindow::zoomIn);
    zoomKeys(QKeySequence::ZoomOut,
             {QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus))},
             &CardWindow::zoomOut);
    // UnknownKey has no key bindings of its own, so this shortcut has just the two keys listed.
    zoomKeys(QKeySequence::UnknownKey,
             {QKeySequence(Qt::CTRL | Qt::Key_0), QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_0))},
             &CardWindow::resetZoom);

    // At the end of the program the window is closed like any other, so its place is saved.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QWidget::close);

    // Shut-down and the update close it with the program's other windows.
    common::WindowRegistry::add(this);

    setTabOrder(m_text, m_print);
    setTabOrder(m_print, m_close);

    restorePlace();
    layoutControls();
}

CardWindow::~CardWindow() = default;

CardWindow* CardWindow::instance()
{
    return theWindow.data();
}

bool CardWindow::isOpenAndVisible()
{
    return theWindow && theWindow->isVisible();
}

// Creates the window when there is none and otherwise reuses it. The card is set before the window
// is shown, so a new window never appears empty first.
CardWindow* CardWindow::showCard(const QTextDocument& document, const std::optional<HazardBand>& band)
{
    if (!theWindow)
        theWindow = new CardWindow;
    theWindow->setCardDocument(document, band);
    // show() alone would leave a minimized window minimized.
    if (theWindow->isMinimized())
        theWindow->showNormal();
    else
        theWindow->show();
    theWindow->raise();
    theWindow->activateWindow();
    return theWindow;
}

// Changes the card without raising the window or taking the focus. Qt counts a minimized window as
// visible, so that one is updated too and stays minimized.
bool CardWindow::replaceIfVisible(const QTextDocument& document, const std::optional<HazardBand>& band)
{
    if (!isOpenAndVisible())
        return false;
    theWindow->setCardDocument(document, band);
    return true;
}

bool CardWindow::showNotAvailableIfVisible()
{
    if (!isOpenAndVisible())
        return false;
    theWindow->showNotAvailable();
    return true;
}

QString CardWindow::notAvailableText()
{
    return QStringLiteral("This card is not available in the selected language.");
}

void CardWindow::closeCardWindow()
{
    if (theWindow)
        theWindow->close();
}

void CardWindow::setPrintHandler(PrintHandler handler)
{
    printHandler = std::move(handler);
}

// `document` must not be the window's own cardDocument(), since m_card is deleted before the clone
// is made.
void CardWindow::setCardDocument(const QTextDocument& document, const std::optional<HazardBand>& band)
{
    // The window's own copy: the composing document may change afterwards.
    delete m_card;
    m_card = document.clone(this);
    m_available = true;
    // The band is set before showDisplayCopy, which ends by placing it and reads it for that.
    m_band->setBand(band);
    m_print->setEnabled(true);
    showDisplayCopy();
    // A new card starts at its top, unlike a change of zoom, which keeps the reading position.
    m_text->moveCursor(QTextCursor::Start);
    m_text->verticalScrollBar()->setValue(0);
    m_text->horizontalScrollBar()->setValue(0);
}

// Keeps the window open with a message in the card's place. m_available turns off printing,
// copying and saving from the menu until the next setCardDocument.
void CardWindow::showNotAvailable()
{
    m_card->clear();
    m_available = false;
    m_band->setBand(std::nullopt);
    m_print->setEnabled(false);
    showDisplayCopy();
}

// Makes the copy from m_card each time and not from the copy on screen, so zooming from 100 to 150
// and back does not pile up scaling.
void CardWindow::showDisplayCopy()
{
    const qreal zoom = m_zoom / 100.0;
    QTextDocument* shown = nullptr;
    if (m_available) {
        shown = m_card->clone(m_text);
        prepareCardForDrawing(*shown, zoom);
    } else {
        shown = new QTextDocument(m_text);
        QFont font = m_text->font();
        // The message follows the zoom as a card would.
        font.setPointSizeF(font.pointSizeF() * zoom);
        shown->setDefaultFont(font);
        QTextCursor cursor(shown);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        centred.setTopMargin(24 * zoom);
        cursor.setBlockFormat(centred);
        cursor.insertText(notAvailableText());
    }
    // The box owns the copy; the previous one, a child of the box, is deleted by setDocument.
    m_text->zoom = zoom;
    // Zoom and bullets are set before the document is exchanged, so a repaint of the new one
    // already finds the values that belong to it.
    m_text->bullets = m_available;
    m_text->setDocument(shown);
    placeBand();
}

// Needs m_available, m_zoom, the band and the box's height to be up to date, so it is called again
// after any of them may have changed.
void CardWindow::placeBand()
{
    const bool band = m_available && m_band->band().has_value();
    m_band->setVisible(band);
    int height = 0;
    if (band) {
        // Enlarges the band so that what remains beside the warning strip is still bandTwips high.
        // A share of 0.25 would give 1200 / 0.75 = 1600 twips, 400 of them for the strip.
        const qreal twips = reactsDangerouslyWithWater(m_band->band()->hin) ? bandTwips / (1 - bandWarningShare)
                                                                            : bandTwips;
        // However far it is zoomed, the band leaves the card at least half of the box.
        height = qMin(qRound(common::toPixelsExact(twips) * m_zoom / 100.0), m_text->height() / 2);
    }
    // New viewport margins can cause the text to be laid out again, so they are set only when the
    // height or the band's presence has changed.
    if (height != m_text->bandHeight() || band != (m_text->bandHeight() > 0))
        m_text->setBand(band ? m_band : nullptr, height);
}

// The pointer is good only until the next card is set or the window is deleted; m_card is
// replaced, not refilled, by setCardDocument.
const QTextDocument* CardWindow::cardDocument() const
{
    return m_card;
}

void CardWindow::setZoomPercent(int percent)
{
    const int zoom = qBound(cardZoomMinimum, percent, cardZoomMaximum);
    // Nothing is stored or rebuilt when the bounded value is the current one, as with zooming in
    // at the maximum.
    if (zoom == m_zoom)
        return;
    QScrollBar* bar = m_text->verticalScrollBar();
    // The scroll position is kept as a share of the range, because the card's length changes with
    // the zoom: 300 of 1200 is 0.25, which becomes 450 when the new maximum is 1800.
    const qreal at = bar->maximum() > 0 ? qreal(bar->value()) / bar->maximum() : 0.0;
    m_zoom = zoom;
    // Stored at once, so the next window opens at this zoom.
    common::writeSetting(common::windowSection(), zoomSettingName(), QString::number(zoom));
    showDisplayCopy();
    bar->setValue(qRound(at * bar->maximum()));
}

void CardWindow::zoomIn()
{
    setZoomPercent(nextCardZoom(m_zoom, 1));
}

void CardWindow::zoomOut()
{
    setZoomPercent(nextCardZoom(m_zoom, -1));
}

void CardWindow::resetZoom()
{
    setZoomPercent(cardZoomNormal);
}

// Uses the stored place if restoredCardPlace accepts it and the designed one otherwise. Values
// never stored are read as "0".
void CardWindow::restorePlace()
{
    m_place->setMinimumOuterSize(cardMinimumWidth, cardMinimumHeight);
    const QString zero = QStringLiteral("0");
    const QSize screen = common::WindowPlace::screenTwips();
    const std::optional<TwipsRect> place =
        restoredCardPlace(m_place->storedText(QStringLiteral("Left"), zero),
                          m_place->storedText(QStringLiteral("Top"), zero),
                          m_place->storedText(QStringLiteral("Width"), zero),
                          m_place->storedText(QStringLiteral("Height"), zero), screen.width(),
                          screen.height());
    if (place) {
        // The stored place is that of the window with its frame, unlike the designed size below.
        m_place->setOuterPlace(*place);
        return;
    }
    // The designed size is the client area's.
    const QRect designed = toPixels(cardDesignedPlace);
    move(designed.topLeft());
    resize(designed.size());
}

void CardWindow::layoutControls()
{
    // cardLayout works from the outer size in twips, so the frame is included here and the results
    // are turned back into pixels.
    const QSize outer = frameGeometry().size();
    const CardLayout layout = cardLayout(common::toTwips(outer.width()), common::toTwips(outer.height()));
    m_close->setGeometry(toPixels(layout.close));
    m_print->setGeometry(toPixels(layout.print));
    m_text->setGeometry(toPixels(layout.text));
    // The band's share of the box depends on the box's height.
    placeBand();
}

void CardWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The controls keep their places while the window is minimized.
    if (isMinimized())
        return;
    layoutControls();
}

void CardWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Before the window is first shown, its frame is not yet part of frameGeometry, so the layout
    // made in the constructor is done again here.
    layoutControls();
}

void CardWindow::closeEvent(QCloseEvent* event)
{
    // Each way of closing, the end of the program included, comes through here, so the place is
    // saved while the window still exists.
    m_place->save();
    event->accept();
}

void CardWindow::copyCard()
{
    // Ctrl+C arrives here as well as the menu entry, so the check cannot be left to the disabled
    // entry.
    if (!m_available)
        return;
    // The selected part, or the whole card when nothing is selected.
    QGuiApplication::clipboard()->setMimeData(m_text->mimeData());
}

// Saves the whole card as composed, whatever is selected or zoomed. Returns false both when the
// dialog is cancelled, without a message, and when writing fails, after showing one.
bool CardWindow::saveCardAs()
{
    common::FileDialog::Options options;
    options.title = QStringLiteral("Save Card As");
    options.filter = cardFileFilters();
    options.startFileName =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("Card.pdf"));
    QString filter;
    QString fileName = common::FileDialog::getSaveFileName(this, options, &filter);
    if (fileName.isEmpty())
        return false;
    std::optional<CardFileFormat> format = cardFileFormatFor(fileName);
    // A known suffix wins over the chosen filter. Otherwise the filter's suffix is added:
    // "Card.v2" with the HTML filter becomes "Card.v2.html".
    if (!format) {
        format = cardFileFormatForFilter(filter);
        fileName += QLatin1Char('.') + cardFileSuffix(*format);
    }
    QString error;
    if (!saveCard(*m_card, fileName, *format, &error)) {
        common::appPrompter().showMessage(
            QStringLiteral("The card could not be saved as %1.\n%2").arg(QDir::toNativeSeparators(fileName), error),
            common::MessageIcon::Exclamation);
        return false;
    }
    return true;
}

void CardWindow::showContextMenu(const QPoint& pos)
{
    // The menu and its actions live only until exec returns. The keys named beside the entries
    // work without the menu through the text box and the window's zoom shortcuts.
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("&Copy"), this, &CardWindow::copyCard);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(m_available);
    menu.addAction(QStringLiteral("Select &All"), m_text, &QTextEdit::selectAll)->setShortcut(QKeySequence::SelectAll);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Zoom &In"), this, &CardWindow::zoomIn)->setShortcut(QKeySequence::ZoomIn);
    menu.addAction(QStringLiteral("Zoom &Out"), this, &CardWindow::zoomOut)->setShortcut(QKeySequence::ZoomOut);
    menu.addAction(QStringLiteral("&Normal Size"), this, &CardWindow::resetZoom)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Save Card As..."), this, &CardWindow::saveCardAs)->setEnabled(m_available);
    // For a scroll area such as the text box, the requested position is in viewport coordinates,
    // so the viewport does the mapping.
    menu.exec(m_text->viewport()->mapToGlobal(pos));
}

} // namespace card
