// Builds a small card document from arbitrary bytes the way the card composer writes one, runs the
// RTF writer over it and aborts when the result is not pure 7-bit ASCII or its groups do not balance.
//
// Input: UTF-8 text mixed with command bytes.
//   0x01 bold on/off          0x02 underline on/off      0x03 bullet on/off     0x04 paragraph break
//   0x05 B left indent B*20   0x06 B hanging indent B*10 0x07 B tab stop B*20 (0: none)
//   0x08 B font size B/4 pt   0x0B a heading (code, tab, underlined title) as the composer writes it
//   0x0C next paragraphs without the twips marks (a document not made by the composer)
//   0x1F LO HI one raw UTF-16 unit (lone surrogates, separators, noncharacters)
// Every other byte is text; tabs and line breaks among them stay text, as in database texts.
#include "card/CardComposer.h"
#include "card/CardFormat.h"
#include "card/RtfWriter.h"
#include "common/Twips.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace card;

// Mirrors the composer's insertion-point model: settings apply to the paragraph being written and
// carry over at a paragraph break; character settings apply to text written after them.
class MiniComposer
{
public:
    explicit MiniComposer(QTextDocument& document)
        : m_cursor(&document)
    {
        applyParagraph();
    }

    void setBold(bool on) { m_bold = on; }
    void setUnderline(bool on) { m_underline = on; }
    void setPointSize(qreal points) { m_pointSize = points; }
    void setMarks(bool on) { m_marks = on; applyParagraph(); }
    void setLeftIndent(int twips) { m_left = twips; applyParagraph(); }
    void setHangingIndent(int twips) { m_hanging = twips; applyParagraph(); }
    void setTabStop(int twips) { m_tab = twips; applyParagraph(); }
    bool bold() const { return m_bold; }
    bool underline() const { return m_underline; }
    bool bullet() const { return m_bullet; }

    void setBullet(bool on)
    {
        m_bullet = on;
        QTextBlock block = m_cursor.block();
        QTextList* list = block.textList();
        if (on && !list) {
            QTextList* previous = block.previous().isValid() ? block.previous().textList() : nullptr;
            if (previous) {
                previous->add(block);
            } else {
                QTextListFormat listFormat;
                listFormat.setStyle(QTextListFormat::ListDisc);
                listFormat.setIndent(0);
                m_cursor.createList(listFormat);
            }
        } else if (!on && list) {
            list->remove(block);
        }
        applyParagraph();
    }

    void write(const QString& text)
    {
        if (text.isEmpty())
            return;
        QString out = text;
        out.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
        for (QChar& c : out) {
            if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator)
                c = QChar::LineSeparator;
        }
        QTextCharFormat format;
        format.setFontFamilies({cardFontFamily()});
        format.setFontPointSize(m_pointSize);
        format.setFontWeight(m_bold ? QFont::Bold : QFont::Normal);
        format.setFontUnderline(m_underline);
        m_cursor.insertText(out, format);
    }

    void paragraphBreak() { m_cursor.insertBlock(); }

private:
    void applyParagraph()
    {
        QTextBlockFormat format = m_cursor.blockFormat();
        format.setLeftMargin(common::toPixelsExact(m_left + m_hanging));
        format.setTextIndent(m_bullet ? 0.0 : -common::toPixelsExact(m_hanging));
        QList<QTextOption::Tab> tabs;
        const int firstLine = m_left + (m_bullet ? m_hanging : 0);
        if (m_tab > firstLine)
            tabs.append(QTextOption::Tab(common::toPixelsExact(m_tab - firstLine), QTextOption::LeftTab));
        format.setTabPositions(tabs);
        if (m_marks) {
            format.setProperty(LeftIndentTwips, m_left);
            format.setProperty(HangingIndentTwips, m_hanging);
            if (m_tab >= 0)
                format.setProperty(TabStopTwips, m_tab);
            else
                format.clearProperty(TabStopTwips);
            format.setProperty(BulletOn, m_bullet);
        } else {
            format.clearProperty(LeftIndentTwips);
            format.clearProperty(HangingIndentTwips);
            format.clearProperty(TabStopTwips);
            format.clearProperty(BulletOn);
        }
        m_cursor.setBlockFormat(format);
    }

    QTextCursor m_cursor;
    bool m_bold = false;
    bool m_underline = false;
    bool m_bullet = false;
    bool m_marks = true;
    int m_left = 0;
    int m_hanging = 0;
    int m_tab = -1;
    qreal m_pointSize = cardFontPointSize;
};

