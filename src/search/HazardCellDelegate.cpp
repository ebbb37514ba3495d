#include "search/HazardCellDelegate.h"

#include "card/HazardPainter.h"
#include "card/HinMeaning.h"
#include "search/SearchQuery.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace search {

namespace {

QPixmap blankPixmap(int size, qreal pixelRatio)
{
    QPixmap pixmap(QSize(size, size) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon iconOf(const QPixmap& pixmap)
{
    // The same picture when the row is selected: placard colours are not tinted.
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Selected);
    icon.addPixmap(pixmap, QIcon::Active);
    return icon;
}

} // namespace

HazardCellDelegate::HazardCellDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    for (int column = 0; column < resultColumnCount; ++column) {
        if (columnTitle(column) == QLatin1String("HIN"))
            m_hinColumn = column;
        else if (columnTitle(column) == QLatin1String("ADR Label"))
            m_labelColumn = column;
    }
}

QIcon HazardCellDelegate::iconFor(int column, const QString& text, int size, qreal pixelRatio) const
{
    if (size < 4)
        return {};
    QString code;
    bool water = false;
    if (column == m_labelColumn) {
        const QStringList codes = card::adrLabelCodes(text);
        if (codes.isEmpty())
            return {};
        code = codes.first();
    } else if (column == m_hinColumn && card::reactsDangerouslyWithWater(text)) {
        water = true;
    } else {
        return {};
    }
    const QString key = (water ? QStringLiteral("X") : QStringLiteral("L") + code) + u'/' + QString::number(size)
        + u'/' + QString::number(pixelRatio);
    if (const auto it = m_icons.constFind(key); it != m_icons.constEnd())
        return *it;

    QPixmap pixmap = blankPixmap(size, pixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (water) {
        // The red mark of water danger: a red square with a white X.
        const QRectF box(1, 1, size - 2, size - 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(card::adr::red());
        painter.drawRoundedRect(box, size * 0.15, size * 0.15);
        painter.setPen(QPen(card::adr::white(), qMax(1.5, size * 0.14), Qt::SolidLine, Qt::RoundCap));
        const qreal in = size * 0.3;
        painter.drawLine(QPointF(in, in), QPointF(size - in, size - in));
        painter.drawLine(QPointF(size - in, in), QPointF(in, size - in));
    } else {
        card::paintPlacard(painter, QRectF(0, 0, size, size), code);
    }
    painter.end();
    const QIcon icon = iconOf(pixmap);
    m_icons.insert(key, icon);
    return icon;
}

void HazardCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const int column = index.column();
    if (column != m_hinColumn && column != m_labelColumn)
        return;
    const int size = qMax(0, option->rect.height() - 2);
    const qreal ratio = option->widget ? option->widget->devicePixelRatioF() : 1.0;
    const QIcon icon = iconFor(column, option->text, size, ratio);
    if (icon.isNull())
        return;
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->icon = icon;
    option->decorationSize = QSize(size, size);
    option->decorationPosition = QStyleOptionViewItem::Left;
}

} // namespace search
