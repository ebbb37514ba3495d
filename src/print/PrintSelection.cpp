#include "print/PrintSelection.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace print {

namespace {

constexpr int px(int twips)
{
    return twips / 15;
}

} // namespace

PrintSelection::PrintSelection(bool selectionExists, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPrintSel"));
    setWindowTitle(QStringLiteral("Print Selection"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_frame1 = new QGroupBox(QStringLiteral("What would you like to print?"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    auto* selectLayout = new QVBoxLayout(m_frame1);
    auto* selectGroup = new QButtonGroup(this);
    const char* selectTexts[5] = {"Complete list of substance data", "All Vantoris", "All Vantoris per substance",
                                  "Vantoris selected", "Vantoris per substance selected"};
    for (int i = 0; i < 5; ++i) {
        m_select[i] = new QRadioButton(QString::fromLatin1(selectTexts[i]), m_frame1);
        m_select[i]->setObjectName(QStringLiteral("optSelect_%1").arg(i));
        selectLayout->addWidget(m_select[i]);
        selectGroup->addButton(m_select[i], i);
    }
    m_select[0]->setChecked(true);
    // The two "selected" choices need the rows of a search.
    for (int i = 0; i < 5; ++i) {
        if (usesLastSearch(PrintChoice(i)))
            m_select[i]->setEnabled(selectionExists);
    }
    connect(selectGroup, &QButtonGroup::idClicked, this, &PrintSelection::selectClicked);

    m_frame2 = new QGroupBox(QStringLiteral("Print Order"), this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    auto* orderLayout = new QVBoxLayout(m_frame2);
    auto* orderGroup = new QButtonGroup(this);
    const char* orderTexts[2] = {"Order by UN Number", "Order by Substance name"};
    for (int i = 0; i < 2; ++i) {
        m_order[i] = new QRadioButton(QString::fromLatin1(orderTexts[i]), m_frame2);
        m_order[i]->setObjectName(QStringLiteral("optOrder_%1").arg(i));
        orderLayout->addWidget(m_order[i]);
        orderGroup->addButton(m_order[i], i);
    }
    m_order[0]->setChecked(true);

    auto makeButton = [this](const QString& text, const QString& name) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setMinimumWidth(px(1215));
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
    connect(setupButton, &QPushButton::clicked, this, [this] {
        if (setup)
            setup();
    });

    auto* frames = new QVBoxLayout;
    frames->addWidget(m_frame1);
    frames->addSpacing(px(225));
    frames->addWidget(m_frame2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(preview);
    buttons->addWidget(setupButton);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(px(240), px(240), px(240), px(240));
    layout->setSpacing(px(345));
    layout->addLayout(frames, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

PrintChoice PrintSelection::choice() const
{
    for (int i = 0; i < 5; ++i) {
        if (m_select[i]->isChecked())
            return PrintChoice(i);
    }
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
