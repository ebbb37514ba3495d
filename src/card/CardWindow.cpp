#include "card/CardWindow.h"

#include "app/Dialogs.h"
#include "app/Twips.h"
#include "app/WindowPlace.h"
#include "app/WindowRegistry.h"
#include "card/CardExport.h"
#include "card/CardFormat.h"
#include "card/CardWindowGeometry.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <memory>

namespace card {

using units::toPixels;

namespace {

QPointer<CardWindow> theWindow;
CardWindow::PrintHandler printHandler;

// The card box: copying hands out the card as RTF, HTML and text together.
class CardTextBox : public QTextEdit
{
public:
    using QTextEdit::QTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override
    {
        const QTextCursor cursor = textCursor();
        if (!cursor.hasSelection())
            return cardMimeData(*document());
        QTextDocument part;
        part.setDefaultFont(document()->defaultFont());
        QTextCursor(&part).insertFragment(cursor.selection());
        return cardMimeData(part);
    }
};

} // namespace

CardWindow::CardWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_place(new WindowPlace(this, QStringLiteral("Card"), WindowPlace::FrameGuess::AsLastWindow))
{
    setObjectName(QStringLiteral("frmCard"));
    setWindowTitle(QStringLiteral("Substance"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The main window decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);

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

    m_print = new QPushButton(QStringLiteral("Print"), this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_print->setAutoDefault(false);
    connect(m_print, &QPushButton::clicked, this, [this] {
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

    // At the end of the program the window is closed like any other, so its place is saved.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QWidget::close);

    // Shut-down and the update close it with the program's other windows.
    WindowRegistry::add(this);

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

CardWindow* CardWindow::showCard(const QTextDocument& document)
{
    if (!theWindow)
        theWindow = new CardWindow;
    theWindow->setCardDocument(document);
    if (theWindow->isMinimized())
        theWindow->showNormal();
    else
        theWindow->show();
    theWindow->raise();
    theWindow->activateWindow();
    return theWindow;
}

bool CardWindow::replaceIfVisible(const QTextDocument& document)
{
    if (!isOpenAndVisible())
        return false;
    theWindow->setCardDocument(document);
    return true;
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

void CardWindow::setCardDocument(const QTextDocument& document)
{
    // The box owns its copy; the previous copy, a child of the box, is deleted by setDocument.
    QTextDocument* copy = document.clone(m_text);
    m_text->setDocument(copy);
    m_text->moveCursor(QTextCursor::Start);
    m_text->verticalScrollBar()->setValue(0);
    m_text->horizontalScrollBar()->setValue(0);
}

const QTextDocument* CardWindow::cardDocument() const
{
    return m_text->document();
}

void CardWindow::restorePlace()
{
    m_place->setMinimumOuterSize(cardMinimumWidth, cardMinimumHeight);
    const QString zero = QStringLiteral("0");
    const QSize screen = WindowPlace::screenTwips();
    const std::optional<TwipsRect> place =
        restoredCardPlace(m_place->storedText(QStringLiteral("Left"), zero),
                          m_place->storedText(QStringLiteral("Top"), zero),
                          m_place->storedText(QStringLiteral("Width"), zero),
                          m_place->storedText(QStringLiteral("Height"), zero), screen.width(),
                          screen.height());
    if (place) {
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
    const QSize outer = frameGeometry().size();
    const CardLayout layout = cardLayout(units::toTwips(outer.width()), units::toTwips(outer.height()));
    m_close->setGeometry(toPixels(layout.close));
    m_print->setGeometry(toPixels(layout.print));
    m_text->setGeometry(toPixels(layout.text));
}

void CardWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    layoutControls();
}

void CardWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    layoutControls();
}

void CardWindow::closeEvent(QCloseEvent* event)
{
    m_place->save();
    event->accept();
}

void CardWindow::copyCard()
{
    m_text->copy();
    if (!m_text->textCursor().hasSelection())
        QGuiApplication::clipboard()->setMimeData(cardMimeData(*m_text->document()));
}

bool CardWindow::saveCardAs()
{
    FileDialog::Options options;
    options.title = QStringLiteral("Save Card As");
    options.filter = cardFileFilters();
    options.startFileName =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("Card.pdf"));
    QString filter;
    QString fileName = FileDialog::getSaveFileName(this, options, &filter);
    if (fileName.isEmpty())
        return false;
    std::optional<CardFileFormat> format = cardFileFormatFor(fileName);
    if (!format) {
        format = cardFileFormatForFilter(filter);
        fileName += QLatin1Char('.') + cardFileSuffix(*format);
    }
    QString error;
    if (!saveCard(*m_text->document(), fileName, *format, &error)) {
        appPrompter().showMessage(
            QStringLiteral("The card could not be saved as %1.\n%2").arg(QDir::toNativeSeparators(fileName), error),
            MessageIcon::Exclamation);
        return false;
    }
    return true;
}

void CardWindow::showContextMenu(const QPoint& pos)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("&Copy"), this, &CardWindow::copyCard);
    copy->setShortcut(QKeySequence::Copy);
    menu.addAction(QStringLiteral("Select &All"), m_text, &QTextEdit::selectAll)->setShortcut(QKeySequence::SelectAll);
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Save Card As..."), this, &CardWindow::saveCardAs);
    menu.exec(m_text->viewport()->mapToGlobal(pos));
}

} // namespace card
