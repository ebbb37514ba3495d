#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/DisclaimerDialog.h"
#include "app/MainWindowGeometry.h"
#include "app/ProgramIcon.h"
#include "app/ViewMenu.h"
#include "card/CardComposer.h"
#include "card/CardDisplay.h"
#include "card/CardWindow.h"
#include "card/HazardFacts.h"
#include "common/ColourScheme.h"
#include "common/DateText.h"
#include "common/Dialogs.h"
#include "common/NumberText.h"
#include "common/ProductInfo.h"
#include "common/Settings.h"
#include "common/TextFit.h"
#include "common/Twips.h"
#include "common/WindowPlace.h"
#include "common/WindowRegistry.h"
#include "db/BackgroundCheck.h"
#include "db/DatabaseChecks.h"
#include "print/PrintState.h"
#include "print/Printing.h"
#include "search/QuickFindBox.h"
#include "search/ResultsGrid.h"
#include "search/SearchQuery.h"
#include "update/ChangesWindow.h"
#include "update/DatabaseLocation.h"
#include "update/UpdateDialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using common::toPixels;
using common::toTwips;

namespace {

// The search form's designed places are drawn this much larger with Larger Text, so that its larger
// captions, boxes and buttons keep the designed arrangement instead of being squeezed into it.
qreal formScale()
{
    return common::currentColourScheme().textScale();
}

// Designed twips of the form to pixels, at the form's scale.
int fp(int twips)
{
    return toPixels(qRound(twips * formScale()));
}
QRect fp(const common::TwipsRect& r)
{
    return QRect(fp(r.left), fp(r.top), fp(r.width), fp(r.height));
}
// Twips of the window to the form's designed twips.
int designed(int twips)
{
    return qRound(twips / formScale());
}

QComboBox* criteriaBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(20);
    // Typed text stays as typed (a typed beginning searches by prefix); matches are offered in a list.
    box->completer()->setCompletionMode(QCompleter::PopupCompletion);
    box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    return box;
}

// Designed places of the captions: left, top and the left of their box (twips).
struct CaptionPlace {
    int left;
    int top;
    int boxLeft;
};
constexpr CaptionPlace captionPlaces[5] = {
    {300, 420, 1320}, {300, 900, 1320}, {300, 1320, 1320}, {2820, 900, 3480}, {2820, 1320, 3480}};

// A system font wider than the designed one would run captions into their boxes: they then all
// shrink alike, a little at a time, until the widest fits, rather than the boxes moving.
void placeCaptions(QLabel* const (&labels)[5])
{
    QList<QWidget*> widgets;
    QList<int> rooms;
    for (int i = 0; i < 5; ++i) {
        const CaptionPlace& c = captionPlaces[i];
        labels[i]->move(fp(c.left), fp(c.top));
        widgets << labels[i];
        rooms << fp(c.boxLeft - c.left - 60);
    }
    common::fitTogether(widgets, rooms);
}

// A drop-down list opens as wide as its longest entry, so that entries that differ only at the end
// ("2.2+5.1", "2.3+2.1") can be told apart; never wider than the screen.
void fitDropDown(QComboBox* box)
{
    // The longest texts are the widest; measuring a few of them is enough for a list of thousands.
    QStringList texts;
    texts.reserve(box->count());
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    const qsizetype measured = std::min<qsizetype>(texts.size(), 40);
    std::partial_sort(texts.begin(), texts.begin() + measured, texts.end(),
                      [](const QString& a, const QString& b) { return a.size() > b.size(); });
    const QFontMetrics metrics(box->view()->font());
    int widest = 0;
    for (qsizetype i = 0; i < measured; ++i)
        widest = std::max(widest, metrics.horizontalAdvance(texts.at(i)));
    const int chrome = 2 * box->view()->frameWidth() + box->view()->verticalScrollBar()->sizeHint().width()
        + 4 * metrics.averageCharWidth();
    int width = std::max(widest + chrome, box->width());
    if (const QScreen* screen = box->screen())
        width = std::min(width, screen->availableGeometry().width());
    box->view()->setMinimumWidth(width);
    if (QCompleter* completer = box->completer(); completer && completer->popup())
        completer->popup()->setMinimumWidth(width);
}

