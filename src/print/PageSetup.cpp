/*
 * Builds page layouts with guaranteed margins, keeps the footer choice in the settings, and words
 * the printing status. defaultPageLayout() starts from zero margins, so withMinimumMargins()
 * brings each side to the minimum.
 */
#include "print/PageSetup.h"

#include "common/Settings.h"

#include <QPageSize>
#include <QStringList>

namespace print {

QPageLayout withMinimumMargins(const QPageLayout& layout, qreal minimumMm)
{
    QPageLayout result = layout.isValid()
                             ? layout
                             : QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    // setMargins() reads its values in the layout's current unit, so the switch to millimetres has
    // to come before it.
    result.setUnits(QPageLayout::Millimeter);
    const QMarginsF m = result.margins(QPageLayout::Millimeter);
    // With a minimum of 15, margins of 10, 20, 15 and 0 become 15, 20, 15 and 15.
    const QMarginsF raised(qMax(m.left(), minimumMm), qMax(m.top(), minimumMm), qMax(m.right(), minimumMm),
                           qMax(m.bottom(), minimumMm));
    // The printer's own minimum margins are lifted so that the raised margins are accepted as they are.
    result.setMode(QPageLayout::StandardMode);
    result.setMinimumMargins(QMarginsF());
    result.setMargins(raised);
    return result;
}

QPageLayout defaultPageLayout()
{
    return withMinimumMargins(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                          QPageLayout::Millimeter));
}

bool pageFooterSetting()
{
    // Anything but "1" counts as off, including a missing entry, which reads as "0".
    return common::readSetting(common::windowSection(), QStringLiteral("PageFooter"), QStringLiteral("0")).trimmed()
           == QLatin1String("1");
}

void setPageFooterSetting(bool on)
{
    common::writeSetting(common::windowSection(), QStringLiteral("PageFooter"),
                         on ? QStringLiteral("1") : QStringLiteral("0"));
}

QString printingDeviceLine(const QString& printer, const QString& port)
{
    // Filled place by place, so that a name holding "%s" itself is printed as it stands.
    const QStringList parts = QStringLiteral("on the %s on %s").split(QStringLiteral("%s"));
    // The split yields "on the ", " on " and an empty tail, so all three indexes exist.
    return parts.at(0) + printer + parts.at(1) + port + parts.at(2);
}

QString printingPageLine(int page, int pages)
{
    return QStringLiteral("Now printing Page %d of").replace(QStringLiteral("%d"), QString::number(page))
           + QLatin1Char(' ') + QString::number(pages);
}

} // namespace print
