#pragma once

#include <QHash>
#include <QIcon>
#include <QStyledItemDelegate>

namespace search {

// Draws the results grid's cells with the hazard at a glance: a placard of the first label, as tall
// as the text and with its class number, before the ADR label, and a red bar at the left of a HIN
// that begins with X (reacts dangerously with water), which leaves the narrow column its text. The
// cells' texts are unchanged.
class HazardCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit HazardCellDelegate(QObject* parent = nullptr);

    // The placard shown before `text` in result column `column` (a column identity), `size` pixels
    // square; a null icon when there is none.
    QIcon iconFor(int column, const QString& text, int size, qreal pixelRatio) const;
    // True when the cell carries the red water mark.
    bool hasWaterMark(int column, const QString& text) const;
    // True when cells of `column` may draw more than their text (a placard or the water mark):
    // their width is then measured through sizeHint().
    bool drawsBesideText(int column) const;
    // The side of a placard in a row of text in `metrics`: at least the text's height, large enough
    // for the class number.
    static int placardSize(const QFontMetrics& metrics);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int m_hinColumn = -1;
    int m_labelColumn = -1;
    mutable QHash<QString, QIcon> m_icons;
};

} // namespace search
