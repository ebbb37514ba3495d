#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/Dialogs.h"
#include "app/DisclaimerDialog.h"
#include "app/MainWindowGeometry.h"
#include "app/ProductInfo.h"
#include "app/ProgramIcon.h"
#include "app/Settings.h"
#include "app/Twips.h"
#include "app/WindowPlace.h"
#include "app/WindowRegistry.h"
#include "card/CardComposer.h"
#include "card/CardWindow.h"
#include "db/DatabaseChecks.h"
#include "print/PrintState.h"
#include "print/Printing.h"
#include "search/ResultsGrid.h"
#include "search/SearchQuery.h"
#include "update/UpdateDialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

using units::toPixels;
using units::toTwips;

namespace {

QComboBox* criteriaBox(QWidget* parent, const char* name, QRect place)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(20);
    // Typed text stays as typed (a typed beginning searches by prefix); matches are offered in a list.
    box->completer()->setCompletionMode(QCompleter::PopupCompletion);
    box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    box->setGeometry(place);
    return box;
}

// A caption left of its box. A system font wider than the designed one would run into the box:
// the caption's font then shrinks a little rather than the boxes moving.
QLabel* caption(QWidget* parent, const char* name, const QString& text, int left, int top, int boxLeft)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(toPixels(left), toPixels(top));
    label->adjustSize();
    const int room = toPixels(boxLeft - left - 60);
    QFont f = label->font();
    while (label->width() > room && f.pointSizeF() > 7.0) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        label->setFont(f);
        label->adjustSize();
    }
    return label;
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
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), m_place(new WindowPlace(this, QStringLiteral("Main")))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(product::programName());
    setWindowIcon(app::programIcon());
    buildControls();
    buildMenus();
    restorePlace();
    // The card window prints its own copy of the card, straight to the printer.
    card::CardWindow::setPrintHandler([this](card::CardWindow& window) {
        if (const QTextDocument* card = window.cardDocument())
            print::printCardDocument(*card, this);
    });
    connect(&print::printRunNotifier(), &print::PrintRunNotifier::runActiveChanged, this,
            &MainWindow::printRunChanged);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("form"));
    setCentralWidget(form);

    m_frame1 = new QFrame(form);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setFrameShape(QFrame::HLine);
    m_frame1->setFrameShadow(QFrame::Sunken);
    m_frame1->setGeometry(toPixels(-100), toPixels(-50), toPixels(7335), toPixels(90));

    m_labels[0] = caption(form, "Label1", QStringLiteral("Name"), 300, 420, 1320);
    m_dcName = criteriaBox(form, "dcName", toPixels({1320, 360, 3795, 330}));
    m_labels[1] = caption(form, "Label2", QStringLiteral("UN Number"), 300, 900, 1320);
    m_dcUNNumber = criteriaBox(form, "dcUNNumber", toPixels({1320, 840, 1035, 315}));
    m_labels[3] = caption(form, "Label4", QStringLiteral("HIN"), 2820, 900, 3480);
    m_dcHIN = criteriaBox(form, "dcHIN", toPixels({3480, 840, 1035, 315}));
    m_labels[2] = caption(form, "Label3", QStringLiteral("ADR Label"), 300, 1320, 1320);
    m_dcADRLabel = criteriaBox(form, "dcADRLabel", toPixels({1320, 1260, 1035, 315}));
    m_labels[4] = caption(form, "Label5", QStringLiteral("TAVC"), 2820, 1320, 3480);
    m_dcTAVC = criteriaBox(form, "dcTAVC", toPixels({3480, 1260, 1035, 315}));

    m_cmdFind = new QPushButton(QStringLiteral("Find Now"), form);
    m_cmdFind->setObjectName(QStringLiteral("cmdFind"));
    m_cmdFind->setGeometry(toPixels({5400, 360, geometry::buttonWidth, 375}));
    m_cmdFind->setDefault(true);
    m_cmdClear = new QPushButton(QStringLiteral("New Search"), form);
    m_cmdClear->setObjectName(QStringLiteral("cmdClear"));
    m_cmdClear->setGeometry(toPixels({5400, 960, geometry::buttonWidth, 375}));
    connect(m_cmdFind, &QPushButton::clicked, this, &MainWindow::cmdFind_Click);
    connect(m_cmdClear, &QPushButton::clicked, this, &MainWindow::cmdClear_Click);
    // A main window has no default or cancel button of its own: Enter finds, Esc starts anew.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* find = new QShortcut(QKeySequence(key), this);
        connect(find, &QShortcut::activated, m_cmdFind, &QPushButton::click);
    }
    auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(clear, &QShortcut::activated, m_cmdClear, &QPushButton::click);

    m_optAny = new QRadioButton(QStringLiteral("Select substances matching any of the criteria"), form);
    m_optAny->setObjectName(QStringLiteral("opt1_0"));
    m_optAll = new QRadioButton(QStringLiteral("Select substances matching all of the criteria"), form);
    m_optAll->setObjectName(QStringLiteral("opt1_1"));
    m_optAny->move(toPixels(300), toPixels(1860));
    m_optAll->move(toPixels(300), toPixels(2220));
    m_optAny->adjustSize();
    m_optAll->adjustSize();
    m_optAny->setChecked(true);

    m_grid = new search::ResultsGrid(form);
    m_grid->setObjectName(QStringLiteral("mshSearchRes"));
    m_grid->setGeometry(toPixels({geometry::gridLeft, geometry::gridTop, 6700, 1095}));
    m_grid->hide();
    connect(m_grid, &search::ResultsGrid::substanceActivated, this, &MainWindow::gridDoubleClicked);

    m_lblInfo = new QLabel(QStringLiteral("Olmar Vantoris Offline was developed by Quenderly"), form);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    QFont creditFont(QStringLiteral("Arial"));
    creditFont.setPointSize(18);
    m_lblInfo->setFont(creditFont);
    m_lblInfo->setWordWrap(true);
    m_lblInfo->setAlignment(Qt::AlignCenter);
    m_lblInfo->setGeometry(toPixels({geometry::gridLeft, geometry::gridTop, 6700, 1095}));
    m_lblInfo->hide();

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    m_statusLabel = new QLabel(QStringLiteral("Ready"), bar);
    m_statusLabel->setObjectName(QStringLiteral("sbStatusBarText"));
    bar->addWidget(m_statusLabel, 1);
    setStatusBar(bar);

    setTabOrder(m_dcName, m_dcUNNumber);
    setTabOrder(m_dcUNNumber, m_dcHIN);
    setTabOrder(m_dcHIN, m_dcADRLabel);
    setTabOrder(m_dcADRLabel, m_dcTAVC);
    setTabOrder(m_dcTAVC, m_cmdFind);
    setTabOrder(m_cmdFind, m_cmdClear);
    setTabOrder(m_cmdClear, m_optAny);
    setTabOrder(m_optAny, m_optAll);
    setTabOrder(m_optAll, m_grid);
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
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBar0"));
    add(file, "mnuFilePrint", QStringLiteral("&Print..."), &MainWindow::mnuFilePrint_Click);
    add(file, "mnuFilePageSetup", QStringLiteral("Print Set&up..."), &MainWindow::mnuFilePageSetup_Click);
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileBar1"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    m_languageMenu = bar->addMenu(QStringLiteral("&Language"));
    m_languageMenu->setObjectName(QStringLiteral("mnuLanguage"));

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
    m_place->setMinimumOuterSize(geometry::minimumWidth, geometry::minimumHeight(isGridVisible()));
}

