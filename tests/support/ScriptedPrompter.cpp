/*
 * Logs messages and questions in one list, in the order shown; questions use up `answers` from the
 * front, then fall back to `defaultAnswer`.
 */
#include "support/ScriptedPrompter.h"

void ScriptedPrompter::showMessage(const QString& text, common::MessageIcon icon)
{
    shown.append({text, icon, false});
}

bool ScriptedPrompter::askYesNo(const QString& text)
{
    shown.append({text, common::MessageIcon::Question, true});
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

QStringList ScriptedPrompter::texts() const
{
    QStringList result;
    for (const Shown& s : shown)
        result << s.text;
    return result;
}