void setListKeepingText(QComboBox* box, const QStringList& items)
{
    const QString text = box->currentText();
    box->blockSignals(true);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
    box->blockSignals(false);
    fitDropDown(box);
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), m_place(new common::WindowPlace(this, QStringLiteral("Main")))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(common::programName());
    setWindowIcon(app::programIcon());
    buildControls();
    buildMenus();
    restorePlace();
    m_integrityCheck = new db::BackgroundCheck(this);
    connect(m_integrityCheck, &db::BackgroundCheck::finished, this, &MainWindow::reportDamage);
    // The card window prints its own copy of the card, straight to the printer.
    card::CardWindow::setPrintHandler([this](card::CardWindow& window) {
        if (const QTextDocument* card = window.cardDocument())
            print::printCardDocument(*card, this, m_session.databaseDate());
    });
    connect(&print::printRunNotifier(), &print::PrintRunNotifier::runActiveChanged, this,
            &MainWindow::printRunChanged);
    update::ChangesWindow::setPrintHandler(
        [this](const QTextDocument& document, QWidget*) { print::printCardDocument(document, this); });
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    // The quick find's strip on top, the search form as designed below it.
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_quickFindStrip = new QWidget(central);
    m_quickFindStrip->setObjectName(QStringLiteral("quickFindStrip"));
    column->addWidget(m_quickFindStrip);

    // Old data asks for a newer edition, in a strip the user can close for this run.
    m_ageStrip = new QFrame(central);
    m_ageStrip->setObjectName(QStringLiteral("ageStrip"));
    m_ageStrip->setAutoFillBackground(true);
    auto* stripRow = new QHBoxLayout(m_ageStrip);
    stripRow->setContentsMargins(8, 4, 4, 4);
    m_ageText = new QLabel(m_ageStrip);
    m_ageText->setObjectName(QStringLiteral("lblAge"));
    m_ageText->setWordWrap(true);
    stripRow->addWidget(m_ageText, 1);
    auto* closeStrip = new QToolButton(m_ageStrip);
    closeStrip->setObjectName(QStringLiteral("cmdAgeClose"));
    closeStrip->setText(QStringLiteral("\u2715"));
    closeStrip->setToolTip(QStringLiteral("Close"));
    closeStrip->setAutoRaise(true);
    stripRow->addWidget(closeStrip);
    connect(closeStrip, &QToolButton::clicked, this, [this] {
        m_ageStripClosed = true;
        showDataAge();
    });
    m_ageStrip->hide();
    column->addWidget(m_ageStrip);
    auto* form = new QWidget(central);
    form->setObjectName(QStringLiteral("form"));
    column->addWidget(form, 1);
    setCentralWidget(central);

    m_quickFind = new search::QuickFindBox(m_quickFindStrip);
    connect(m_quickFind, &search::QuickFindBox::found, this, &MainWindow::quickFindFound);
    connect(m_quickFind, &search::QuickFindBox::indexFailed, this, [](const QString& error) {
        common::appPrompter().showMessage(db::unreadableDatabaseMessage(error), common::MessageIcon::Exclamation);
    });

    m_frame1 = new QFrame(form);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setFrameShape(QFrame::HLine);
    m_frame1->setFrameShadow(QFrame::Sunken);

    const char* const captionNames[5] = {"Label1", "Label2", "Label3", "Label4", "Label5"};
    const QString captionTexts[5] = {QStringLiteral("Name"), QStringLiteral("UN Number"), QStringLiteral("ADR Label"),
                                     QStringLiteral("HIN"), QStringLiteral("TAVC")};
    for (int i = 0; i < 5; ++i) {
        m_labels[i] = new QLabel(captionTexts[i], form);
        m_labels[i]->setObjectName(QString::fromLatin1(captionNames[i]));
    }
    m_dcName = criteriaBox(form, "dcName");
    m_dcUNNumber = criteriaBox(form, "dcUNNumber");
    m_dcHIN = criteriaBox(form, "dcHIN");
    m_dcADRLabel = criteriaBox(form, "dcADRLabel");
    m_dcTAVC = criteriaBox(form, "dcTAVC");

    m_cmdFind = new QPushButton(QStringLiteral("Find Now"), form);
    m_cmdFind->setObjectName(QStringLiteral("cmdFind"));
    m_cmdFind->setDefault(true);
    m_cmdClear = new QPushButton(QStringLiteral("New Search"), form);
    m_cmdClear->setObjectName(QStringLiteral("cmdClear"));
    connect(m_cmdFind, &QPushButton::clicked, this, &MainWindow::cmdFind_Click);
    connect(m_cmdClear, &QPushButton::clicked, this, &MainWindow::cmdClear_Click);
    m_optAny = new QRadioButton(QStringLiteral("Select substances matching any of the criteria"), form);
    m_optAny->setObjectName(QStringLiteral("opt1_0"));
    m_optAll = new QRadioButton(QStringLiteral("Select substances matching all of the criteria"), form);
    m_optAll->setObjectName(QStringLiteral("opt1_1"));
    m_optAny->setChecked(true);

    m_grid = new search::ResultsGrid(form);
    m_grid->setObjectName(QStringLiteral("mshSearchRes"));
    m_grid->hide();
    connect(m_grid, &search::ResultsGrid::substanceActivated, this, &MainWindow::gridDoubleClicked);
    // Arrowing through the rows composes one card, for the row the keys stop at.
    m_followTimer = new QTimer(this);
    m_followTimer->setSingleShot(true);
    m_followTimer->setInterval(0);
    connect(m_followTimer, &QTimer::timeout, this, &MainWindow::followSelection);
    connect(m_grid, &search::ResultsGrid::currentSubstanceChanged, m_followTimer, qOverload<>(&QTimer::start));
    m_quickFind->setResultsView(m_grid);

    m_lblInfo = new QLabel(QStringLiteral("Olmar Vantoris Offline was developed by Quenderly"), form);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    QFont creditFont(QStringLiteral("Arial"));
    creditFont.setPointSize(18);
    m_lblInfo->setFont(creditFont);
    m_lblInfo->setWordWrap(true);
    m_lblInfo->setAlignment(Qt::AlignCenter);
    m_lblInfo->hide();

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    m_statusLabel = new QLabel(QStringLiteral("Ready"), bar);
    m_statusLabel->setObjectName(QStringLiteral("sbStatusBarText"));
    bar->addWidget(m_statusLabel, 1);
    m_dataDate = new QLabel(bar);
    m_dataDate->setObjectName(QStringLiteral("sbDataDate"));
    bar->addPermanentWidget(m_dataDate);
    setStatusBar(bar);

    placeForm();
    buildKeyboard();
}

