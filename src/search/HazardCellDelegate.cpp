/*
 * Adds hazard signs to two columns of the results on top of Qt's standard item painting. The
 * placard goes into the style option as its decoration in initStyleOption(), which the base class
 * calls for both painting and measuring. The red bar is drawn by paint() itself, so sizeHint() has
 * to add its room separately. Column identities and model columns are compared directly and must
 * be the same numbers.
 */
#include "search/HazardCellDelegate.h"

#include "card/AdrLabels.h"
#include "card/HazardPainter.h"
#include "card/HinMeaning.h"
#include "search/SearchQuery.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace search {

namespace {

// The water mark: a red bar this wide, then a gap before the text.
constexpr int markWidth = 3;
constexpr int markRoom = 5;

} // namespace

HazardCellDelegate::HazardCellDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    // A title that is not found leaves its column at -1, which no valid index has, so that sign is
    // simply not drawn.
    for (int column = 0; column < resultColumnCount; ++column) {
        if (columnTitle(column) == QLatin1String("HIN"))
            m_hinColumn = column;
        else if (columnTitle(column) == QLatin1String("ADR Label"))
            m_labelColumn = column;
    }
}

bool HazardCellDelegate::hasWaterMark(int column, const QString& text) const
{
    return column == m_hinColumn && card::reactsDangerouslyWithWater(text);
}

QIcon HazardCellDelegate::iconFor(int column, const QString& text, int size, qreal pixelRatio) const
{
    if (column != m_labelColumn || size < 4)
        return {};
    const QStringList codes = card::adrLabelCodes(text);
    if (codes.isEmpty())
        return {};
    // Only the first label counts, so texts that begin with the same label share one icon; size
    // and pixel ratio are in the key because the picture is rendered for exactly these.
    const QString key = codes.first() + u'/' + QString::number(size) + u'/' + QString::number(pixelRatio);
    if (const auto it = m_icons.constFind(key); it != m_icons.constEnd())
        return *it;

    // 16 pixels at a ratio of 1.5 make a pixmap of 24 device pixels, while the painter still works
    // in 0 to 16.
    QPixmap pixmap(QSize(size, size) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    card::paintPlacard(painter, QRectF(0, 0, size, size), codes.first());
    painter.end();
    // The same picture in a selected row: placard colours are not tinted.
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Selected);
    icon.addPixmap(pixmap, QIcon::Active);
    m_icons.insert(key, icon);
    return icon;
}

void HazardCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // Must come first: it fills option->text, from which the placard is chosen.
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() != m_labelColumn)
        return;
    // A cell 20 pixels high gets a placard of 16; under 8 pixels iconFor() returns none.
    const int size = qMax(0, option->rect.height() - 4);
    const qreal ratio = option->widget ? option->widget->devicePixelRatioF() : 1.0;
    const QIcon icon = iconFor(index.column(), option->text, size, ratio);
    if (icon.isNull())
        return;
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->icon = icon;
    option->decorationSize = QSize(size, size);
    option->decorationPosition = QStyleOptionViewItem::Left;
}

void HazardCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!hasWaterMark(index.column(), index.data().toString())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell as usual, moved right by the mark's room; the mark in the room it leaves.
    QStyleOptionViewItem shifted = option;
    // setLeft() keeps the right edge, so the cell gets 5 pixels narrower and does not run into its
    // neighbour.
    shifted.rect.setLeft(option.rect.left() + markRoom);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QRect room(option.rect.left(), option.rect.top(), markRoom, option.rect.height());
    // The base class paints only the shifted rectangle, so the strip needs its own background,
    // highlighted in a selected row.
    painter->fillRect(room, option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));
    QStyledItemDelegate::paint(painter, shifted, index);
    painter->fillRect(QRect(room.left(), room.top(), markWidth, room.height()), card::adr::red());
}

QSize HazardCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The same test as in paint(), so that the width measured includes the 5 pixels taken there.
    if (hasWaterMark(index.column(), index.data().toString()))
        size.rwidth() += markRoom;
    return size;
}

} // namespace search