void MainWindow::restorePlace()
{
    const QSize screen = WindowPlace::screenTwips();
    const units::TwipsRect place =
        geometry::restoredPlace(m_place->storedText(QStringLiteral("Left"), QStringLiteral("1000")),
                                m_place->storedText(QStringLiteral("Top"), QStringLiteral("1000")),
                                m_place->storedText(QStringLiteral("Width"), QStringLiteral("6500")),
                                screen.width(), screen.height());
    updateMinimumSize();
    // The minimum width of the resize rules takes over from the stored minimum.
    m_place->setOuterSize(std::max(place.width, geometry::minimumWidth), place.height);
    m_place->moveTo(place.left, place.top);
    applyLayout();
}

void MainWindow::applyLayout()
{
    if (isMinimized())
        return;
    const int outerWidth = toTwips(frameGeometry().width());
    const int innerHeight = toTwips(height() - menuBar()->height());
    const geometry::Layout l = geometry::layoutFor(outerWidth, innerHeight);

    m_frame1->setGeometry(toPixels(-100), toPixels(-50), toPixels(l.frameWidth), toPixels(90));
    m_cmdClear->move(toPixels(l.clearLeft), m_cmdClear->y());
    m_cmdFind->move(toPixels(l.findLeft), m_cmdFind->y());
    m_dcName->resize(toPixels(l.nameWidth), m_dcName->height());
    m_grid->setGeometry(toPixels(geometry::gridLeft), toPixels(geometry::gridTop), toPixels(l.gridWidth),
                        toPixels(l.gridHeight));
    m_grid->setNameColumnWidth(toPixels(l.nameColumnWidth));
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

// ---------------------------------------------------------------------------------------------
// Connection and language

void MainWindow::dbConnect(const QString& fileName)
{
    m_session.connect(fileName, settings::currentLanguage());
    fillCriteriaLists();
    rebuildLanguageMenu();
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
    checkLanguageEntry(settings::currentLanguage());
}

void MainWindow::checkLanguageEntry(qint16 language)
{
    for (QAction* action : m_languageMenu->actions())
        action->setChecked(action->data().toInt() == language);
}

void MainWindow::mnuLangSel_Click(qint16 id)
{
    if (refusedDuringPrintRun()) {
        checkLanguageEntry(settings::currentLanguage());
        return;
    }
    settings::setLanguage(id);
    refreshLanguage();
}

void MainWindow::refreshLanguage()
{
    const qint16 language = settings::currentLanguage();
    m_session.reloadNameList(language);
    fillNameList();
    checkLanguageEntry(language);
    m_session.reloadUiTexts(language);
    m_dcName->setCurrentIndex(-1);
    m_dcName->clearEditText();
    recomposeOpenCard();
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
        appPrompter().showMessage(QStringLiteral("Please select at least one search criteria"),
                                  MessageIcon::Exclamation);
        return;
    }
    setStatus(QStringLiteral("Searching..."));
    m_grid->setEnabled(false);

    const QList<int> order = m_columnsInitialised ? m_grid->columnOrder() : search::defaultColumnOrder();
    m_lastCriteria = criteria;
    const search::SearchResult result =
        search::runSearch(m_session.connection(), criteria, settings::currentLanguage(), order);
    const qint32 n = result.count;
    m_resultCount = n;
    if (n < 1) {
        m_grid->showEmptyResult();
    } else {
        m_grid->loadResult(result);
        if (m_grid->isHidden()) {
            const QString stored = m_place->storedText(QStringLiteral("Height"), QStringLiteral("6500"));
            const int height = geometry::heightForFirstGrid(stored);
            m_grid->show();
            m_lblInfo->hide(); // the grid takes the credit line's place
            updateMinimumSize();
            m_place->setOuterSize(toTwips(frameGeometry().width()), height);
        }
        // Identities are the grid's logical columns, recorded when it was built.
        m_columnsInitialised = true;
    }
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
    if (!initCard(id))
        return;
    showCardWindow();
}