void MainWindow::placeForm()
{
    m_quickFindStrip->setFixedHeight(fp(geometry::quickFindStripHeight));
    placeCaptions(m_labels);
    m_dcName->setGeometry(fp({1320, 360, 3795, 330}));
    m_dcUNNumber->setGeometry(fp({1320, 840, 1035, 315}));
    m_dcHIN->setGeometry(fp({3480, 840, 1035, 315}));
    m_dcADRLabel->setGeometry(fp({1320, 1260, 1035, 315}));
    m_dcTAVC->setGeometry(fp({3480, 1260, 1035, 315}));
    m_cmdFind->setGeometry(fp({5400, 360, geometry::buttonWidth, 375}));
    m_cmdClear->setGeometry(fp({5400, 960, geometry::buttonWidth, 375}));
    for (QPushButton* button : {m_cmdFind, m_cmdClear})
        common::fitToRoom(button, button->width() - 12);
    m_optAny->move(fp(300), fp(1860));
    m_optAll->move(fp(300), fp(2220));
    common::growToText(m_optAny);
    common::growToText(m_optAll);
    m_grid->move(fp(geometry::gridLeft), fp(geometry::gridTop));
    m_lblInfo->setGeometry(fp({geometry::gridLeft, geometry::gridTop, 6700, 1095}));
}

bool MainWindow::event(QEvent* event)
{
    // Larger Text on or off: the form takes its places at the new scale, once the new font has
    // reached every control.
    if (event->type() == QEvent::ApplicationFontChange) {
        QTimer::singleShot(0, this, [this] {
            placeForm();
            m_grid->refitFont();
            updateMinimumSize();
            applyLayout();
        });
    }
    return QMainWindow::event(event);
}

void MainWindow::buildKeyboard()
{
    // A main window has no default or cancel button of its own: Enter finds, Esc starts anew.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* find = new QShortcut(QKeySequence(key), this);
        connect(find, &QShortcut::activated, m_cmdFind, &QPushButton::click);
    }
    auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(clear, &QShortcut::activated, this, [this] {
        // An open list takes the first Esc for itself; the next one starts a new search.
        for (QComboBox* box : {m_dcName, m_dcUNNumber, m_dcHIN, m_dcADRLabel, m_dcTAVC}) {
            QAbstractItemView* completions = box->completer() ? box->completer()->popup() : nullptr;
            if (completions && completions->isVisible()) {
                completions->hide();
                return;
            }
            if (box->view()->isVisible()) {
                box->hidePopup();
                return;
            }
        }
        m_cmdClear->click();
    });
    auto* quickFind = new QShortcut(QKeySequence::Find, this);
    connect(quickFind, &QShortcut::activated, this, [this] {
        m_quickFind->setFocus(Qt::ShortcutFocusReason);
        m_quickFind->selectAll();
    });

    setTabOrder(m_quickFind, m_dcName);
    setTabOrder(m_dcName, m_dcUNNumber);
    setTabOrder(m_dcUNNumber, m_dcHIN);
    setTabOrder(m_dcHIN, m_dcADRLabel);
    setTabOrder(m_dcADRLabel, m_dcTAVC);
    setTabOrder(m_dcTAVC, m_cmdFind);
    setTabOrder(m_cmdFind, m_cmdClear);
    setTabOrder(m_cmdClear, m_optAny);
    setTabOrder(m_optAny, m_optAll);
    setTabOrder(m_optAll, m_grid);
    // Where a crew starts: typing at once.
    m_quickFind->setFocus();
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    auto add = [this](QMenu* menu, const char* name, const QString& text, void (MainWindow::*slot)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(file, "mnuFileOpen", QStringLiteral("&Open Database..."), &MainWindow::mnuFileOpen_Click);
    add(file, "mnuUpdate", QStringLiteral("&Update Database"), &MainWindow::mnuUpdate_Click);
    add(file, "mnuWhatChanged", QStringLiteral("What &Changed\u2026"), &MainWindow::mnuWhatChanged_Click);
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBar0"));
    add(file, "mnuFilePrint", QStringLiteral("&Print..."), &MainWindow::mnuFilePrint_Click);
    add(file, "mnuFilePageSetup", QStringLiteral("Print Set&up..."), &MainWindow::mnuFilePageSetup_Click);
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBar1"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    m_languageMenu = bar->addMenu(QStringLiteral("&Language"));
    m_languageMenu->setObjectName(QStringLiteral("mnuLanguage"));
    app::addViewMenu(this);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    add(help, "mnuHelpAbout", QStringLiteral("&About..."), &MainWindow::mnuHelpAbout_Click);

    QAction* disclaimer = bar->addAction(QStringLiteral("&Disclaimer"));
    disclaimer->setObjectName(QStringLiteral("mnuDisclaimer"));
    connect(disclaimer, &QAction::triggered, this, &MainWindow::mnuDisclaimer_Click);
}

