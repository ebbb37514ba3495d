/*
 * Shows the disclaimer in a modal box that the user leaves by agreeing. The constructor stacks a
 * painted banner, a heading, the text and the button from top to bottom; the text's measured
 * height pushes the button down, and the button's bottom edge then sets the height of the window.
 * The button is connected to accept, while reject is overridden to do nothing, so the usual ways
 * of cancelling a dialog have no effect.
 */
#include "app/DisclaimerDialog.h"

#include "card/HazardPainter.h"
#include "common/Twips.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

using common::toPixels;

// The banner, drawn here rather than shipped as a picture: a hazard diamond beside the name.
QPixmap bannerPixmap()
{
    QPixmap pixmap(273, 117);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Both end points have y = 0, so the colour changes from left to right only.
    QLinearGradient band(0, 0, 273, 0);
    band.setColorAt(0.0, QColor(200, 30, 20));
    band.setColorAt(1.0, QColor(245, 140, 20));
    p.fillRect(QRect(0, 0, 273, 117), band);

    // The sign occupies x from 10 to 102, which is why the texts below start at 110 and 112.
    card::HazardDiamond sign{QColor(255, 205, 0)};
    sign.markScale = 44.0 / 92.0; // a 44-pixel mark
    card::paintHazardDiamond(p, QRectF(10, 12, 92, 92), sign);

    p.setPen(Qt::white);
    QFont name(QStringLiteral("Arial"));
    name.setBold(true);
    name.setPixelSize(30);
    p.setFont(name);
    p.drawText(QRect(110, 18, 160, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vantoris"));
    QFont sub(QStringLiteral("Arial"));
    sub.setPixelSize(13);
    p.setFont(sub);
    p.drawText(QRect(112, 60, 160, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Dangerous goods\nintervention cards"));
    return pixmap;
}

} // namespace

QString DisclaimerDialog::disclaimerText()
{
    return QStringLiteral("Olmar has developed Vantoris in good faith and has made every "
                          "effort to ensure the reliability and completeness of the information provided. "
                          "They are designed as guidelines to be used by fire crews, in the case of an "
                          "emergency response to a chemical transport accident. The information available "
                          "on the Vantoris should be applied on the basis of sound judgement, taking into "
                          "consideration the particular circumstances of each accident and the specialised "
                          "equipment available. Consequently, this information may not be sufficient or "
                          "appropriate in all cases and the authors will not be liable for the results of any "
                          "misinterpretation or misuse of this information by fire crews or any other persons.");
}

// CustomizeWindowHint drops the default decorations and no close button is asked for, in line with
// reject ignoring such requests.
DisclaimerDialog::DisclaimerDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmDisclaimer"));
    setWindowTitle(QStringLiteral("Disclaimer"));
    setModal(true);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(bannerPixmap());
    image->setGeometry(toPixels({90, 150, 4095, 1755}));

    auto* heading = new QLabel(QStringLiteral("DISCLAIMER"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(9.75);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);
    heading->setGeometry(toPixels({450, 2010, 6375, 315}));

    auto* text = new QLabel(disclaimerText(), this);
    text->setObjectName(QStringLiteral("Label2"));
    // Must be set before heightForWidth is called below, or the text would be measured as
    // unwrapped lines.
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setTextFormat(Qt::PlainText);
    QRect textPlace = toPixels({240, 2430, 6795, 2025});
    // The system font may need more lines than the designed box holds: the box grows, never clips.
    textPlace.setHeight(std::max(textPlace.height(), text->heightForWidth(textPlace.width())));
    text->setGeometry(textPlace);

    auto* ok = new QPushButton(QStringLiteral("I agree"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    // Enter presses this button, so it counts as agreeing.
    ok->setDefault(true);
    QRect okPlace = toPixels({5820, 4650, 1215, 375});
    // The button moves down only if the text has outgrown its box. As designed, the text ends at
    // 2430 + 2025 = 4455 twips; with the gap of 150 that makes 4605, still above the button's
    // 4650, so it stays.
    okPlace.moveTop(std::max(okPlace.top(), textPlace.bottom() + toPixels(150)));
    ok->setGeometry(okPlace);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The designed height is a minimum. It has to be worked out last, once the button has its
    // final place, so that the margin below the button survives a long text.
    setFixedSize(toPixels(7245), std::max(toPixels(5160), okPlace.bottom() + toPixels(150)));
}

// QDialog routes both Esc and a close request through reject. As the dialog is still visible
// afterwards, the close event is ignored and the box stays open.
void DisclaimerDialog::reject()
{
    // Neither Esc nor the window manager may dismiss it: only "I agree".
}
