/*
 * Builds the dialog that starts a database update and runs the update behind a progress window.
 * showUpdateDialog hides the main window and opens the dialog; cancelling shows the main window
 * again, while its two continue paths close the dialog and queue updateDatabase on the event loop.
 * updateDatabase closes the other windows, then gives replaceDatabase a host that answers through
 * the splash window and the caller's UpdateEnvironment. That environment is copied into the dialog
 * and again into the queued call, so the update does not depend on the dialog still existing.
 */
#include "update/UpdateDialog.h"

#include "common/ColourScheme.h"
#include "common/DateText.h"
#include "common/Dialogs.h"
#include "common/LinkLabel.h"
#include "common/ProductInfo.h"
#include "common/Settings.h"
#include "common/Twips.h"
#include "db/DatabaseChecks.h"
#include "update/ChangesWindow.h"
#include "update/DatabaseLocation.h"
#include "update/SplashWindow.h"
#include "update/UpdatePolicy.h"
#include "update/UpdateWorkflow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace update {

namespace {

using common::toPixels;

// Puts controls at their designed places (in twips) row by row, but moves every later row down
// when this system's font makes a text taller than designed, so that no text is cut or overlaps.
class RowPlacer
{
public:
    // Takes the dialog's width in pixels, while the positions and sizes given to the other methods
    // are twips. Call row() before placing anything in a row, and take the rows from top to
    // bottom, because the shift only grows.
    explicit RowPlacer(int dialogWidth) : m_dialogWidth(dialogWidth) {}

    // A new row whose designed top is `top`; later rows keep their designed distances.
    void row(int top)
    {
        m_rowDesignTop = toPixels(top);
        m_previousBottom = m_rowBottom;
        int y = toPixels(top) + m_shift;
        // Too close to the row above: the missing pixels join m_shift and so move all later rows
        // as well. With no shift yet, a designed y of 62 and a previous bottom of 64, the row
        // starts at 70 and m_shift becomes 8.
        if (y < m_previousBottom + gap) {
            m_shift += m_previousBottom + gap - y;
            y = m_previousBottom + gap;
        }
        m_rowTop = y;
    }
    // A label in the current row: with `width` it wraps inside that width (never past the
    // dialog's right margin) and is at least `height` tall; without, it sizes to its text.
    QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top, int width = 0,
                  int height = 0)
    {
        auto* label = new QLabel(text, parent);
        label->setObjectName(name);
        place(label, left, top, width, height);
        return label;
    }

    // `top` is a design position in the dialog, not an offset in the row: the row's own design top
    // is subtracted, so a control designed lower than its row stays lower by the same distance.
    void place(QLabel* label, int left, int top, int width = 0, int height = 0)
    {
        const int x = toPixels(left);
        const int y = m_rowTop + toPixels(top) - m_rowDesignTop;
        const int room = m_dialogWidth - x - margin;
        const int natural = label->sizeHint().width();
        // A text that would run past the right margin wraps even when no width was asked for. In a
        // dialog 400 pixels wide, a label at x 12 has 380 pixels of room.
        if (width > 0 || natural > room) {
            const int w = std::min(width > 0 ? toPixels(width) : room, room);
            // Word wrap must be on before heightForWidth is asked, or the height would not count
            // the wrapped lines.
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setGeometry(x, y, w, std::max(toPixels(height), label->heightForWidth(w)));
        } else {
            label->move(x, y);
            label->adjustSize();
        }
        // QRect::bottom() is the last pixel inside the rectangle, hence the + 1. The maximum keeps
        // the tallest control of the row, which row() then measures against.
        m_rowBottom = std::max(m_rowBottom, label->geometry().bottom() + 1);
    }

    void place(QWidget* widget, int left, int top, int width, int height)
    {
        widget->setGeometry(toPixels(left), m_rowTop + toPixels(top) - m_rowDesignTop, toPixels(width),
                            toPixels(height));
        m_rowBottom = std::max(m_rowBottom, widget->geometry().bottom() + 1);
    }

    // The pixels by which the last row has moved down; the dialog adds them to its designed
    // height.
    int shift() const { return m_shift; }

private:
    static constexpr int gap = 6;
    static constexpr int margin = 8;
    int m_dialogWidth;
    int m_shift = 0;
    int m_rowTop = 0;
    int m_rowDesignTop = 0;
    int m_rowBottom = 0;
    int m_previousBottom = 0;
};

// Answers the workflow's questions with real windows. It holds references only, so the splash
// window and the environment must outlive it.
class WindowUpdateHost : public UpdateHost
{
public:
    WindowUpdateHost(SplashWindow& splash, const UpdateEnvironment& environment)
        : m_splash(splash), m_environment(environment)
    {
    }

    bool reportProgress(const QString& text) override { return m_splash.reportProgress(text); }
    common::Prompter& prompter() override { return common::appPrompter(); }

    QString chooseDataFile() override { return common::FileDialog::getOpenFileName(&m_splash, dataFileDialogOptions()); }

