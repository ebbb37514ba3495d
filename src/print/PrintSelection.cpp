/*
 * Lets the user pick what to print and in which order, then hands both to the startRun callback
 * for a printout or a preview. The constructor builds and places all the controls in code, with
 * button ids equal to the numbers of the choices and orders, so that selectClicked(), choice() and
 * order() can convert between them directly. Choosing an option only switches the order frame on
 * or off; nothing runs until startPrint() has closed the dialog.
 */
#include "print/PrintSelection.h"

#include "common/Twips.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace print {

using common::toPixels;

PrintSelection::PrintSelection(bool selectionExists, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPrintSel"));
    setWindowTitle(QStringLiteral("Print Selection"));
    // Closing only hides the dialog, so choice() and order() can still be read afterwards and its
    // owner decides when it goes.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_frame1 = new QGroupBox(QStringLiteral("What would you like to print?"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    auto* selectGroup = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        m_select[i] = new QRadioButton(printChoiceCaption(PrintChoice(i)), m_frame1);
        m_select[i]->setObjectName(QStringLiteral("optSelect_%1").arg(i));
        selectGroup->addButton(m_select[i], i);
    }
    // Checking a button in code emits no idClicked, so selectClicked() does not run for this first
    // choice and the order frame starts enabled.
    m_select[0]->setChecked(true);
    // The two "selected" choices need the rows of a search.
    for (int i = 0; i < 5; ++i) {
        // Settled once, when the dialog is built: a search made while it is open does not enable
        // these choices.
        if (usesLastSearch(PrintChoice(i)))
            m_select[i]->setEnabled(selectionExists);
    }
    connect(selectGroup, &QButtonGroup::idClicked, this, &PrintSelection::selectClicked);

    m_frame2 = new QGroupBox(QStringLiteral("Print Order"), this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    auto* orderGroup = new QButtonGroup(this);
    const char* orderTexts[2] = {"Order by UN Number", "Order by Substance name"};
    for (int i = 0; i < 2; ++i) {
        m_order[i] = new QRadioButton(QString::fromLatin1(orderTexts[i]), m_frame2);
        m_order[i]->setObjectName(QStringLiteral("optOrder_%1").arg(i));
        orderGroup->addButton(m_order[i], i);
    }
    m_order[0]->setChecked(true);

    auto makeButton = [this](const QString& text, const QString& name) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        return button;
    };
    QPushButton* ok = makeButton(QStringLiteral("Print"), QStringLiteral("OKButton"));
    QPushButton* cancel = makeButton(QStringLiteral("Cancel"), QStringLiteral("CancelButton"));
    QPushButton* preview = makeButton(QStringLiteral("Preview"), QStringLiteral("cmdPreview"));
    QPushButton* setupButton = makeButton(QStringLiteral("Setup..."), QStringLiteral("cmdSetup"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { startPrint(false); });
    connect(preview, &QPushButton::clicked, this, [this] { startPrint(true); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects as well
    // The callback is looked up at each click, so it may be assigned after construction; without
    // one the button does nothing. The dialog stays open either way.
    connect(setupButton, &QPushButton::clicked, this, [this] {
        if (setup)
            setup();
    });

    // The designed places and sizes (in twips), each grown only as far as the system's font needs.
    int optionHeight = toPixels(195);
    int optionWidth = toPixels(2955);
    // Both groups go into one maximum, so all seven options share a size and line up across the
    // two frames.
    for (QRadioButton* option : m_select) {
        optionHeight = qMax(optionHeight, option->sizeHint().height());
        optionWidth = qMax(optionWidth, option->sizeHint().width());
    }
    for (QRadioButton* option : m_order) {
        optionHeight = qMax(optionHeight, option->sizeHint().height());
        optionWidth = qMax(optionWidth, option->sizeHint().width());
    }
    // At least two pixels stay between neighbouring options when a large font makes them taller
    // than the designed pitch.
    const int pitch = qMax(toPixels(300), optionHeight + 2);
    const int optionLeft = toPixels(120);
    const int frameWidth = qMax(toPixels(3315), optionLeft + optionWidth + toPixels(120));
    for (int i = 0; i < 5; ++i)
        m_select[i]->setGeometry(optionLeft, toPixels(300) + i * pitch, optionWidth, optionHeight);
    // At the designed sizes the sum is 300 + 4 * 300 + 195 + 240 = 1935 twips, exactly the
    // minimum, so any growth of the options makes the frame taller.
    const int frame1Height = qMax(toPixels(1935), toPixels(300) + 4 * pitch + optionHeight + toPixels(240));
    m_frame1->setGeometry(toPixels(240), toPixels(240), frameWidth, frame1Height);
    for (int i = 0; i < 2; ++i)
        m_order[i]->setGeometry(optionLeft, toPixels(240) + i * pitch, optionWidth, optionHeight);
    const int frame2Height = qMax(toPixels(915), toPixels(240) + pitch + optionHeight + toPixels(120));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 to get the edge below
    // it.
    const int frame2Top = m_frame1->geometry().bottom() + 1 + toPixels(225);
    m_frame2->setGeometry(toPixels(240), frame2Top, frameWidth, frame2Height);

    QPushButton* buttons[4] = {ok, cancel, preview, setupButton};
    int buttonWidth = toPixels(1215);
    int buttonHeight = toPixels(375);
    for (QPushButton* button : buttons) {
        buttonWidth = qMax(buttonWidth, button->sizeHint().width());
        buttonHeight = qMax(buttonHeight, button->sizeHint().height());
    }
    const int buttonLeft = toPixels(240) + frameWidth + toPixels(345);
    // At the designed sizes the order frame starts at 240 + 1935 + 225 = 2400 twips, which makes
    // this 0. Otherwise Preview and Setup move down by the same amount and stay beside that frame.
    const int grown = frame2Top - toPixels(2400); // how far the font pushed the order frame down
    const int buttonTops[4] = {toPixels(240), toPixels(240) + qMax(toPixels(480), buttonHeight + 7), toPixels(2310) + grown,
                               toPixels(2310) + grown + qMax(toPixels(510), buttonHeight + 7)};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setGeometry(buttonLeft, buttonTops[i], buttonWidth, buttonHeight);

    const int right = buttonLeft + buttonWidth + toPixels(195);
    // The taller of the two columns decides the height: by design the order frame ends at 2400 +
    // 915 = 3315 twips and Setup at 2310 + 510 + 375 = 3195.
    const int bottom = qMax(m_frame2->geometry().bottom(), setupButton->geometry().bottom()) + 1 + toPixels(210);
    setFixedSize(right, bottom);
}

PrintChoice PrintSelection::choice() const
{
    for (int i = 0; i < 5; ++i) {
        if (m_select[i]->isChecked())
            return PrintChoice(i);
    }
    // Reached only if no button is checked, which the exclusive group and the initial check
    // prevent in normal use.
    return PrintChoice::SubstanceList;
}

int PrintSelection::order() const
{
    for (int i = 0; i < 2; ++i) {
        if (m_order[i]->isChecked())
            return i;
    }
    return 0;
}

void PrintSelection::selectClicked(int index)
{
    // The choices printed by card code have no order.
    const bool ordered = !printsPerCardCode(PrintChoice(index));
    // A child disabled by its own call stays disabled when its parent is enabled again, so frame
    // and buttons are switched together. The checked order is kept and order() still returns it
    // while disabled.
    m_frame2->setEnabled(ordered);
    m_order[0]->setEnabled(ordered);
    m_order[1]->setEnabled(ordered);
}

void PrintSelection::startPrint(bool preview)
{
    const PrintChoice chosen = choice();
    const int chosenOrder = order();
    // The dialog is gone before the run starts.
    accept();
    if (startRun)
        startRun(chosen, chosenOrder, preview);
}

} // namespace print