// ---------------------------------------------------------------------------------------------
// Place and layout

void MainWindow::updateMinimumSize()
{
    // The age strip, while shown, comes on top of the designed minimum.
    const int strip = m_ageStrip && !m_ageStrip->isHidden() ? toTwips(m_ageStrip->sizeHint().height()) : 0;
    m_place->setMinimumOuterSize(qRound(geometry::minimumWidth * formScale()),
                                 qRound(geometry::minimumHeight(isGridVisible()) * formScale()) + strip);
}

void MainWindow::restorePlace()
{
    const QSize screen = common::WindowPlace::screenTwips();
    // Nothing stored at all is a first run: a window big enough to read, centred.
    const bool firstRun = !m_place->hasStoredPlace();
    common::TwipsRect place =
        firstRun ? geometry::firstRunPlace(common::WindowPlace::availableTwips())
                 : geometry::restoredPlace(m_place->storedText(QStringLiteral("Left"), QStringLiteral("1000")),
                                           m_place->storedText(QStringLiteral("Top"), QStringLiteral("1000")),
                                           m_place->storedText(QStringLiteral("Width"), QStringLiteral("6500")),
                                           screen.width(), screen.height());
    if (!firstRun) {
        place.height = geometry::restoredHeight(m_place->storedValue(QStringLiteral("Height")), screen.height());
        place.top = geometry::topOnScreen(place.top, place.height, screen.height());
    }
    updateMinimumSize();
    // The minimum width of the resize rules takes over from the stored minimum.
    m_place->setOuterSize(std::max(place.width, qRound(geometry::minimumWidth * formScale())), place.height);
    m_place->moveTo(place.left, place.top);
    applyLayout();
}

void MainWindow::applyLayout()
{
    if (isMinimized())
        return;
    // The rules work on the form's designed twips.
    const int outerWidth = designed(toTwips(frameGeometry().width()));
    const int stripHeight = m_ageStrip->isHidden() ? 0 : m_ageStrip->sizeHint().height();
    const int innerHeight =
        designed(toTwips(height() - menuBar()->height() - m_quickFindStrip->height() - stripHeight));
    const geometry::Layout l =
        geometry::layoutFor(outerWidth, innerHeight, designed(toTwips(m_grid->otherColumnsWidth())));

    m_quickFind->setGeometry(fp(geometry::quickFindLeft), fp(geometry::quickFindTop), fp(l.quickFindWidth),
                             fp(geometry::quickFindHeight));
    m_frame1->setGeometry(fp(-100), fp(-50), fp(l.frameWidth), fp(90));
    m_cmdClear->move(fp(l.clearLeft), m_cmdClear->y());
    m_cmdFind->move(fp(l.findLeft), m_cmdFind->y());
    m_dcName->resize(fp(l.nameWidth), m_dcName->height());
    m_grid->setGeometry(fp(geometry::gridLeft), fp(geometry::gridTop), fp(l.gridWidth), fp(l.gridHeight));
    m_grid->setNameColumnWidth(fp(l.nameColumnWidth));
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    applyLayout();
}

bool MainWindow::isGridVisible() const
{
    return !m_grid->isHidden();
}

QString MainWindow::statusText() const
{
    return m_statusLabel->text();
}

void MainWindow::setStatus(const QString& text)
{
    m_statusLabel->setText(text);
}