    void connectDatabase(const QString& path) override
    {
        if (m_environment.connectDatabase)
            m_environment.connectDatabase(path);
    }

    // Asked afresh on each call, so the answer can change once connectDatabase has moved the main
    // window to another file.
    QDate currentDatabaseDate() const override { return m_environment.currentDatabaseDate(); }

    bool confirmChanges(const ChangeSummary& summary) override { return confirmUpdate(summary, &m_splash); }
    qint16 summaryLanguage() const override { return common::currentLanguage(); }

private:
    SplashWindow& m_splash;
    const UpdateEnvironment& m_environment;
};

// The default when the environment brings no closeOtherWindows. It must run before the splash
// window is shown, or it would close that too. With a null main window no window is spared for
// being the main one.
void closeOtherTopLevelWindows(QWidget* mainWindow)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != mainWindow && w->isVisible() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
            w->close();
    }
}

UpdateFiles updateFiles(const UpdateEnvironment& environment)
{
    UpdateFiles files;
    // With a given folder, `source` stays empty and the workflow then reads the database in that
    // same folder. Otherwise the start-up search decides both where to read and where to write.
    if (!environment.folder.isEmpty()) {
        files.folder = environment.folder;
    } else {
        const app::DatabaseSearch search = app::databaseSearch();
        files = app::updateFiles(app::startupDatabase(search), search);
    }
    files.dataAddress = environment.dataAddress;
    return files;
}

} // namespace

common::FileDialog::Options dataFileDialogOptions()
{
    common::FileDialog::Options options;
    options.title = QStringLiteral("Select Downloaded Data File ");
    // The description names the published forms; the patterns also take "va*.dat" with more after
    // it (va-test.dat2, va1.dat.bak).
    options.filter = QStringLiteral("Vantori data (va*.dat;va*.asc;va*.gz) (va*.dat* va*.asc va*.gz)");
    options.hideFilterPatterns = true;
    options.startFileName = QString();
    // The import writes its log in the current folder: the dialog must not move it.
    options.changeCurrentDir = false;
    return options;
}

