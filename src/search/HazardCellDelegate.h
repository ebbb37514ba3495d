#pragma once

#include <QHash>
#include <QIcon>
#include <QStyledItemDelegate>

namespace search {

// Draws the results grid's cells with the hazard at a glance: a small placard of the first label
// before the ADR label, and a red X mark before a HIN that begins with X (reacts dangerously with
// water). The cells' texts are unchanged.
class HazardCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit HazardCellDelegate(QObject* parent = nullptr);

    // The picture shown before `text` in result column `column` (a column identity), `size` pixels
    // square; a null icon when there is none.
    QIcon iconFor(int column, const QString& text, int size, qreal pixelRatio) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int m_hinColumn = -1;
    int m_labelColumn = -1;
    mutable QHash<QString, QIcon> m_icons;
};

} // namespace search
