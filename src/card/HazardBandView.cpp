/*
 * Shows one substance's hazard band as a widget and answers the mouse over it. The stored band is
 * the only content: painting and tooltips both start from it and the widget's current rectangle,
 * so nothing has to be refreshed on a resize. Ctrl with the wheel is turned into whole zoom steps
 * and handed to the zoomStep callback; the view does not zoom itself.
 */
#include "card/HazardBandView.h"

#include "card/AdrLabels.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

namespace card {

int wheelZoomSteps(int& pending, int delta)
{
    // One notch of a wheel is 120; fine-grained wheels and touch pads add up to it.
    pending += delta;
    const int steps = pending / 120;
    // Keeps the remainder for the next event. With 100 pending, a delta of 50 makes 150: one step,
    // 30 kept. Division truncates towards zero, so -150 likewise gives -1 and keeps -30.
    pending -= steps * 120;
    return steps;
}

HazardBandView::HazardBandView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("hazardBand"));
    // Qt no longer clears the background before a paint event, so paintEvent has to fill the
    // widget even when there is no band.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void HazardBandView::setBand(const std::optional<HazardBand>& band)
{
    m_band = band;
    update();
}

QString HazardBandView::toolTipAt(const QPoint& pos) const
{
    if (!m_band)
        return {};
    const BandLayout layout = hazardBandLayout(QRectF(rect()), *m_band);
    for (qsizetype i = 0; i < layout.placards.size(); ++i) {
        // The diamond, not its square: a corner of the square belongs to no placard.
        const QRectF r = layout.placards.at(i);
        const QPointF d = QPointF(pos) - r.center();
        // The offsets from the centre, as shares of the half width and half height, add up to at
        // most 1 inside the diamond. In a 100 by 100 square, (30, 20) gives 1.0 and hits; (40, 40)
        // gives 1.6 and misses.
        if (qAbs(d.x()) / (r.width() / 2) + qAbs(d.y()) / (r.height() / 2) <= 1.0)
            return placardToolTip(layout.labels.at(i), m_band->language);
    }
    if (layout.plate.contains(pos)) {
        // The number as the data gives it, then what the band says of it; a composed meaning in
        // italics, as in the band (the tooltip is then rich text).
        const HinDescription meaning = describeHin(m_band->hin, m_band->language);
        // Negative when no part of the meaning is composed. The tooltip then stays plain text and
        // must not be escaped, or entities would show up literally.
        const qsizetype from = meaning.composedFrom;
        const auto text = [from](const QString& plain) { return from >= 0 ? plain.toHtmlEscaped() : plain; };
        QString first = text(QStringLiteral("HIN ") + m_band->hin);
        if (!meaning.text.isEmpty()) {
            first += QStringLiteral(": ");
            first += from >= 0 ? text(meaning.text.left(from)) + QStringLiteral("<i>") + text(meaning.text.mid(from))
                    + QStringLiteral("</i>")
                               : meaning.text;
        }
        QStringList lines{first};
        if (reactsDangerouslyWithWater(m_band->hin))
            lines << text(waterWarning(m_band->language));
        lines << text(QStringLiteral("UN %1").arg(m_band->unNumber));
        return from >= 0 ? QStringLiteral("<qt>") + lines.join(QStringLiteral("<br>")) + QStringLiteral("</qt>")
                         : lines.join(u'\n');
    }
    if (!layout.warning.isEmpty() && layout.warning.contains(pos))
        return waterWarning(m_band->language);
    return {};
}

bool HazardBandView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void HazardBandView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const BandColours colours{palette().color(QPalette::Base), palette().color(QPalette::Text)};
    if (!m_band) {
        painter.fillRect(rect(), colours.background);
        return;
    }
    paintHazardBand(painter, QRectF(rect()), *m_band, colours);
}

void HazardBandView::wheelEvent(QWheelEvent* event)
{
    // Without Ctrl or a callback the base class gets the event, and m_wheel keeps its remainder.
    if (!(event->modifiers() & Qt::ControlModifier) || !zoomStep) {
        QWidget::wheelEvent(event);
        return;
    }
    const int steps = wheelZoomSteps(m_wheel, event->angleDelta().y());
    for (int i = 0; i < qAbs(steps); ++i)
        zoomStep(steps > 0 ? 1 : -1);
    event->accept();
}

} // namespace card