// ---------------------------------------------------------------------------------------------
// Cards: composed in the hidden card document, shown in the card window.

bool MainWindow::initCard(int id)
{
    card::CardComposer composer(m_session.connection(), m_session.uiTexts(), settings::currentLanguage());
    return composer.initCard(m_cardDocument, id);
}

bool MainWindow::initTav(const QString& tavc, bool card)
{
    card::CardComposer composer(m_session.connection(), m_session.uiTexts(), settings::currentLanguage());
    return composer.initTav(m_cardDocument, tavc, card);
}

void MainWindow::showCardWindow()
{
    card::CardWindow::showCard(m_cardDocument);
}

void MainWindow::recomposeOpenCard()
{
    if (!card::CardWindow::isOpenAndVisible())
        return;
    // A failure still hands on the card as far as it was composed.
    (void)initCard(m_currentCardId);
    card::CardWindow::replaceIfVisible(m_cardDocument);
}

// ---------------------------------------------------------------------------------------------
// Menu commands

void MainWindow::mnuFileOpen_Click()
{
    if (refusedDuringPrintRun())
        return;
    FileDialog::Options options;
    options.title = QStringLiteral("Open Database");
    options.filter = QStringLiteral("Database Files (*.mdb)");
    options.startFileName = m_lastDialogFileName;
    options.changeCurrentDir = true;
    const QString name = FileDialog::getOpenFileName(this, options);
    if (name.isEmpty())
        return;
    m_lastDialogFileName = name;
    if (db::checkDatabase(name))
        dbConnect(name);
    else
        appPrompter().showMessage(QStringLiteral("The database could not be opened!"), MessageIcon::Stop);
}

void MainWindow::mnuUpdate_Click()
{
    if (refusedDuringPrintRun())
        return;
    // The Update Database dialog hides this window and shows itself, modeless.
    update::UpdateEnvironment environment;
    environment.mainWindow = this;
    environment.connectDatabase = [this](const QString& fileName) { dbConnect(fileName); };
    environment.closeOtherWindows = [this] {
        // The preview is only hidden by its close box; the update unloads it for real.
        print::closePreview();
        WindowRegistry::closeAllExcept(this);
    };
    update::showUpdateDialog(environment);
}

void MainWindow::mnuFilePrint_Click()
{
    print::PrintContext context;
    context.mainWindow = this;
    context.connection = &m_session.connection();
    context.uiTexts = &m_session.uiTexts();
    context.languageCode = settings::currentLanguage();
    context.lastCriteria = lastCriteria();
    context.selectionExists = isGridVisible() && resultCount() > 0;
    print::openPrintSelection(context);
}

void MainWindow::mnuFilePageSetup_Click()
{
    print::printerSetup(this);
}

void MainWindow::mnuHelpAbout_Click()
{
    AboutDialog about(this);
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
    if (!active && m_closeAfterPrintRun) {
        m_closeAfterPrintRun = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

bool MainWindow::refusedDuringPrintRun()
{
    if (!print::printRunActive())
        return false;
    appPrompter().showMessage(QStringLiteral("Please wait until the printout has finished."),
                              MessageIcon::Exclamation);
    return true;
}

void MainWindow::shutDown()
{
    m_session.close();
    print::closePreview();
    WindowRegistry::closeAllExcept(this);
    m_place->save();
}
