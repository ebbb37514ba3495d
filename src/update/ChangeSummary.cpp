#include "update/ChangeSummary.h"

#include "common/DateText.h"
#include "db/Connection.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace update
{

namespace
{

bool failed(const db::Statement& s, QString* error)
{
    if (!s.hasError() && s.isValid())
        return false;
    if (error)
        *error = s.lastError();
    return true;
}

// One whole number from a query of one row; nullopt (with the reason) when it fails.
std::optional<qint64> single(db::Connection& c, const QString& sql, QString* error)
{
    db::Statement s = c.prepare(sql);
    if (!s.next()) {
        if (error)
            *error = s.lastError().isEmpty() ? c.lastError() : s.lastError();
        return std::nullopt;
    }
    return s.integer(0);
}

struct SubstanceRow {
    qint64 un = 0;
    QString keyTitle; // the title in the language of the identity
    QString name; // the title in the summary's language
    QString hin, label, adrClass, cc, pg, card;
    bool isDefault = false;
};

// The titles of one language by title reference. Read in two passes over the indexes rather than
// one lookup per substance: a language's titles are spread over every page of the Titles table
// (the data file lists a title's languages together), so looking them up reads the whole table,
// while the index by language and name holds them together with their row, and the index by
// reference holds every row's reference in a fraction of the table's pages. The `+` keeps the
// second query a scan of that index. Whatever plan SQLite takes, the answer is the same.
bool readTitles(db::Connection& c, qint16 language, QHash<qint64, QString>* byRef, QString* error)
{
    QHash<qint64, QString> byRow;
    {
        db::Statement s = c.prepare(QStringLiteral("select rowid, TitleName from Titles where LanguageCode = ?"));
        s.bind(1, int(language));
        while (s.next()) {
            if (!s.isNull(1)) // no name here: the other language's stands in, as for a missing row
                byRow.insert(s.integer(0), s.text(1));
        }
        if (failed(s, error))
            return false;
    }
    db::Statement s = c.prepare(QStringLiteral("select TitleRef, rowid from Titles where +LanguageCode = ?"));
    s.bind(1, int(language));
    while (s.next()) {
        const auto name = byRow.constFind(s.integer(1));
        if (name != byRow.cend() && !byRef->contains(s.integer(0)))
            byRef->insert(s.integer(0), *name);
    }
    return !failed(s, error);
}

// Reads every substance with its title in `keyLanguage` and in `nameLanguage`, in ID order.
bool readSubstances(
    db::Connection& c, qint16 keyLanguage, qint16 nameLanguage, QList<SubstanceRow>* rows, QString* error)
{
    QHash<qint64, QString> keyTitles;
    QHash<qint64, QString> nameTitles;
    if (!readTitles(c, keyLanguage, &keyTitles, error)
        || (nameLanguage != keyLanguage && !readTitles(c, nameLanguage, &nameTitles, error)))
        return false;
    const QHash<qint64, QString>& names = nameLanguage == keyLanguage ? keyTitles : nameTitles;
    db::Statement s = c.prepare(QStringLiteral(
        "select NumberValue, HIN, Label, Class, CC, PG, Reference, DefaultValue, TitleRef "
        "from Substances order by ID"));
    while (s.next()) {
        SubstanceRow r;
        r.un = s.integer(0);
        r.hin = s.text(1);
        r.label = s.text(2);
        r.adrClass = s.text(3);
        r.cc = s.text(4);
        r.pg = s.text(5);
        r.card = s.text(6);
        r.isDefault = s.integer(7) != 0;
        const qint64 titleRef = s.integer(8);
        r.keyTitle = keyTitles.value(titleRef);
        const auto name = names.constFind(titleRef);
        r.name = name == names.cend() ? r.keyTitle : *name;
        rows->append(r);
    }
    return !failed(s, error);
}

// A card: its sentence references in order, and a digest of those references with every text of
// each sentence in every language.
struct CardContent {
    QStringList refs;
    QByteArray digest;
};

bool readCards(db::Connection& c, QHash<QString, CardContent>* cards, QString* error)
{
    QHash<QString, QByteArray> sentenceDigests;
    {
        db::Statement s
            = c.prepare(QStringLiteral("select SentenceRef, LanguageCode, SentenceName from Sentences "
                                       "where LanguageCode <> 0 order by SentenceRef, LanguageCode"));
        QString current;
        QCryptographicHash hash(QCryptographicHash::Md5);
        bool any = false;
        while (s.next()) {
            const QString ref = s.text(0);
            if (!any || ref != current) {
                if (any)
                    sentenceDigests.insert(current, hash.result());
                hash.reset();
                current = ref;
                any = true;
            }
            const qint64 language = s.integer(1);
            const QString text = s.text(2);
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(&language), sizeof language));
            const qint64 size = text.size();
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
        }
        if (any)
            sentenceDigests.insert(current, hash.result());
        if (failed(s, error))
            return false;
    }
    db::Statement s = c.prepare(QStringLiteral(
        "select Reference, SentenceRef from SentenceCodes order by Reference, DisplayOrder, rowid"));
    while (s.next()) {
        CardContent& card = (*cards)[s.text(0)];
        card.refs.append(s.text(1));
    }
    if (failed(s, error))
        return false;
    for (CardContent& card : *cards) {
        QCryptographicHash hash(QCryptographicHash::Md5);
        for (const QString& ref : std::as_const(card.refs)) {
            hash.addData(ref.toUtf8());
            hash.addData(QByteArrayView("\x1f", 1));
            hash.addData(sentenceDigests.value(ref, QByteArray("-")));
        }
        card.digest = hash.result();
    }
    return true;
}

