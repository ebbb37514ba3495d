/*
 * Shows messages, questions and file dialogs, each of which can be replaced by a prepared answer.
 * Windows reach message boxes through appPrompter(), which prefers an installed prompter to the
 * built-in one. The file dialogs first use up a name left by setNextFileName() and open a real
 * dialog only when there is none.
 */
#include "common/Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <optional>

namespace common {

namespace {

// Not owned: whoever installs a prompter keeps it alive until another one or nullptr takes its
// place.
Prompter* installedPrompter = nullptr;
// Being optional, it tells "no answer prepared" from an empty name, which stands for a cancelled
// dialog.
std::optional<QString> nextFileName;

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void MessageBoxPrompter::showMessage(const QString& text, MessageIcon icon)
{
    QMessageBox box(boxIcon(icon), QStringLiteral("Vantoris"), text, QMessageBox::Ok, m_parent);
    box.exec();
}

bool MessageBoxPrompter::askYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Vantoris"), text, QMessageBox::Yes | QMessageBox::No,
                    m_parent);
    box.setDefaultButton(QMessageBox::No);
    // Escape or closing the box counts as No, so true comes back only when Yes was chosen.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

Prompter& appPrompter()
{
    // Built on the first call and kept until the program ends; it has no parent, so its boxes
    // belong to no particular window.
    static MessageBoxPrompter boxes;
    return installedPrompter ? *installedPrompter : boxes;
}

void setAppPrompter(Prompter* prompter)
{
    installedPrompter = prompter;
}

QString FileDialog::getOpenFileName(QWidget* parent, const Options& options)
{
    QString chosen;
    if (nextFileName) {
        chosen = *nextFileName;
        // Cleared before the name is checked, so a refused answer is used up too and the next call
        // shows a dialog.
        nextFileName.reset();
    } else {
        chosen = QFileDialog::getOpenFileName(parent, options.title, options.startFileName, options.filter, nullptr,
                                              options.hideFilterPatterns ? QFileDialog::HideNameFilterDetails
                                                                         : QFileDialog::Options());
    }
    // A missing file or a folder gives the same empty result as cancelling, for prepared answers
    // as well.
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return QString();
    if (options.changeCurrentDir)
        QDir::setCurrent(QFileInfo(chosen).absolutePath());
    return QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
}

QString FileDialog::getSaveFileName(QWidget* parent, const Options& options, QString* selectedFilter)
{
    QString chosen;
    if (nextFileName) {
        chosen = *nextFileName;
        nextFileName.reset();
    } else {
        chosen = QFileDialog::getSaveFileName(parent, options.title, options.startFileName, options.filter,
                                              selectedFilter);
    }
    // Only an empty name is refused here, since a file to be saved need not exist yet.
    if (chosen.isEmpty())
        return QString();
    if (options.changeCurrentDir)
        QDir::setCurrent(QFileInfo(chosen).absolutePath());
    return QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
}

void FileDialog::setNextFileName(const QString& fileName)
{
    nextFileName = fileName;
}

} // namespace common