namespace {

// The age strip's text, in the languages of the hazard texts; a phrase of our own, not the ADR's.
// The menu names stay as the menus show them.
const card::AdrText ageNoticeText{
    "",
    u"This database is from %1. Check for a newer edition: File > Update Database.",
    u"Diese Datenbank ist vom %1. Bitte nach einer neueren Ausgabe sehen: File > Update Database.",
    u"Cette base de données date du %1. Vérifiez s'il existe une édition plus récente : File > Update Database.",
};

} // namespace

void MainWindow::colourAgeStrip()
{
    const common::ColourScheme& scheme = common::currentColourScheme();
    QPalette notice = palette();
    notice.setColor(QPalette::Window, scheme.noticeBackground());
    notice.setColor(QPalette::WindowText, scheme.noticeText());
    notice.setColor(QPalette::ButtonText, scheme.noticeText());
    m_ageStrip->setPalette(notice);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Night colours switched on or off: the strip takes the scheme's notice colours again.
    if (event->type() == QEvent::PaletteChange && m_ageStrip)
        colourAgeStrip();
}

QString MainWindow::dataDateText() const
{
    return m_dataDate->text();
}

QString MainWindow::ageNotice() const
{
    return m_ageStrip->isHidden() ? QString() : m_ageText->text();
}

void MainWindow::showDataAge()
{
    const QDate date = m_session.databaseDate();
    const QString dateText = date.toString(QStringLiteral("dd-MM-yyyy"));
    m_dataDate->setText(QStringLiteral("Data of ") + dateText);

    const auto months = common::toInt32(common::numberAtStart(
        common::readSetting(QString(), QStringLiteral("DataAgeWarningMonths"), QStringLiteral("24"))));
    const bool old = months && *months > 0 && date.isValid() && date < QDate::currentDate().addMonths(-*months);
    const bool show = old && !m_ageStripClosed && !m_session.fileName().isEmpty();
    if (show) {
        // In the language of the hazard texts: the database's language when it is English, German
        // or French, else the system's. The menu names stay as the menus show them.
        const card::HinLanguage language = card::bandLanguage(m_session, common::currentLanguage());
        m_ageText->setText(
            card::inLanguage(ageNoticeText, language).arg(dateText));
        colourAgeStrip();
    }
    if (show == m_ageStrip->isHidden()) {
        m_ageStrip->setVisible(show);
        updateMinimumSize();
        applyLayout();
    }
}

// ---------------------------------------------------------------------------------------------
// Connection and language

void MainWindow::dbConnect(const QString& fileName)
{
    if (m_integrityCheck->path() != fileName)
        m_integrityCheck->cancel();
    m_session.connect(fileName, common::currentLanguage());
    m_quickFind->setConnection(&m_session.connection());
    fillCriteriaLists();
    rebuildLanguageMenu();
    showDataAge();
}

void MainWindow::checkDatabaseInBackground(const QString& path)
{
    m_integrityCheck->start(path);
}

void MainWindow::reportDamage(const QString& path, const QStringList& problems)
{
    if (problems.isEmpty())
        return;
    common::appPrompter().showMessage(
        QStringLiteral("The database \"%1\" is damaged: searches may miss substances and cards may be incomplete. "
                       "Update the database or put a backup in its place.\r\n\r\n")
                .arg(QDir::toNativeSeparators(path))
            + problems.join(QStringLiteral("\r\n")),
        common::MessageIcon::Exclamation);
}

void MainWindow::fillCriteriaLists()
{
    setListKeepingText(m_dcUNNumber, m_session.unNumbers());
    setListKeepingText(m_dcHIN, m_session.hins());
    setListKeepingText(m_dcTAVC, m_session.tavcs());
    fillNameList();
    setListKeepingText(m_dcADRLabel, m_session.adrLabels());
}

void MainWindow::fillNameList()
{
    const QString text = m_dcName->currentText();
    m_dcName->blockSignals(true);
    m_dcName->clear();
    m_nameEntries.clear();
    for (const db::NameEntry& entry : m_session.names()) {
        m_dcName->addItem(entry.name, entry.titleRef);
        m_nameEntries.insert(entry.name);
    }
    m_dcName->setCurrentIndex(-1);
    m_dcName->setEditText(text);
    m_dcName->blockSignals(false);
    fitDropDown(m_dcName);
}