QList<qint16> languagesWithTitles(db::Connection& c, const QList<LanguageName>& candidates)
{
    QList<qint16> found;
    db::Statement s = c.prepare(QStringLiteral("select 1 from Titles where LanguageCode = ? limit 1"));
    for (const LanguageName& l : candidates) {
        s.reset();
        s.bind(1, int(l.id));
        if (s.next())
            found.append(l.id);
    }
    return found;
}

void addField(QList<FieldChange>* fields, const char* name, const QString& oldValue, const QString& newValue)
{
    if (oldValue != newValue)
        fields->append(FieldChange { QString::fromLatin1(name), oldValue, newValue });
}

QList<FieldChange> fieldChanges(const SubstanceRow& o, const SubstanceRow& n)
{
    QList<FieldChange> fields;
    if (o.name != n.name)
        addField(&fields, "name", o.name, n.name);
    else
        addField(&fields, "name", o.keyTitle, n.keyTitle); // renamed in the language of the identity only
    addField(&fields, "HIN", o.hin, n.hin);
    addField(&fields, "label", o.label, n.label);
    addField(&fields, "class", o.adrClass, n.adrClass);
    addField(&fields, "classification code", o.cc, n.cc);
    addField(&fields, "packing group", o.pg, n.pg);
    addField(&fields, "card code", o.card, n.card);
    addField(&fields, "default", o.isDefault ? QStringLiteral("Yes") : QStringLiteral("No"),
        n.isDefault ? QStringLiteral("Yes") : QStringLiteral("No"));
    return fields;
}

int kindOrder(ChangeKind kind)
{
    return kind == ChangeKind::Added ? 0 : kind == ChangeKind::Removed ? 1 : 2;
}

} // namespace

int ChangeSummary::count(ChangeKind kind) const
{
    return int(std::count_if(
        substances.begin(), substances.end(), [kind](const SubstanceChange& c) { return c.kind == kind; }));
}

int ChangeSummary::cardCount(ChangeKind kind) const
{
    return int(
        std::count_if(cards.begin(), cards.end(), [kind](const CardChange& c) { return c.kind == kind; }));
}

QString summaryDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd-MM-yyyy")) : QStringLiteral("no date");
}

std::optional<QDate> readDatabaseDate(db::Connection& connection)
{
    db::Statement s = connection.prepare(
        QStringLiteral("select SentenceName from Sentences where SentenceRef = 'ddd' and LanguageCode = 0 "
                       "order by rowid limit 1"));
    if (!s.next())
        return s.hasError() || !s.isValid() ? std::nullopt : std::optional<QDate>(common::defaultDatabaseDate());
    return common::parseDateText(s.text(0));
}

std::optional<DatabaseFigures> readFigures(db::Connection& c, QString* error)
{
    DatabaseFigures f;
    f.date = readDatabaseDate(c).value_or(QDate());
    const auto substances = single(c, QStringLiteral("select count(*) from Substances"), error);
    const auto cards
        = single(c, QStringLiteral("select count(distinct Reference) from SentenceCodes"), error);
    const auto sentences = single(c,
        QStringLiteral("select count(distinct SentenceRef) from Sentences where LanguageCode <> 0"), error);
    const auto languages = single(c, QStringLiteral("select count(*) from Languages"), error);
    if (!substances || !cards || !sentences || !languages)
        return std::nullopt;
    f.substances = *substances;
    f.cards = *cards;
    f.sentences = *sentences;
    f.languages = *languages;
    db::Statement s = c.prepare(QStringLiteral(
        "select ID, LanguageName, exists (select 1 from UITextStrings u where u.LanguageCode = Languages.ID) "
        "from Languages where Display <> 0 order by ID"));
    while (s.next()) {
        const auto id = qint16(s.integer(0));
        f.displayable.append(LanguageName { id, s.text(1) });
        if (s.integer(2) != 0)
            f.withUiTexts.append(id);
    }
    if (failed(s, error))
        return std::nullopt;
    return f;
}

