/*
 * Renders a change summary as a text report, as tab-separated rows or as JSON, and turns that JSON
 * back into a summary. The three writers walk the same lists of substances and cards and take the
 * words for a kind of change from kindName. Those words are also keys in the JSON, and
 * kindFromName maps them back, so new wording there alters the stored format as well as the
 * report. figuresJson and figuresFromJson, like summaryJson and summaryFromJson, are pairs that
 * must agree on their keys. Nothing here keeps state between calls.
 */
#include "update/ChangeSummaryFormat.h"

#include "db/UnNumber.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace update
{

namespace
{

// Gives name and ID together, such as "English (1), French (2)", and "none" for an empty list so
// that the line in the report does not end blank.
QString languageList(const QList<LanguageName>& languages)
{
    QStringList names;
    for (const LanguageName& l : languages)
        names << QStringLiteral("%1 (%2)").arg(l.name).arg(l.id);
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

// Looks among the languages of the new database first, then among those of the old one, so a
// language that the new one no longer shows still gets its name. An ID in neither list gives, for
// example, "language 7".
QString languageName(const ChangeSummary& s, qint16 id)
{
    for (const QList<LanguageName>* list : { &s.after.displayable, &s.before.displayable }) {
        for (const LanguageName& l : *list) {
            if (l.id == id)
                return QStringLiteral("%1 (%2)").arg(l.name).arg(id);
        }
    }
    return QStringLiteral("language %1").arg(id);
}

// Pads the label on the right to 15 characters so that the figures start in one column: "Cards:"
// has 6 and gets 9 spaces, plus the one in the format. A longer label is not cut and would push
// its figures to the right.
QString figureLine(const char* label, qint64 before, qint64 after)
{
    return QStringLiteral("%1 %2 -> %3").arg(QLatin1String(label), -15).arg(before).arg(after);
}

// Works on its own copy and swaps characters one for one, so a CR LF pair becomes two spaces. A
// tab left in would shift the later columns, and a line end would split the row.
QString tsvField(QString value)
{
    for (QChar& c : value) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return value;
}

// Folds withUiTexts into a flag on each displayable language, so an ID that is only in withUiTexts
// is not written. An invalid date becomes an empty string.
QJsonObject figuresJson(const DatabaseFigures& f)
{
    QJsonArray shown;
    for (const LanguageName& l : f.displayable)
        shown.append(
            QJsonObject { { "id", l.id }, { "name", l.name }, { "uiTexts", f.withUiTexts.contains(l.id) } });
    return QJsonObject { { "date", f.date.isValid() ? f.date.toString(Qt::ISODate) : QString() },
        { "substances", f.substances }, { "cards", f.cards }, { "sentences", f.sentences },
        { "languages", f.languages }, { "displayable", shown } };
}

// Undoes figuresJson. A missing key or a value of the wrong type gives zero, an empty text or an
// empty list rather than a failure.
DatabaseFigures figuresFromJson(const QJsonObject& o)
{
    DatabaseFigures f;
    // The empty string that stands for an invalid date parses to an invalid date again, so the
    // round trip keeps it.
    f.date = QDate::fromString(o.value(QLatin1String("date")).toString(), Qt::ISODate);
    f.substances = o.value(QLatin1String("substances")).toInteger();
    f.cards = o.value(QLatin1String("cards")).toInteger();
    f.sentences = o.value(QLatin1String("sentences")).toInteger();
    f.languages = o.value(QLatin1String("languages")).toInteger();
    for (const QJsonValue& v : o.value(QLatin1String("displayable")).toArray()) {
        const QJsonObject l = v.toObject();
        const auto id = qint16(l.value(QLatin1String("id")).toInt());
        f.displayable.append(LanguageName { id, l.value(QLatin1String("name")).toString() });
        // The flags rebuild withUiTexts, in the order of the displayable list.
        if (l.value(QLatin1String("uiTexts")).toBool())
            f.withUiTexts.append(id);
    }
    return f;
}

// Compares with kindName instead of keeping a second set of words, so writing and reading cannot
// drift apart. A new kind must join this list too, or its entries are dropped on reading. Case
// matters: "Added" gives nullopt.
std::optional<ChangeKind> kindFromName(const QString& name)
{
    for (ChangeKind k : { ChangeKind::Added, ChangeKind::Removed, ChangeKind::Changed }) {
        if (kindName(k) == name)
            return k;
    }
    return std::nullopt;
}

} // namespace

QString kindName(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::Added:
        return QStringLiteral("added");
    case ChangeKind::Removed:
        return QStringLiteral("removed");
    // Leaves the switch for the return below, so that the function has a result on every path.
    case ChangeKind::Changed:
        break;
    }
    return QStringLiteral("changed");
}

// Keeps a change to or from nothing visible: a removed HIN reads "33 -> (empty)" instead of ending
// after the arrow.
QString shownValue(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("(empty)") : value;
}

// Collects lines and joins them at the end: figures, warnings, substances, cards, skipped lines.
// An empty string in the list becomes the blank line before a section, and a section without
// entries is left out together with its heading.
QString summaryText(const ChangeSummary& s)
{
    QStringList lines;
    lines << QStringLiteral("%1 %2 -> %3")
                 .arg(QStringLiteral("Edition date:"), -15)
                 .arg(summaryDate(s.before.date), summaryDate(s.after.date));
    lines << figureLine("Substances:", s.before.substances, s.after.substances)
            + QStringLiteral(" (%1 added, %2 removed, %3 changed)")
                  .arg(s.count(ChangeKind::Added))
                  .arg(s.count(ChangeKind::Removed))
                  .arg(s.count(ChangeKind::Changed));
    lines << figureLine("Cards:", s.before.cards, s.after.cards)
            + QStringLiteral(" (%1 added, %2 removed, %3 changed)")
                  .arg(s.cardCount(ChangeKind::Added))
                  .arg(s.cardCount(ChangeKind::Removed))
                  .arg(s.cardCount(ChangeKind::Changed));
    lines << figureLine("Sentences:", s.before.sentences, s.after.sentences);
    lines << figureLine("Languages:", s.before.languages, s.after.languages);
    lines << QStringLiteral("%1 %2")
                 .arg(QStringLiteral("Shown before:"), -15)
                 .arg(languageList(s.before.displayable));
    lines << QStringLiteral("%1 %2")
                 .arg(QStringLiteral("Shown now:"), -15)
                 .arg(languageList(s.after.displayable));
    // A comparison of two files has no import, and "0 of 0 lines read" would suggest that one took
    // place.
    if (s.imported)
        lines << QStringLiteral("%1 %2 of %3 lines read")
                     .arg(QStringLiteral("Lines skipped:"), -15)
                     .arg(s.linesSkipped)
                     .arg(s.linesRead);
    // Without a check there is no finding to report, so the line is left out rather than shown
    // blank.
    if (s.signature.checked)
        lines << QStringLiteral("%1 %2").arg(QStringLiteral("Signature:"), -15).arg(s.signature.text);
    lines << QStringLiteral("Names in %1.").arg(languageName(s, s.language));

    if (!s.warnings.isEmpty()) {
        lines << QString() << QStringLiteral("Warnings:");
        for (const QString& w : s.warnings)
            lines << QStringLiteral("  ! ") + w;
    }
    // Walks the whole list once per kind, so the sections come out as added, removed, changed
    // whatever the order of s.substances.
    for (ChangeKind kind : { ChangeKind::Added, ChangeKind::Removed, ChangeKind::Changed }) {
        const int n = s.count(kind);
        if (n == 0)
            continue;
        lines << QString() << QStringLiteral("Substances %1 (%2):").arg(kindName(kind)).arg(n);
        for (const SubstanceChange& c : s.substances) {
            if (c.kind != kind)
                continue;
            // Both strings go into one arg call, which fills the places in a single pass, so a
            // "%1" inside a name is printed as it stands.
            lines << QStringLiteral("  UN %1  %2").arg(db::formatUnNumber(c.unNumber), c.name);
            for (const FieldChange& f : c.fields)
                lines << QStringLiteral("      %1: %2 -> %3")
                             .arg(f.field, shownValue(f.oldValue), shownValue(f.newValue));
        }
    }
    // Cards carry no field details, so each kind takes a single line with count and codes, such as
    // "Cards added (2): A, B". The extra words for a changed card say where it differs, as its
    // code is the same in both databases.
    for (ChangeKind kind : { ChangeKind::Added, ChangeKind::Removed, ChangeKind::Changed }) {
        QStringList codes;
        for (const CardChange& c : s.cards) {
            if (c.kind == kind)
                codes << c.code;
        }
        if (!codes.isEmpty())
            lines << QString()
                  << QStringLiteral("Cards %1 (%2): %3")
                         .arg(kindName(kind)
                             + (kind == ChangeKind::Changed ? QStringLiteral(" in sentences or texts")
                                                            : QString()))
                         .arg(codes.size())
                         .arg(codes.join(QStringLiteral(", ")));
    }
    if (!s.firstSkipped.isEmpty()) {
        lines << QString() << QStringLiteral("First skipped lines:");
        for (const ImportLogEntry& e : s.firstSkipped)
            lines << QStringLiteral("  line %1: %2  (%3)").arg(e.lineNumber).arg(e.text, e.description);
    }
    // join puts line ends only between the lines, so the last line gets its own here.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Writes one row per changed field, so a substance whose HIN and label differ takes two rows with
// the same UN number and name. Empty values stay empty here instead of becoming "(empty)", which
// leaves them easy for a script to test.
QString summaryTsv(const ChangeSummary& s)
{
    QStringList lines { QStringLiteral("kind\tUN\tname\tfield\told\tnew") };
    // Joins six values in the order of the header. Only name, old and new value pass through
    // tsvField, so kind, UN and field must not hold tabs or line ends.
    auto add = [&lines](const QString& kind, const QString& un, const QString& name, const QString& field,
                   const QString& oldValue, const QString& newValue) {
        lines << QStringList { kind, un, tsvField(name), field, tsvField(oldValue), tsvField(newValue) }.join(
            QLatin1Char('\t'));
    };
    // Equal dates give no row, and that includes two invalid ones, which compare equal.
    if (s.before.date != s.after.date)
        add(QStringLiteral("edition"), QString(), QString(), QStringLiteral("date"),
            summaryDate(s.before.date), summaryDate(s.after.date));
    for (const SubstanceChange& c : s.substances) {
        const QString kind = QStringLiteral("substance ") + kindName(c.kind);
        const QString un = db::formatUnNumber(c.unNumber);
        // An added or removed substance has no field rows to carry it, so it needs a row of its
        // own.
        if (c.kind != ChangeKind::Changed)
            add(kind, un, c.name, QString(), QString(), QString());
        for (const FieldChange& f : c.fields)
            add(kind, un, c.name, f.field, f.oldValue, f.newValue);
    }
    // The card code takes the name column, and the UN column stays empty.
    for (const CardChange& c : s.cards)
        add(QStringLiteral("card ") + kindName(c.kind), QString(), c.code, QString(), QString(), QString());
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Groups substances and cards under their kind and writes UN numbers as plain numbers, not as
// formatted text. "import" and "signature" are written only when they apply, because
// summaryFromJson takes the presence of these keys as imported and checked.
QByteArray summaryJson(const ChangeSummary& s)
{
    QJsonObject substances;
    // Each kind gets its key even when its array is empty, so the shape of the object does not
    // depend on the changes.
    for (ChangeKind kind : { ChangeKind::Added, ChangeKind::Removed, ChangeKind::Changed }) {
        QJsonArray list;
        for (const SubstanceChange& c : s.substances) {
            if (c.kind != kind)
                continue;
            QJsonObject o { { "un", c.unNumber }, { "name", c.name } };
            // Added and removed substances get no "fields" key, which reads back as an empty list.
            if (kind == ChangeKind::Changed) {
                QJsonArray fields;
                for (const FieldChange& f : c.fields)
                    fields.append(
                        QJsonObject { { "field", f.field }, { "old", f.oldValue }, { "new", f.newValue } });
                o.insert(QLatin1String("fields"), fields);
            }
            list.append(o);
        }
        substances.insert(kindName(kind), list);
    }
    QJsonObject cards;
    for (ChangeKind kind : { ChangeKind::Added, ChangeKind::Removed, ChangeKind::Changed }) {
        QJsonArray list;
        for (const CardChange& c : s.cards) {
            if (c.kind == kind)
                list.append(c.code);
        }
        cards.insert(kindName(kind), list);
    }
    QJsonObject root { { "before", figuresJson(s.before) }, { "after", figuresJson(s.after) },
        { "language", s.language }, { "substances", substances }, { "cards", cards },
        { "warnings", QJsonArray::fromStringList(s.warnings) } };
    if (s.imported) {
        QJsonArray first;
        for (const ImportLogEntry& e : s.firstSkipped)
            first.append(QJsonObject {
                { "line", e.lineNumber }, { "text", e.text }, { "description", e.description } });
        root.insert(QLatin1String("import"),
            QJsonObject { { "linesRead", s.linesRead }, { "linesSkipped", s.linesSkipped },
                { "firstSkipped", first } });
    }
    if (s.signature.checked)
        root.insert(QLatin1String("signature"),
            QJsonObject { { "text", s.signature.text }, { "trusted", s.signature.trusted } });
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Reads what it recognises: a missing key leaves a default value and an unknown one is ignored.
// Only text that does not parse, or whose top level is not an object, gives nullopt. The caller
// may pass null for error when it does not need the reason.
std::optional<ChangeSummary> summaryFromJson(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Covers two cases: broken JSON, reported in the parser's words, and valid JSON such as "[1,
    // 2]", which has no parse error and needs a message of its own.
    if (!doc.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                  : QStringLiteral("not a change summary");
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    ChangeSummary s;
    s.before = figuresFromJson(root.value(QLatin1String("before")).toObject());
    s.after = figuresFromJson(root.value(QLatin1String("after")).toObject());
    s.language = qint16(root.value(QLatin1String("language")).toInt());
    const QJsonObject substances = root.value(QLatin1String("substances")).toObject();
    for (auto it = substances.begin(); it != substances.end(); ++it) {
        const auto kind = kindFromName(it.key());
        // Skips the whole array under an unknown key, so the rest of the summary can still be
        // read.
        if (!kind)
            continue;
        for (const QJsonValue& v : it.value().toArray()) {
            const QJsonObject o = v.toObject();
            SubstanceChange c { *kind, o.value(QLatin1String("un")).toInteger(),
                o.value(QLatin1String("name")).toString(), {} };
            for (const QJsonValue& f : o.value(QLatin1String("fields")).toArray()) {
                const QJsonObject fo = f.toObject();
                c.fields.append(FieldChange { fo.value(QLatin1String("field")).toString(),
                    fo.value(QLatin1String("old")).toString(), fo.value(QLatin1String("new")).toString() });
            }
            s.substances.append(c);
        }
    }
    const QJsonObject cards = root.value(QLatin1String("cards")).toObject();
    for (auto it = cards.begin(); it != cards.end(); ++it) {
        if (const auto kind = kindFromName(it.key())) {
            for (const QJsonValue& v : it.value().toArray())
                s.cards.append(CardChange { *kind, v.toString() });
        }
    }
    for (const QJsonValue& w : root.value(QLatin1String("warnings")).toArray())
        s.warnings.append(w.toString());
    // The key alone marks the summary as imported, even when the object under it is empty.
    if (root.contains(QLatin1String("import"))) {
        const QJsonObject i = root.value(QLatin1String("import")).toObject();
        s.imported = true;
        s.linesRead = i.value(QLatin1String("linesRead")).toInteger();
        s.linesSkipped = i.value(QLatin1String("linesSkipped")).toInteger();
        for (const QJsonValue& v : i.value(QLatin1String("firstSkipped")).toArray()) {
            const QJsonObject o = v.toObject();
            ImportLogEntry e;
            e.lineNumber = o.value(QLatin1String("line")).toInteger();
            e.text = o.value(QLatin1String("text")).toString();
            e.description = o.value(QLatin1String("description")).toString();
            s.firstSkipped.append(e);
        }
    }
    // Here too the key stands for the flag. A "trusted" that is missing or not a boolean reads as
    // false.
    if (root.contains(QLatin1String("signature"))) {
        const QJsonObject o = root.value(QLatin1String("signature")).toObject();
        s.signature.checked = true;
        s.signature.text = o.value(QLatin1String("text")).toString();
        s.signature.trusted = o.value(QLatin1String("trusted")).toBool();
    }
    return s;
}

} // namespace update