void MainWindow::rebuildLanguageMenu()
{
    m_languageMenu->clear();
    for (const db::LanguageEntry& language : m_session.languages()) {
        QString text = language.name;
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = m_languageMenu->addAction(text);
        action->setObjectName(QStringLiteral("mnuLangSel_%1").arg(language.id));
        action->setCheckable(true);
        action->setData(int(language.id));
        const qint16 id = language.id;
        connect(action, &QAction::triggered, this, [this, id] { mnuLangSel_Click(id); });
    }
    // An empty menu would open as an empty popup that the menu bar then takes for open: a click on
    // the title after the next database would close it rather than open it. With nothing to offer
    // the menu is off.
    m_languageMenu->menuAction()->setEnabled(!m_languageMenu->isEmpty());
    checkLanguageEntry(common::currentLanguage());
}

void MainWindow::checkLanguageEntry(qint16 language)
{
    for (QAction* action : m_languageMenu->actions())
        action->setChecked(action->data().toInt() == language);
}

void MainWindow::mnuLangSel_Click(qint16 id)
{
    if (refusedDuringPrintRun()) {
        checkLanguageEntry(common::currentLanguage());
        return;
    }
    common::setLanguage(id);
    refreshLanguage();
}

void MainWindow::refreshLanguage()
{
    const qint16 language = common::currentLanguage();
    m_session.reloadNameList(language);
    fillNameList();
    checkLanguageEntry(language);
    m_session.reloadUiTexts(language);
    m_dcName->setCurrentIndex(-1);
    m_dcName->clearEditText();
    showDataAge();
    recomposeOpenCard();
    runLastSearchAgain();
}

void MainWindow::runLastSearchAgain()
{
    const qint16 language = common::currentLanguage();
    if (m_lastSearch == LastSearch::Criteria && m_lastCriteria) {
        search::SearchCriteria criteria = *m_lastCriteria;
        // The name as typed or picked belongs to the language it was given in.
        if (!criteria.nameText.isEmpty() && criteria.nameLanguage == 0 && m_searchLanguage != language)
            criteria.nameLanguage = m_searchLanguage;
        m_lastCriteria = criteria;
        m_searchLanguage = language;
        showResult(search::runSearch(m_session.connection(), criteria, language, m_grid->columnOrder()), true, true);
    } else if (m_lastSearch == LastSearch::QuickFind) {
        m_searchLanguage = language;
        const search::SearchResult result = search::quickFind(m_quickFind->index(), m_lastQuickFindText, language);
        search::SearchCriteria criteria;
        criteria.foundIds = search::resultIds(result);
        m_lastCriteria = criteria;
        showResult(result, false, true);
    }
}

void MainWindow::followSelection()
{
    if (!app::cardFollowsSelection() || !card::CardWindow::isOpenAndVisible() || !m_grid->hasFocus())
        return;
    const std::optional<qint16> id = m_grid->currentSubstance();
    if (!id || *id == m_currentCardId)
        return;
    m_currentCardId = *id;
    // Shown without taking the focus from the grid, and without a message at every row: a card
    // that cannot be composed says so in the window.
    QString error;
    if (initCard(*id, &error))
        card::CardWindow::replaceIfVisible(m_cardDocument, cardBand());
    else
        card::CardWindow::showNotAvailableIfVisible();
}

// ---------------------------------------------------------------------------------------------
// Search

search::SearchCriteria MainWindow::readCriteria() const
{
    search::SearchCriteria c;
    c.nameText = m_dcName->currentText();
    // A non-empty text equal to an entry (letter case counts) is a pick from the list.
    c.nameIsEntry = !c.nameText.isEmpty() && m_nameEntries.contains(c.nameText);
    c.unNumber = m_dcUNNumber->currentText();
    c.adrLabel = m_dcADRLabel->currentText();
    c.hin = m_dcHIN->currentText();
    c.tavc = m_dcTAVC->currentText();
    c.matchAll = m_optAll->isChecked();
    return c;
}

void MainWindow::cmdFind_Click()
{
    if (refusedDuringPrintRun())
        return;
    // A completion list still open over the form would swallow the next click on the results.
    for (QComboBox* box : {m_dcName, m_dcUNNumber, m_dcHIN, m_dcADRLabel, m_dcTAVC}) {
        if (box->completer() && box->completer()->popup())
            box->completer()->popup()->hide();
    }
    const search::SearchCriteria criteria = readCriteria();
    if (search::isCreditMode(criteria)) {
        m_grid->hide();
        updateMinimumSize();
        m_lblInfo->show();
    } else {
        m_lblInfo->hide();
    }
    if (criteria.isEmpty()) {
        common::appPrompter().showMessage(QStringLiteral("Please select at least one search criteria"),
                                  common::MessageIcon::Exclamation);
        return;
    }
    setStatus(QStringLiteral("Searching..."));
    m_grid->setEnabled(false);
    // What is on screen is what prints: the quick find's text no longer stands over these rows.
    m_quickFind->clear();

    const QList<int> order = m_columnsInitialised ? m_grid->columnOrder() : search::defaultColumnOrder();
    m_lastCriteria = criteria;
    m_lastSearch = LastSearch::Criteria;
    m_searchLanguage = common::currentLanguage();
    showResult(search::runSearch(m_session.connection(), criteria, common::currentLanguage(), order));
}