QString unusableReason(const DatabaseFigures& f)
{
    if (f.substances == 0)
        return QStringLiteral("The new database holds no substance.");
    if (f.displayable.isEmpty())
        return QStringLiteral("The new database has no language to show: none of its languages is marked for "
                              "the Language menu.");
    if (f.withUiTexts.isEmpty())
        return QStringLiteral(
            "The new database has no UI texts (#SUBSTANCECARDTITLE) for any language it shows.");
    return QString();
}

QStringList gateWarnings(const ChangeSummary& summary)
{
    QStringList warnings;
    const DatabaseFigures& b = summary.before;
    const DatabaseFigures& a = summary.after;
    if (!(a.date.isValid() && b.date.isValid() && a.date > b.date))
        warnings << QStringLiteral("The new edition (%1) is not newer than the database in use (%2).")
                        .arg(summaryDate(a.date), summaryDate(b.date));
    const int removed = summary.count(ChangeKind::Removed);
    if (b.substances > 0 && qint64(removed) * 100 > b.substances * removedShareWarningPercent)
        warnings << QStringLiteral("The new edition removes %1 of the %2 substances in use (%3 %).")
                        .arg(removed)
                        .arg(b.substances)
                        .arg(qRound(double(removed) * 100 / double(b.substances)));
    QStringList lost;
    for (const LanguageName& old : b.displayable) {
        const bool kept = std::any_of(a.displayable.begin(), a.displayable.end(),
            [&old](const LanguageName& l) { return l.id == old.id; });
        if (!kept)
            lost << QStringLiteral("%1 (%2)").arg(old.name).arg(old.id);
    }
    if (!lost.isEmpty())
        warnings << QStringLiteral("The new edition no longer shows the language%1 %2.")
                        .arg(lost.size() == 1 ? QString() : QStringLiteral("s"),
                            lost.join(QStringLiteral(", ")));
    if (summary.imported && summary.linesSkipped > 0)
        warnings << QStringLiteral(
            "%1 line%2 of the data file could not be imported and %3 skipped (see import.log).")
                        .arg(summary.linesSkipped)
                        .arg(summary.linesSkipped == 1 ? QString() : QStringLiteral("s"),
                            summary.linesSkipped == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    return warnings;
}

std::optional<ChangeSummary> compareDatabases(
    db::Connection& before, db::Connection& after, qint16 language, QString* error)
{
    ChangeSummary summary;
    {
        auto b = readFigures(before, error);
        if (!b)
            return std::nullopt;
        auto a = readFigures(after, error);
        if (!a)
            return std::nullopt;
        summary.before = std::move(*b);
        summary.after = std::move(*a);
    }

    // A substance is known by its UN number, its name in one language and its packing group, as the
    // ADR list tells its entries apart. Neither its ID (the record's place in the file) nor its title
    // reference (the publisher's own numbering) need stay the same from one edition to the next, and
    // one UN number covers several entries ("UN 1993 flammable liquid, n.o.s." in packing groups II
    // and III), so the number alone is not enough. An entry whose name or packing group changes is
    // still found when its UN number lost one entry and gained one (below). The language: 0 where both files
    // have titles there (no import writes them, but a database made otherwise may), else the first language
    // both files show, so that the same language names the substances on both sides; else the first the new
    // file shows.
    QSet<qint16> shownBefore;
    for (const LanguageName& l : summary.before.displayable)
        shownBefore.insert(l.id);
    qint16 keyLanguage = 0;
    const QList<LanguageName> zero { LanguageName { 0, QString() } };
    if (languagesWithTitles(before, zero).isEmpty() || languagesWithTitles(after, zero).isEmpty()) {
        keyLanguage = summary.after.displayable.isEmpty() ? 0 : summary.after.displayable.first().id;
        for (const LanguageName& l : summary.after.displayable) {
            if (shownBefore.contains(l.id)) {
                keyLanguage = l.id;
                break;
            }
        }
    }
    summary.language = language;
    if (summary.language == 0) {
        const QList<LanguageName>& shown
            = summary.after.displayable.isEmpty() ? summary.before.displayable : summary.after.displayable;
        summary.language = shown.isEmpty() ? keyLanguage : shown.first().id;
    }

    QList<SubstanceRow> oldRows;
    QList<SubstanceRow> newRows;
    if (!readSubstances(before, keyLanguage, summary.language, &oldRows, error)
        || !readSubstances(after, keyLanguage, summary.language, &newRows, error))
        return std::nullopt;

    const auto keyOf = [](const SubstanceRow& r) {
        return QString::number(r.un) + QChar(0x1F) + r.keyTitle + QChar(0x1F) + r.pg;
    };
    // The same substance twice in one file: the first meets the first, the second the second.
    QHash<QString, QList<int>> oldByKey;
    for (int i = 0; i < oldRows.size(); ++i)
        oldByKey[keyOf(oldRows.at(i))].append(i);
    QList<bool> oldMatched(oldRows.size(), false);
    QList<int> unmatchedNew;
    for (int i = 0; i < newRows.size(); ++i) {
        auto it = oldByKey.find(keyOf(newRows.at(i)));
        if (it == oldByKey.end() || it->isEmpty()) {
            unmatchedNew.append(i);
            continue;
        }
        const int o = it->takeFirst();
        oldMatched[o] = true;
        const QList<FieldChange> fields = fieldChanges(oldRows.at(o), newRows.at(i));
        if (!fields.isEmpty())
            summary.substances.append(
                SubstanceChange { ChangeKind::Changed, newRows.at(i).un, newRows.at(i).name, fields });
    }
    // A UN number that lost one entry and gained one: the entry was renamed or regrouped.
    QHash<qint64, QList<int>> removedByUn;
    for (int o = 0; o < oldRows.size(); ++o) {
        if (!oldMatched.at(o))
            removedByUn[oldRows.at(o).un].append(o);
    }
    QHash<qint64, QList<int>> addedByUn;
    for (int i : std::as_const(unmatchedNew))
        addedByUn[newRows.at(i).un].append(i);
    for (auto it = addedByUn.cbegin(); it != addedByUn.cend(); ++it) {
        const QList<int> removed = removedByUn.value(it.key());
        if (it->size() == 1 && removed.size() == 1) {
            const SubstanceRow& n = newRows.at(it->first());
            summary.substances.append(SubstanceChange {
                ChangeKind::Changed, n.un, n.name, fieldChanges(oldRows.at(removed.first()), n) });
            removedByUn.remove(it.key());
        } else {
            for (int i : *it)
                summary.substances.append(
                    SubstanceChange { ChangeKind::Added, newRows.at(i).un, newRows.at(i).name, {} });
        }
    }
    for (const QList<int>& removed : std::as_const(removedByUn)) {
        for (int o : removed)
            summary.substances.append(
                SubstanceChange { ChangeKind::Removed, oldRows.at(o).un, oldRows.at(o).name, {} });
    }
    std::sort(summary.substances.begin(), summary.substances.end(),
        [](const SubstanceChange& a, const SubstanceChange& b) {
            if (a.kind != b.kind)
                return kindOrder(a.kind) < kindOrder(b.kind);
            if (a.unNumber != b.unNumber)
                return a.unNumber < b.unNumber;
            return a.name < b.name;
        });

    QHash<QString, CardContent> oldCards;
    QHash<QString, CardContent> newCards;
    if (!readCards(before, &oldCards, error) || !readCards(after, &newCards, error))
        return std::nullopt;
    for (auto it = newCards.cbegin(); it != newCards.cend(); ++it) {
        const auto old = oldCards.constFind(it.key());
        if (old == oldCards.cend())
            summary.cards.append(CardChange { ChangeKind::Added, it.key() });
        else if (old->digest != it->digest)
            summary.cards.append(CardChange { ChangeKind::Changed, it.key() });
    }
    for (auto it = oldCards.cbegin(); it != oldCards.cend(); ++it) {
        if (!newCards.contains(it.key()))
            summary.cards.append(CardChange { ChangeKind::Removed, it.key() });
    }
    std::sort(summary.cards.begin(), summary.cards.end(), [](const CardChange& a, const CardChange& b) {
        if (a.kind != b.kind)
            return kindOrder(a.kind) < kindOrder(b.kind);
        return a.code < b.code;
    });
    return summary;
}

} // namespace update