UpdateDialog::UpdateDialog(UpdateEnvironment environment, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("Update Database"));
    // The main window is hidden meanwhile: closing this dialog must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont larger = font();
    larger.setPointSizeF(9.75);
    const int width = toPixels(6045);
    RowPlacer rows(width);
    auto newRow = [&rows](int top) { rows.row(top); };

    newRow(270);
    QLabel* label1 = rows.label(this, QStringLiteral("Label1"), QStringLiteral("Your Database Date:"), 270, 270);
    QLabel* date = rows.label(this, QStringLiteral("lblDate"), common::formatDisplayDate(m_environment.currentDatabaseDate()), 1950, 270);
    // Keeps the date clear of its caption when the font makes the caption wider than designed.
    date->move(std::max(date->x(), label1->geometry().right() + 6), date->y());

    newRow(630);
    rows.label(this, QStringLiteral("Label4"),
               QStringLiteral("To start database update process you first need to obtain latest export file from"),
               180, 630);

    newRow(930);
    auto* site = new common::LinkLabel(QStringLiteral("Vantoris Web Site"), common::productWebSite(), this);
    site->setObjectName(QStringLiteral("lblURL0"));
    site->setToolTip(site->target());
    rows.place(site, 180, 930);

    newRow(1320);
    // Where the publisher puts the data file: the settings' address (an admin's, for a fleet).
    m_address = loadUpdatePolicy().dataFileAddress;
    const QString folderAddress = addressFolder(m_address);
    // A folder becomes a file: URL so that the link can open it; any other address is used as it
    // stands.
    const QString linkTarget = folderAddress.isEmpty() ? m_address : QUrl::fromLocalFile(folderAddress).toString();
    auto* download = new common::LinkLabel(QStringLiteral("Click here"), linkTarget, this);
    download->setObjectName(QStringLiteral("lblURL1"));
    download->setToolTip(download->target());
    // The font is set before the label is placed, because place() measures the text with it.
    download->setFont(larger);
    download->setAlignment(Qt::AlignCenter);
    rows.place(download, 180, 1320);
    // Reads on from the link, on its base line and clear of it whatever the font.
    QLabel* label5 = rows.label(this, QStringLiteral("Label5"), QStringLiteral("To start download immediately."),
                                1440, 1320);
    // Both labels now end on the same pixel row, so the row's bottom that place() recorded still
    // holds.
    label5->move(std::max(label5->x(), download->geometry().right() + 6),
                 download->y() + download->height() - label5->height());

    newRow(1710);
    rows.label(this, QStringLiteral("Label6"),
               QStringLiteral("When downloaded file will be available press Continue button and select it in a next "
                              "dialog. Database update process will start."),
               180, 1710, 5595, 495);

    newRow(2400);
    rows.label(this, QStringLiteral("Label7"),
               QStringLiteral("Because of big data amount update process may take a while, please be patient."), 180,
               2400, 5685, 615);

    newRow(3150);
    auto* warning = new QLabel(QStringLiteral("Warning!"), this);
    warning->setObjectName(QStringLiteral("Label2"));
    warning->setFont(larger);
    // Designed 60 twips below the top of its row, so that the larger text lines up with the
    // paragraph beside it.
    rows.place(warning, 150, 3210);
    QPalette red = warning->palette();
    red.setColor(QPalette::WindowText, common::currentColourScheme().warningText());
    warning->setPalette(red);
    // Back to twips, since label() expects them. The right edge stays at 5865: a left of 1110
    // gives a width of 4755, a left of 1300 gives 4565.
    const int label3Left = std::max(1110, common::toTwips(warning->geometry().right() + 8));
    rows.label(this, QStringLiteral("Label3"),
               QStringLiteral("On Windows NT, Windows 2000, Windows XP user should have administrative privileges to "
                              "update database!"),
               label3Left, 3150, 5865 - label3Left, 435);

    newRow(3840);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    rows.place(cancel, 120, 3840, 1215, 375);
    // Keeps Enter on Continue: a focused auto-default button would take over the dialog's default.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &UpdateDialog::reject);

    auto* ok = new QPushButton(QStringLiteral("Continue"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    rows.place(ok, 4710, 3840, 1215, 375);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &UpdateDialog::continueUpdate);

    // An address the program can fetch from itself: fetched, checked and imported in one go.
    if (isDownloadAddress(m_address) || !folderAddress.isEmpty()) {
        auto* fetch = new QPushButton(QStringLiteral("Download and Update"), this);
        fetch->setObjectName(QStringLiteral("cmdDownload"));
        fetch->setToolTip(m_address);
        fetch->setAutoDefault(false);
        // In twips, unlike the outer `width`, which is in pixels and is used again for the fixed
        // size below. At the minimum of 1815 the button starts at 4710 - 120 - 1815 = 2775.
        const int width = std::max(1815, common::toTwips(fetch->sizeHint().width()) + 120);
        rows.place(fetch, 4710 - 120 - width, 3840, width, 375);
        connect(fetch, &QPushButton::clicked, this, &UpdateDialog::downloadAndUpdate);
    }

    setFixedSize(width, toPixels(4380) + rows.shift());

    // Comes after setFixedSize, since rect() must already have the final size to be centred.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// QDialog's own reject() only hides the dialog. Going through close() runs closeEvent, which
// brings the main window back, and lets WA_DeleteOnClose take effect.
void UpdateDialog::reject()
{
    close();
}

void UpdateDialog::closeEvent(QCloseEvent* event)
{
    // Cancel, Esc and the title bar's close box all lead back to the main window.
    if (!m_continuing && m_environment.mainWindow)
        m_environment.mainWindow->show();
    // Accepted here without calling QDialog::closeEvent, which would call reject() again.
    event->accept();
}

void UpdateDialog::continueUpdate()
{
    // Set before close(), so that closeEvent leaves the main window hidden for the update.
    m_continuing = true;
    close();
    // Runs once this dialog's click has returned, from the program's own event loop.
    const UpdateEnvironment environment = m_environment;
    // The lambda owns a copy of the environment and the timer's context is the application,
    // because the dialog may be deleted before the call runs.
    QTimer::singleShot(0, qApp, [environment] { updateDatabase(environment); });
}

void UpdateDialog::downloadAndUpdate()
{
    // A non-empty address makes replaceDatabase fetch the file itself instead of opening the file
    // dialog.
    m_environment.dataAddress = m_address;
    continueUpdate();
}

UpdateDialog* showUpdateDialog(const UpdateEnvironment& environment)
{
    if (environment.mainWindow)
        environment.mainWindow->hide();
    auto* dialog = new UpdateDialog(environment);
    // The returned pointer must not be used after the dialog has closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

void updateDatabase(const UpdateEnvironment& environment)
{
    if (environment.mainWindow)
        environment.mainWindow->hide();
    if (environment.closeOtherWindows)
        environment.closeOtherWindows();
    else
        closeOtherTopLevelWindows(environment.mainWindow);

    bool replaced = false;
    {
        // The inner block destroys the host and then the splash window before the final message
        // appears.
        SplashWindow splash;
        splash.show();
        // Lets the splash window paint before the long work begins on this same thread.
        QCoreApplication::processEvents();
        WindowUpdateHost host(splash, environment);
        replaced = replaceDatabase(host, updateFiles(environment));
        splash.finish();
    }
    // A stop or a failure gets no message here, as the workflow reports its own failures. The date
    // is read after the reconnection, so it is the new one.
    if (replaced)
        common::appPrompter().showMessage(QStringLiteral("Database updated succesfully!\r\nNew database date: ")
                                      + common::formatShortDate(environment.currentDatabaseDate()),
                                  common::MessageIcon::None);
    if (environment.mainWindow)
        environment.mainWindow->show();
}

} // namespace update
