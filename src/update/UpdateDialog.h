#pragma once

#include "common/DateText.h"
#include "common/Dialogs.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>

namespace update {

// What the update borrows from the main window. Plugged in by the main window's Update Database
// command; every member may stay empty (then that step is skipped or done the default way).
struct UpdateEnvironment {
    // Hidden while the dialog and the update run; shown again on every exit.
    QWidget* mainWindow = nullptr;
    // The main window's dbConnect(fileName).
    std::function<void(const QString&)> connectDatabase;
    // The date of the database the main window is connected to (it changes when the update
    // reconnects the window).
    std::function<QDate()> databaseDate;
    // databaseDate(), or the default date when none is given.
    QDate currentDatabaseDate() const { return databaseDate ? databaseDate() : common::defaultDatabaseDate(); }
    // Closes every window but the main window (the preview window clears previewLoaded). Empty:
    // every other visible top-level window is closed.
    std::function<void()> closeOtherWindows;
    // The folder of "Vantori.mdb"; empty: the database the program opens at start-up, replaced in
    // its folder or, when that cannot be written, in the per-user data folder.
    QString folder;
    // Where the data file comes from: empty, the file dialog; else the download address (or
    // folder) of Download and Update.
    QString dataAddress;
};

// The update dialog, frmUpdate: where to get the data file, Cancel and Continue.
class UpdateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UpdateDialog(UpdateEnvironment environment, QWidget* parent = nullptr);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void continueUpdate();
    void downloadAndUpdate();

    UpdateEnvironment m_environment;
    QString m_address; // the setting "DataFileAddress"
    bool m_continuing = false;
};

// How the update's open-file dialog asks for the data file.
common::FileDialog::Options dataFileDialogOptions();

// The Update Database command: hides the main window and shows the update dialog (not modal; it
// deletes itself when closed).
UpdateDialog* showUpdateDialog(const UpdateEnvironment& environment);

// Runs the whole update under the progress window: hides the main window, closes the other
// windows, replaces the database, reports the new date and shows the main window again.
void updateDatabase(const UpdateEnvironment& environment);

} // namespace update
