#pragma once

#include "common/ProgressReporter.h"
#include "common/Prompter.h"

namespace tool {

// Messages and questions on stderr; questions answered by the --yes flag, never read from stdin,
// so the tool can run unattended from scripts.
class ToolPrompter : public common::Prompter, public common::ProgressReporter
{
public:
    explicit ToolPrompter(bool answerYes, bool showProgress = false)
        : m_answerYes(answerYes), m_showProgress(showProgress)
    {
    }
    void showMessage(const QString& text, common::MessageIcon icon) override;
    bool askYesNo(const QString& text) override;
    // Shows the status on stderr (when asked to); never stops.
    bool reportProgress(const QString& text) override;

private:
    bool m_answerYes;
    bool m_showProgress;
};

} // namespace tool