void MainWindow::quickFindFound(const search::SearchResult& result)
{
    // Printing "the found substances" prints these rows.
    search::SearchCriteria criteria;
    criteria.foundIds = search::resultIds(result);
    m_lastCriteria = criteria;
    m_lastSearch = LastSearch::QuickFind;
    m_lastQuickFindText = m_quickFind->text();
    m_searchLanguage = common::currentLanguage();
    // The criteria form no longer stands over these rows either.
    cmdClear_Click();
    // The box tells once of an index it could not build (indexFailed); a message at every key
    // typed would stand in the crew's way.
    showResult(result, false);
}

void MainWindow::showResult(const search::SearchResult& result, bool promptOnError, bool again)
{
    const qint32 n = result.count;
    m_resultCount = n;
    if (!result.error.isEmpty()) {
        // Never "No Records found" for a query that failed: the crew would take the substance for
        // absent.
        m_grid->showEmptyResult();
        const QString message = db::unreadableDatabaseMessage(result.error);
        setStatus(message);
        if (promptOnError)
            common::appPrompter().showMessage(message, common::MessageIcon::Exclamation);
        return;
    }
    if (n < 1) {
        m_grid->showEmptyResult();
    } else {
        if (again)
            m_grid->reloadResult(result);
        else
            m_grid->loadResult(result);
        if (m_grid->isHidden()) {
            m_grid->show();
            m_lblInfo->hide(); // the grid takes the credit line's place
            updateMinimumSize();
            // A maximised window stays maximised.
            if (!isMaximized() && !isFullScreen()) {
                const QSize screen = common::WindowPlace::screenTwips();
                const common::TwipsRect outer = common::toTwips(frameGeometry());
                // The stored height, at which a restored window already opened: it does not jump.
                const std::optional<QString> stored = m_place->storedValue(QStringLiteral("Height"));
                const int height =
                    stored ? std::max(geometry::restoredHeight(stored, screen.height()),
                                      qRound(geometry::minimumHeight(true) * formScale()))
                           : geometry::heightForFirstGrid(stored, outer.height, screen.height());
                m_place->setOuterSize(outer.width, height);
                const int top = geometry::topOnScreen(outer.top, height, screen.height());
                if (top != outer.top)
                    m_place->moveTo(outer.left, top);
            }
        }
        // Identities are the grid's logical columns, recorded when it was built.
        m_columnsInitialised = true;
    }
    applyLayout(); // the columns were fitted to the new rows: the name column takes the rest
    setStatus(search::statusText(n));
    m_grid->setEnabled(n > 0);
}

void MainWindow::cmdClear_Click()
{
    for (QComboBox* box : {m_dcName, m_dcADRLabel, m_dcTAVC, m_dcHIN, m_dcUNNumber}) {
        box->setCurrentIndex(-1);
        box->clearEditText();
    }
}

void MainWindow::gridDoubleClicked(qint16 id)
{
    m_currentCardId = id;
    QString error;
    if (!initCard(id, &error)) {
        reportCardFailure(error);
        return;
    }
    showCardWindow();
}

// ---------------------------------------------------------------------------------------------
// Cards: composed in the hidden card document, shown in the card window.

bool MainWindow::initCard(int id, QString* error)
{
    // The window's time limit covers laying the card out as well as composing it: a crafted card
    // of millions of characters would otherwise hold the card window long after its query ended.
    const db::Deadline deadline(m_session.connection().queryTimeLimit());
    card::CardComposer composer(m_session.connection(), m_session.uiTexts(), common::currentLanguage());
    const bool composed = composer.initCard(m_cardDocument, id, error);
    if (composed && card::cardLaysOutWithin(m_cardDocument, deadline))
        return true;
    if (deadline.passed()) {
        // Not handed on as far as it got: the window would spend as long again laying it out.
        m_cardDocument.clear();
        if (composed && error)
            *error = db::unreadableDatabaseMessage(db::queryTimeoutMessage());
    }
    return false;
}

void MainWindow::reportCardFailure(const QString& error)
{
    // A card cut short must not pass for a whole one.
    common::appPrompter().showMessage(QStringLiteral("The card could not be composed:\r\n") + error, common::MessageIcon::Exclamation);
}

std::optional<card::HazardBand> MainWindow::cardBand()
{
    const qint16 language = common::currentLanguage();
    return card::readHazardBand(m_session.connection(), m_currentCardId, card::bandLanguage(m_session, language));
}

void MainWindow::showCardWindow()
{
    if (card::CardWindow* window = card::CardWindow::showCard(m_cardDocument, cardBand(), this))
        connect(window, &QObject::destroyed, this, &MainWindow::cardWindowClosed, Qt::UniqueConnection);
}

