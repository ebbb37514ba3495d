#pragma once

#include "card/HazardPainter.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace card {

// The hazard band of the card window: the orange plate, the HIN's meaning, one placard per label and
// the water warning, drawn by paintHazardBand in the window's colours. Tooltips name each placard's
// class and give the plate's meaning.
class HazardBandView : public QWidget
{
    Q_OBJECT
public:
    explicit HazardBandView(QWidget* parent = nullptr);

    void setBand(const std::optional<HazardBand>& band);
    const std::optional<HazardBand>& band() const { return m_band; }
    // The height of the pictures' row in pixels (the window's zoom); 0: the widget's height less
    // the warning. With a row, a meaning without room beside the pictures goes under them.
    void setRowHeight(qreal row);
    qreal rowHeight() const { return m_row; }
    // Where the band's parts are in the widget.
    BandLayout bandLayout() const;

    // The tooltip at `pos` (widget coordinates); empty where there is none.
    QString toolTipAt(const QPoint& pos) const;

    // Called with +1 or -1 for Ctrl and the mouse wheel over the band.
    std::function<void(int)> zoomStep;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    std::optional<HazardBand> m_band;
    qreal m_row = 0;
    int m_wheel = 0;
};

// Steps of the mouse wheel with Ctrl held, as zoom steps: adds `delta` (eighths of a degree) to
// `pending` and returns the whole steps (+ in, - out) it makes.
int wheelZoomSteps(int& pending, int delta);

} // namespace card
