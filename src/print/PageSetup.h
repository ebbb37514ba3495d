#pragma once

#include <QPageLayout>
#include <QString>

// The page set-up rules the program and the tool share, and the texts of the printing status.
namespace print {

// No side of a printed page gets less margin than this unless the user sets it so.
constexpr qreal defaultMinimumMarginMm = 15;

// `layout` with each margin raised to at least `minimumMm` (millimetres); the paper, orientation
// and larger margins stay. An invalid layout gives A4 portrait with the minimum margins.
QPageLayout withMinimumMargins(const QPageLayout& layout, qreal minimumMm = defaultMinimumMarginMm);

// The layout the tool prints on: A4 portrait with the default margins.
QPageLayout defaultPageLayout();

// Print Setup's "Page Footer": the running lines of every printout (PrintDocument::setRunningLines),
// remembered per user as "PageFooter". Off unless chosen.
bool pageFooterSetting();
void setPageFooterSetting(bool on);

// The printing status window's lines: the device ("on the %s on %s", the printer and its port or
// file) and the page ("Now printing Page %d of" and the number of pages).
QString printingDeviceLine(const QString& printer, const QString& port);
QString printingPageLine(int page, int pages);

} // namespace print