void MainWindow::cardWindowClosed()
{
    // Esc in the card window brings the user back to the results, on the row they left.
    if (!m_shuttingDown && isVisible() && !QApplication::activeWindow())
        activateWindow();
}

void MainWindow::recomposeOpenCard()
{
    if (!card::CardWindow::isOpenAndVisible())
        return;
    // A failure still hands on the card as far as it was composed, and says so; a card of which
    // nothing could be composed (no name or no UI texts in this language) says so in the window
    // too instead of leaving it blank.
    QString error;
    const bool composed = initCard(m_currentCardId, &error);
    if (!composed && m_cardDocument.isEmpty())
        card::CardWindow::showNotAvailableIfVisible();
    else
        card::CardWindow::replaceIfVisible(m_cardDocument, cardBand());
    if (!composed)
        reportCardFailure(error);
}

// ---------------------------------------------------------------------------------------------
// Menu commands

void MainWindow::mnuFileOpen_Click()
{
    if (refusedDuringPrintRun())
        return;
    common::FileDialog::Options options;
    options.title = QStringLiteral("Open Database");
    options.filter = QStringLiteral("Database Files (*.mdb)");
    options.startFileName = m_lastDialogFileName;
    options.changeCurrentDir = true;
    const QString name = common::FileDialog::getOpenFileName(this, options);
    if (name.isEmpty())
        return;
    m_lastDialogFileName = name;
    if (db::checkDatabase(name)) {
        dbConnect(name);
        checkDatabaseInBackground(name);
    } else
        common::appPrompter().showMessage(QStringLiteral("The database could not be opened!"), common::MessageIcon::Stop);
}

void MainWindow::mnuUpdate_Click()
{
    if (refusedDuringPrintRun())
        return;
    // The Update Database dialog hides this window and shows itself, modeless.
    update::UpdateEnvironment environment;
    environment.mainWindow = this;
    environment.connectDatabase = [this](const QString& fileName) { dbConnect(fileName); };
    environment.databaseDate = [this] { return m_session.databaseDate(); };
    environment.closeOtherWindows = [this] {
        // The preview is only hidden by its close box; the update unloads it for real.
        print::closePreview();
        common::WindowRegistry::closeAllExcept(this);
    };
    update::showUpdateDialog(environment);
}

void MainWindow::mnuWhatChanged_Click()
{
    const app::DatabaseSearch search = app::databaseSearch();
    update::showLastChanges(app::updateFiles(app::startupDatabase(search), search).folder, this);
}

void MainWindow::mnuFilePrint_Click()
{
    print::PrintContext context;
    context.mainWindow = this;
    context.connection = &m_session.connection();
    context.languageCode = common::currentLanguage();
    context.lastCriteria = lastCriteria();
    context.selectionExists = isGridVisible() && resultCount() > 0;
    context.databaseDate = m_session.databaseDate();
    print::openPrintSelection(context);
}

void MainWindow::mnuFilePageSetup_Click()
{
    print::printerSetup(this);
}

void MainWindow::mnuHelpAbout_Click()
{
    AboutDialog about(m_session.databaseDate(), this);
    about.exec();
}

void MainWindow::mnuDisclaimer_Click()
{
    // Read again from the menu: nothing is recorded.
    DisclaimerDialog disclaimer(this);
    disclaimer.exec();
}

// ---------------------------------------------------------------------------------------------
// Shut-down

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The run still reads the database: it stops at its next page, and the window closes then.
    if (print::printRunActive()) {
        print::setPrintCancelled(true);
        m_closeAfterPrintRun = true;
        event->ignore();
        return;
    }
    shutDown();
    QMainWindow::closeEvent(event);
}

void MainWindow::printRunChanged(bool active)
{
    for (const char* name : {"mnuFileOpen", "mnuUpdate", "mnuFilePrint", "mnuFilePageSetup"}) {
        if (QAction* action = findChild<QAction*>(QLatin1String(name)))
            action->setEnabled(!active);
    }
    m_languageMenu->setEnabled(!active);
    m_cmdFind->setEnabled(!active);
    m_quickFind->setEnabled(!active);
    if (!active && m_closeAfterPrintRun) {
        m_closeAfterPrintRun = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

bool MainWindow::refusedDuringPrintRun()
{
    if (!print::printRunActive())
        return false;
    common::appPrompter().showMessage(QStringLiteral("Please wait until the printout has finished."),
                              common::MessageIcon::Exclamation);
    return true;
}

void MainWindow::shutDown()
{
    m_shuttingDown = true;
    m_integrityCheck->cancel();
    m_session.close();
    print::closePreview();
    common::WindowRegistry::closeAllExcept(this);
    m_place->save();
}
