#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Every message box and question of the program goes through a Prompter: the GUI answers with
// message boxes, the tool on the terminal, tests by script. The core never opens a window itself.

enum class MessageIcon { None, Stop, Exclamation, Question, Information };

class Prompter
{
public:
    virtual ~Prompter() = default;
    // A message with one OK button.
    virtual void showMessage(const QString& text, MessageIcon icon) = 0;
    // A question with Yes and No, No being the default. True for Yes.
    virtual bool askYesNo(const QString& text) = 0;
};

// Progress poll of long runs (the import, the update stages): shows `text`, lets the user
// interface run, and answers true when the user asked to stop and confirmed it.
class ProgressReporter
{
public:
    virtual ~ProgressReporter() = default;
    virtual bool reportProgress(const QString& text) = 0;
};

// Answers questions from a list given in advance and records everything it was shown.
class ScriptedPrompter : public Prompter
{
public:
    struct Shown {
        QString text;
        MessageIcon icon;
        bool question;
    };

    void showMessage(const QString& text, MessageIcon icon) override;
    bool askYesNo(const QString& text) override;

    // Answers used in order; when they run out, `defaultAnswer`.
    QList<bool> answers;
    bool defaultAnswer = false;
    QList<Shown> shown;

    QStringList texts() const;
};

// A progress reporter that records the texts and never stops (or stops at a given text).
class RecordingProgress : public ProgressReporter
{
public:
    bool reportProgress(const QString& text) override;
    QStringList texts;
    QString stopAt; // answer true the first time this text is reported
    bool stopped = false;
};
