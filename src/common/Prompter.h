#pragma once

#include <QString>

namespace common {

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

} // namespace common
