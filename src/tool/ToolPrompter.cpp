/*
 * Prints the messages, questions and progress of running work to stderr, and settles questions
 * without waiting for input.
 */
#include "tool/ToolPrompter.h"

#include "tool/Commands.h"

#include <QTextStream>

namespace tool {

void ToolPrompter::showMessage(const QString& text, common::MessageIcon)
{
    QTextStream(stderr) << terminalText(text) << "\n";
}

bool ToolPrompter::askYesNo(const QString& text)
{
    QTextStream(stderr) << terminalText(text) << (m_answerYes ? " [answered Yes]\n" : " [answered No; use --yes]\n");
    return m_answerYes;
}

bool ToolPrompter::reportProgress(const QString& text)
{
    if (m_showProgress)
        QTextStream(stderr) << terminalText(text) << "\n";
    // False means go on, whether or not the text was shown.
    return false;
}

} // namespace tool