[[noreturn]] void fault(const char* what, const QByteArray& rtf)
{
    std::fprintf(stderr, "fuzz_rtf: %s\n%s\n", what, rtf.constData());
    std::abort();
}

// Pure 7-bit ASCII, and every group closed in order: escaped braces (\{ \}) and the byte after any
// backslash are not group marks.
void checkRtf(const QByteArray& rtf)
{
    if (!rtf.startsWith("{\\rtf1"))
        fault("no RTF header", rtf);
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(rtf.at(i));
        if (c >= 0x80 || (c < 0x20 && c != '\n'))
            fault("byte outside printable ASCII", rtf);
        if (c == '\\') {
            ++i; // the escaped character or the control word's first letter
            if (i >= rtf.size())
                fault("backslash at the end", rtf);
            continue;
        }
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth < 0)
                fault("group closed that was never opened", rtf);
        } else if (depth == 0 && c != '\n') {
            fault("text outside the document group", rtf);
        }
    }
    if (depth != 0)
        fault("unbalanced braces", rtf);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives for the whole run: documents and fonts need the application.
    static QGuiApplication app(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTextDocument document;
    CardComposer::resetDocument(document);
    MiniComposer composer(document);

    QByteArray text;
    const auto flush = [&] {
        composer.write(QString::fromUtf8(text));
        text.clear();
    };
    const auto argument = [&](size_t& i) -> int { return i + 1 < size ? data[++i] : 0; };

    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        switch (b) {
        case 0x01: flush(); composer.setBold(!composer.bold()); break;
        case 0x02: flush(); composer.setUnderline(!composer.underline()); break;
        case 0x03: flush(); composer.setBullet(!composer.bullet()); break;
        case 0x04: flush(); composer.paragraphBreak(); break;
        case 0x05: flush(); composer.setLeftIndent(argument(i) * 20); break;
        case 0x06: flush(); composer.setHangingIndent(argument(i) * 10); break;
        case 0x07: {
            flush();
            const int stop = argument(i);
            composer.setTabStop(stop == 0 ? -1 : stop * 20);
            break;
        }
        case 0x08: {
            flush();
            const int quarter = argument(i);
            composer.setPointSize(quarter == 0 ? cardFontPointSize : quarter / 4.0);
            break;
        }
        case 0x0B:
            flush();
            composer.setTabStop(550);
            composer.paragraphBreak();
            composer.setLeftIndent(100);
            composer.setHangingIndent(350);
            composer.setBold(true);
            composer.write(QStringLiteral("1A\t"));
            composer.setUnderline(true);
            composer.write(QStringLiteral("Title {x}"));
            composer.setUnderline(false);
            composer.setBold(false);
            composer.paragraphBreak();
            composer.setTabStop(450);
            composer.setLeftIndent(200);
            break;
        case 0x0C: flush(); composer.setMarks(false); break;
        case 0x1F: {
            flush();
            const int lo = argument(i);
            const int hi = argument(i);
            composer.write(QString(QChar(char16_t(lo | (hi << 8)))));
            break;
        }
        default: text += char(b); break;
        }
    }
    flush();

    const QByteArray rtf = toRtf(document);
    checkRtf(rtf);
    // The escape alone must hold the same promises for any text.
    const QByteArray escaped = rtfEscape(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    checkRtf("{\\rtf1 " + escaped + "}");
    return 0;
}
