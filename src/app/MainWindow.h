#pragma once

#include "card/HazardPainter.h"
#include "db/Session.h"
#include "search/SearchCriteria.h"

#include <QMainWindow>
#include <QSet>
#include <QTextDocument>

#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;
namespace common {
class WindowPlace;
}

namespace db {
class BackgroundCheck;
}
namespace search {
class QuickFindBox;
class ResultsGrid;
struct SearchResult;
}

// The main window: the search form, the results grid, the menus and the shared database objects.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Attaches the window to a database file; never reports a failure.
    void dbConnect(const QString& fileName);
    // Composes the card of substance `id` into cardDocument(); false with the reason in `error`
    // when composing stopped.
    bool initCard(int id, QString* error = nullptr);
    // Applies the current language: Name list, check marks, UI texts, an open card.
    void refreshLanguage();
    // Reads the whole database file `path` through SQLite's integrity check while the window is in
    // use, and warns when it is damaged. Connecting another file drops the check.
    void checkDatabaseInBackground(const QString& path);
    db::BackgroundCheck& integrityCheck() { return *m_integrityCheck; }

    db::Session& session() { return m_session; }
    // The hidden box in which cards are composed.
    QTextDocument& cardDocument() { return m_cardDocument; }
    qint16 currentCardId() const { return m_currentCardId; }
    // Criteria of the last search that had any; their condition selects the same substances again.
    const std::optional<search::SearchCriteria>& lastCriteria() const { return m_lastCriteria; }
    // Rows found by the last search.
    qint32 resultCount() const { return m_resultCount; }
    bool isGridVisible() const;
    QString statusText() const;
    // The edition date the status bar always shows ("Data of 01-12-2026").
    QString dataDateText() const;
    // The strip that asks for a newer edition when the data is older than the setting
    // "DataAgeWarningMonths" (default 24; 0: never); its text, empty while it is hidden.
    QString ageNotice() const;

    // The file name Open Database's file dialog starts with next: the last file chosen there.
    QString lastDialogFileName() const { return m_lastDialogFileName; }

public slots:
    void cmdFind_Click();
    void cmdClear_Click();
    void mnuFileOpen_Click();
    void mnuUpdate_Click();
    void mnuWhatChanged_Click();
    void mnuFilePrint_Click();
    void mnuFilePageSetup_Click();
    void mnuHelpAbout_Click();
    void mnuDisclaimer_Click();
    void mnuLangSel_Click(qint16 id);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    // The search form's fixed places, at the scale of the text (Larger Text).
    void placeForm();
    // Shortcuts (Enter, Esc, Ctrl+F) and the tab order, once every control exists.
    void buildKeyboard();
    void buildMenus();
    void restorePlace();
    void updateMinimumSize();
    void applyLayout();
    // Shows the rows of a search or a quick find: grid, window height the first time, status line.
    // A failed query also gives a message when `promptOnError`.
    void showResult(const search::SearchResult& result, bool promptOnError = true, bool again = false);
    void quickFindFound(const search::SearchResult& result);
    // The last search, criteria or quick find, run again in the current language (after a language
    // change): the grid keeps its sort and selected substance.
    void runLastSearchAgain();
    // With Card Follows Selection, the open card window shows the substance of the current row.
    void followSelection();
    void fillCriteriaLists();
    void fillNameList();
    void rebuildLanguageMenu();
    void checkLanguageEntry(qint16 language);
    search::SearchCriteria readCriteria() const;
    void setStatus(const QString& text);
    // The status bar's date and the age strip, for the connected database and the current language.
    void showDataAge();
    void colourAgeStrip();
    void gridDoubleClicked(qint16 id);
    // A card that could not be composed: says why.
    void reportCardFailure(const QString& error);
    void reportDamage(const QString& path, const QStringList& problems);
    // Hooks the card window fills: show it with a copy of cardDocument(); recompose it when open.
    void showCardWindow();
    void cardWindowClosed();
    void recomposeOpenCard();
    // The hazard band of the card of currentCardId(), its meanings in the current language.
    std::optional<card::HazardBand> cardBand();
    void shutDown();
    // While a print run is under way nothing may change the session it prints from.
    void printRunChanged(bool active);
    bool refusedDuringPrintRun();

    db::Session m_session;
    common::WindowPlace* m_place; // the outer place in twips, as the stored settings and the layout rules count it
    QTextDocument m_cardDocument;
    db::BackgroundCheck* m_integrityCheck = nullptr;

    QWidget* m_quickFindStrip = nullptr;
    search::QuickFindBox* m_quickFind = nullptr;
    QFrame* m_frame1 = nullptr;
    QLabel* m_labels[5] = {};
    QComboBox* m_dcName = nullptr;
    QComboBox* m_dcUNNumber = nullptr;
    QComboBox* m_dcHIN = nullptr;
    QComboBox* m_dcADRLabel = nullptr;
    QComboBox* m_dcTAVC = nullptr;
    QPushButton* m_cmdFind = nullptr;
    QPushButton* m_cmdClear = nullptr;
    QRadioButton* m_optAny = nullptr;
    QRadioButton* m_optAll = nullptr;
    search::ResultsGrid* m_grid = nullptr;
    QLabel* m_lblInfo = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_dataDate = nullptr;
    QFrame* m_ageStrip = nullptr;
    QLabel* m_ageText = nullptr;
    bool m_ageStripClosed = false; // closed by the user: not shown again in this run
    QMenu* m_languageMenu = nullptr;

    // What the grid shows: the last search that ran, in the language it ran in.
    enum class LastSearch { None, Criteria, QuickFind };
    LastSearch m_lastSearch = LastSearch::None;
    QString m_lastQuickFindText;
    qint16 m_searchLanguage = 0;
    QTimer* m_followTimer = nullptr;

    QSet<QString> m_nameEntries; // the Name list's texts, for telling a pick from typed text at once
    std::optional<search::SearchCriteria> m_lastCriteria;
    qint32 m_resultCount = 0;
    bool m_columnsInitialised = false;
    qint16 m_currentCardId = 0;
    QString m_lastDialogFileName;
    bool m_shuttingDown = false;
    bool m_closeAfterPrintRun = false;
};
