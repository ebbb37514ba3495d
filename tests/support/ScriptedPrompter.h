#pragma once

#include "common/Prompter.h"

#include <QList>
#include <QString>
#include <QStringList>

// Answers questions from a list given in advance and records everything it was shown.
class ScriptedPrompter : public common::Prompter
{
public:
    struct Shown {
        QString text;
        common::MessageIcon icon;
        bool question;
    };

    void showMessage(const QString& text, common::MessageIcon icon) override;
    bool askYesNo(const QString& text) override;

    // Answers used in order; when they run out, `defaultAnswer`.
    QList<bool> answers;
    bool defaultAnswer = false;
    QList<Shown> shown;

    QStringList texts() const;
};
