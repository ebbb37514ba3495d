#pragma once

#include <QString>

#include <optional>

class QMimeData;
class QTextDocument;

// Handing a card on: to the clipboard and to files a crew can mail.
namespace card {

// The card as RTF (under "text/rtf" and "application/rtf"), HTML and plain text together.
QMimeData* cardMimeData(const QTextDocument& document);

enum class CardFileFormat { Pdf, Rtf, Html };

// The format a file name asks for by its suffix (.pdf, .rtf, .html or .htm; any letter case).
std::optional<CardFileFormat> cardFileFormatFor(const QString& fileName);
// The filters of the save dialog, in the order of CardFileFormat.
QString cardFileFilters();
// The format of one of those filters; PDF when the filter is not one of them.
CardFileFormat cardFileFormatForFilter(const QString& filter);
QString cardFileSuffix(CardFileFormat format);

// Writes the card to `fileName`; false plus a description when the file cannot be written.
[[nodiscard]] bool saveCard(const QTextDocument& document, const QString& fileName, CardFileFormat format,
                            QString* error = nullptr);

} // namespace card
