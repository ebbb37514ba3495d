#pragma once

#include "common/Prompter.h"

#include <QString>

class QWidget;

namespace common {

// Message boxes of the program: caption "Vantoris", the given icon, questions with Yes and No
// where No is the default.
class MessageBoxPrompter : public Prompter
{
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void showMessage(const QString& text, MessageIcon icon) override;
    bool askYesNo(const QString& text) override;

private:
    QWidget* m_parent;
};

// The prompter every window uses. Tests install a ScriptedPrompter; nullptr restores message boxes.
Prompter& appPrompter();
void setAppPrompter(Prompter* prompter);

// Open-file dialogs, answerable by tests in advance.
class FileDialog
{
public:
    struct Options {
        QString title;
        QString filter;          // Qt filter syntax, e.g. "Database Files (*.mdb)"
        QString startFileName;   // file name (or path) the dialog starts with
        bool changeCurrentDir = false; // leave the process's current folder at the chosen file's folder
        // Show only the filter's description, the text before its last "(patterns)"; so a
        // description may name other patterns than the ones the filter applies.
        bool hideFilterPatterns = false;
    };

    // The chosen existing file, or an empty text when the user cancelled.
    static QString getOpenFileName(QWidget* parent, const Options& options);

    // A file name to save to, or an empty text when the user cancelled. `selectedFilter`, when given,
    // receives the filter the user picked (unchanged when a test answered in advance).
    static QString getSaveFileName(QWidget* parent, const Options& options, QString* selectedFilter = nullptr);

    // The next call returns `fileName` without showing a dialog ("" = cancelled). One answer per call.
    static void setNextFileName(const QString& fileName);
};

} // namespace common
