// gen_fullsize OUT.dat [--gzip]
//
// Writes a synthetic data file of the size a full published file has: 20 languages, 4,000
// substance entries with a name in every language, 600 sentences per language, 400 cards of
// 10-25 sentences, about 100,000 lines. The content is invented; only its shape, sizes and
// character mix are meant to be realistic, so that import and search can be measured on it.
//
// The output depends on nothing but this source: one fixed-seed generator of our own drives every
// choice (no std:: distributions or shuffles, whose results differ between library versions), so
// two runs, on any platform, write the same bytes.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int languageCount = 20;
constexpr int substanceCount = 4000;
constexpr int cardCount = 400;
constexpr int titleSentences = 40;
constexpr int headingSentences = 60;
constexpr int bulletSentences = 500; // 40 + 60 + 500 = 600 sentences per language
constexpr int defaultPercent = 12;
constexpr std::size_t maxNameChars = 240; // names stay under the 255 characters a title keeps

// splitmix64: small, fast, and fully specified here.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1; the slight bias of a modulo does not matter for test data.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::uint64_t m_state;
};

// Plain or gzip output behind one interface.
class Output {
public:
    bool open(const char* path, bool gzip)
    {
        m_gzip = gzip;
        if (gzip)
            m_gz = gzopen(path, "wb6");
        else
            m_file = std::fopen(path, "wb");
        return gzip ? m_gz != nullptr : m_file != nullptr;
    }

    void line(const std::string& text)
    {
        // The reader takes at most 497 bytes before a lone LF as one line; a longer line would
        // fall apart into pieces, which a benchmark file must not contain.
        if (text.size() > 497 || text.empty())
            m_ok = false;
        m_buffer += text;
        m_buffer += '\n';
        ++m_lines;
        if (m_buffer.size() >= 1 << 16)
            flush();
    }

    bool close()
    {
        flush();
        bool ok = m_ok;
        if (m_gz && gzclose(m_gz) != Z_OK)
            ok = false;
        if (m_file && std::fclose(m_file) != 0)
            ok = false;
        m_gz = nullptr;
        m_file = nullptr;
        return ok;
    }

    long lines() const { return m_lines; }

private:
    void flush()
    {
        if (m_buffer.empty())
            return;
        if (m_gzip) {
            if (gzwrite(m_gz, m_buffer.data(), static_cast<unsigned>(m_buffer.size())) !=
                static_cast<int>(m_buffer.size()))
                m_ok = false;
        } else if (std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size()) {
            m_ok = false;
        }
        m_buffer.clear();
    }

    bool m_gzip = false;
    gzFile m_gz = nullptr;
    std::FILE* m_file = nullptr;
    std::string m_buffer;
    long m_lines = 0;
    bool m_ok = true;
};

// Cuts UTF-8 text to at most max characters, never inside a character, without a trailing space.
std::string cutChars(const std::string& s, std::size_t max)
{
    std::size_t n = 0;
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == max)
                break;
            ++n;
        }
    }
    std::string out = s.substr(0, i);
    while (!out.empty() && (out.back() == ' ' || out.back() == ','))
        out.pop_back();
    return out;
}

// What differs between the languages: their word sounds, accented letters, the words that
// qualify a substance name, and the lower-case clause some names carry.
struct Language {
    const char* name;
    bool display;
    const char* upperAccents[4]; // accented capitals that replace a vowel now and then
    const char* syllables[12];   // lower-case sounds for the words of the sentences
    const char* qualifiers[8];   // SOLUTION, STABILIZED, MOLTEN, SOLID, LIQUID, N.O.S., COMPRESSED, REFRIGERATED
    const char* clause;          // "with not more than #% water" in the language, # filled in
};

const Language languages[languageCount] = {
    {"English", true, {"E", "A", "O", "U"},
     {"the", "tan", "ker", "spill", "wa", "ter", "keep", "a", "way", "from", "vent", "ing"},
     {"SOLUTION", "STABILIZED", "MOLTEN", "SOLID", "LIQUID", "N.O.S.", "COMPRESSED", "REFRIGERATED LIQUID"},
     "with not more than #% water"},
    {"Deutsch", true, {"Ä", "Ö", "Ü", "E"},
     {"ge", "fähr", "lich", "be", "häl", "ter", "kühl", "en", "stoff", "aus", "tritt", "ß"},
     {"LÖSUNG", "STABILISIERT", "GESCHMOLZEN", "FEST", "FLÜSSIG", "N.A.G.", "VERDICHTET", "TIEFGEKÜHLT, FLÜSSIG"},
     "mit höchstens # % Wasser"},
    {"Français", true, {"É", "È", "Ê", "À"},
     {"le", "ré", "ci", "pi", "ent", "é", "loi", "gner", "fui", "te", "à", "ç"},
     {"EN SOLUTION", "STABILISÉ", "FONDU", "SOLIDE", "LIQUIDE", "N.S.A.", "COMPRIMÉ", "LIQUIDE RÉFRIGÉRÉ"},
     "contenant au plus # % d'eau"},
    {"Italiano", true, {"À", "È", "Ì", "Ò"},
     {"il", "re", "ci", "pien", "te", "per", "dì", "tà", "ac", "qua", "fuo", "co"},
     {"IN SOLUZIONE", "STABILIZZATO", "FUSO", "SOLIDO", "LIQUIDO", "N.A.S.", "COMPRESSO", "LIQUIDO REFRIGERATO"},
     "con non più del #% di acqua"},
    {"Español", true, {"Á", "É", "Í", "Ñ"},
     {"el", "re", "ci", "pien", "te", "fu", "ga", "ño", "á", "gua", "ción", "des"},
     {"EN SOLUCIÓN", "ESTABILIZADO", "FUNDIDO", "SÓLIDO", "LÍQUIDO", "N.E.P.", "COMPRIMIDO", "LÍQUIDO REFRIGERADO"},
     "con no más del #% de agua"},
    {"Nederlands", true, {"E", "Ë", "I", "O"},
     {"de", "hou", "der", "lek", "ka", "ge", "vaar", "lijk", "wa", "ter", "af", "stand"},
     {"OPLOSSING", "GESTABILISEERD", "GESMOLTEN", "VAST", "VLOEIBAAR", "N.E.G.", "SAMENGEPERST", "GEKOELD VLOEIBAAR"},
     "met ten hoogste # % water"},
    {"Português", true, {"Ã", "Ç", "É", "Õ"},
     {"o", "re", "ci", "pi", "en", "te", "fu", "ga", "ção", "á", "gua", "lon"},
     {"EM SOLUÇÃO", "ESTABILIZADO", "FUNDIDO", "SÓLIDO", "LÍQUIDO", "N.S.A.", "COMPRIMIDO", "LÍQUIDO REFRIGERADO"},
     "com não mais de #% de água"},
    {"Polski", true, {"Ł", "Ó", "Ś", "Ż"},
     {"zbior", "nik", "wy", "ciek", "wo", "da", "trzy", "mać", "z", "da", "ła", "się"},
     {"ROZTWÓR", "STABILIZOWANY", "STOPIONY", "STAŁY", "CIEKŁY", "I.N.O.", "SPRĘŻONY", "SCHŁODZONY CIEKŁY"},
     "zawierający nie więcej niż #% wody"},
    {"Čeština", true, {"Č", "Ř", "Š", "Ž"},
     {"ná", "do", "ba", "ú", "nik", "vo", "da", "dr", "žet", "od", "stup", "ě"},
     {"ROZTOK", "STABILIZOVANÝ", "ROZTAVENÝ", "TUHÝ", "KAPALNÝ", "J.N.", "STLAČENÝ", "HLUBOCE ZCHLAZENÝ, KAPALNÝ"},
     "s nejvýše # % vody"},
    {"Slovenčina", true, {"Č", "Š", "Ž", "Ô"},
     {"ná", "do", "ba", "ú", "nik", "vo", "da", "dr", "žať", "od", "stup", "ä"},
     {"ROZTOK", "STABILIZOVANÝ", "ROZTAVENÝ", "TUHÝ", "KVAPALNÝ", "I.N.", "STLAČENÝ", "HLBOKO SCHLADENÝ, KVAPALNÝ"},
     "s najviac # % vody"},
    {"Magyar", true, {"Á", "É", "Ő", "Ű"},
     {"tar", "tály", "szi", "vár", "gás", "víz", "tá", "vol", "ság", "ő", "rü", "lés"},
     {"OLDAT", "STABILIZÁLT", "OLVADT", "SZILÁRD", "FOLYÉKONY", "M.N.N.", "SŰRÍTETT", "MÉLYHŰTÖTT, CSEPPFOLYÓS"},
     "legfeljebb #% víztartalommal"},
    {"Română", true, {"Ă", "Â", "Î", "Ș"},
     {"re", "ci", "pi", "ent", "scur", "ge", "re", "ă", "a", "pă", "dis", "tanț"},
     {"SOLUȚIE", "STABILIZAT", "TOPIT", "SOLID", "LICHID", "N.S.A.", "COMPRIMAT", "LICHID REFRIGERAT"},
     "cu cel mult #% apă"},
    {"Svenska", true, {"Å", "Ä", "Ö", "E"},
     {"be", "hål", "la", "re", "läc", "ka", "vat", "ten", "av", "stånd", "hål", "ö"},
     {"LÖSNING", "STABILISERAD", "SMÄLT", "FAST", "FLYTANDE", "N.O.S.", "KOMPRIMERAD", "KYLD VÄTSKA"},
     "med högst # % vatten"},
    {"Dansk", true, {"Æ", "Ø", "Å", "E"},
     {"be", "hol", "der", "læk", "va", "ge", "vand", "af", "stand", "før", "ø", "re"},
     {"OPLØSNING", "STABILISERET", "SMELTET", "FAST", "FLYDENDE", "N.O.S.", "KOMPRIMERET", "NEDKØLET FLYDENDE"},
     "med højst # % vand"},
    {"Suomi", true, {"Ä", "Ö", "A", "U"},
     {"säi", "li", "ö", "vuo", "to", "ve", "si", "pi", "dä", "etäi", "syy", "ttä"},
     {"LIUOS", "STABILOITU", "SULA", "KIINTEÄ", "NESTE", "N.O.S.", "PAINEISTETTU", "JÄÄHDYTETTY NESTE"},
     "enintään # % vettä"},
    {"Norsk", true, {"Æ", "Ø", "Å", "E"},
     {"be", "hol", "der", "lek", "ka", "vann", "av", "stand", "før", "ø", "re", "ta"},
     {"LØSNING", "STABILISERT", "SMELTET", "FAST", "FLYTENDE", "N.O.S.", "KOMPRIMERT", "NEDKJØLT FLYTENDE"},
     "med høyst # % vann"},
    {"Slovenščina", true, {"Č", "Š", "Ž", "E"},
     {"po", "so", "da", "iz", "tek", "vo", "da", "dr", "ži", "raz", "da", "lja"},
     {"RAZTOPINA", "STABILIZIRAN", "STALJEN", "TRDEN", "TEKOČ", "N.D.N.", "STISNJEN", "OHLAJEN TEKOČ"},
     "z največ # % vode"},
    {"Hrvatski", true, {"Č", "Ć", "Š", "Ž"},
     {"po", "sre", "da", "is", "tje", "ca", "vo", "da", "dr", "ža", "ti", "ć"},
     {"OTOPINA", "STABILIZIRAN", "RASTALJEN", "KRUT", "TEKUĆ", "N.D.N.", "STLAČEN", "OHLAĐEN TEKUĆ"},
     "s najviše # % vode"},
    {"Eesti", false, {"Õ", "Ä", "Ö", "Ü"},
     {"ma", "hu", "ti", "le", "ke", "vesi", "hoi", "da", "ee", "mal", "õ", "ü"},
     {"LAHUS", "STABILISEERITUD", "SULATATUD", "TAHKE", "VEDEL", "M.N.", "SURUGAAS", "JAHUTATUD VEDEL"},
     "mitte üle #% vett"},
    {"Lietuvių", false, {"Ą", "Č", "Ė", "Š"},
     {"tal", "pa", "nu", "te", "kė", "jis", "van", "duo", "lai", "ky", "tis", "ų"},
     {"TIRPALAS", "STABILIZUOTAS", "IŠLYDYTAS", "KIETAS", "SKYSTAS", "N.N.", "SUSLĖGTAS", "ATŠALDYTAS SKYSTAS"},
     "ne daugiau kaip # % vandens"},
};

// Pieces of the made-up chemical names, shared by all languages; each language then accents
// and qualifies them in its own way.
const char* const stems[] = {"METH", "ETH", "PROP", "BUT", "PENT", "HEX", "HEPT", "OCT", "BENZ", "TOLU",
                             "XYL", "PHEN", "CHLOR", "BROM", "FLUOR", "IOD", "NITR", "AMIN", "SULPH",
                             "PHOSPH", "CYAN", "ACET", "ACRYL", "FORM", "CARB", "SILIC", "TITAN", "ZINC",
                             "ALUMIN", "MAGNES", "CALC", "SOD", "POTASS", "LITH", "AMMON", "HYDR", "PEROX",
                             "ISOCYAN", "GLYC", "VINYL", "ALLYL", "STYR", "FURF", "PYRID", "MORPHOL", "ANIL"};
const char* const multipliers[] = {"", "", "", "", "DI", "TRI", "TETRA", "MONO", "ISO", "CYCLO"};
const char* const endings[] = {"ANE", "ENE", "OL", "ATE", "IDE", "INE", "ONE", "AL", "YNE", "ITE", "IUM", "OXIDE",
                               "YL ETHER", "IC ACID", "AMIDE", "ONITRILE"};
const char* const lowerPrefixes[] = {"n-", "tert-", "sec-", "iso-", "o-", "m-", "p-", "alpha-"};

// Replaces some capital vowels by the language's accented capitals.
std::string accentCapitals(const std::string& word, const Language& lang, Random& rng)
{
    std::string out;
    for (char c : word) {
        const char* accent = nullptr;
        if ((c == 'E' || c == 'A' || c == 'O' || c == 'U' || c == 'I') && rng.chance(8))
            accent = lang.upperAccents[rng.below(4)];
        if (accent)
            out += accent;
        else
            out += c;
    }
    return out;
}

std::string chemicalWord(Random& rng)
{
    std::string w = multipliers[rng.below(10)];
    const int pieces = rng.between(1, 3);
    for (int i = 0; i < pieces; ++i)
        w += stems[rng.below(static_cast<int>(sizeof stems / sizeof *stems))];
    w += endings[rng.below(static_cast<int>(sizeof endings / sizeof *endings))];
    return w;
}

// The shape of one substance's name, the same in every language; the words differ per language.
struct NameShape {
    std::uint64_t seed;
    int words;
    int synonymWords; // 0: no synonym in parentheses
    int qualifiers[2];
    int qualifierCount;
    int lowerPrefix; // -1: none
    int clausePercent; // 0: no clause
    int repeatWords;   // a few long names carry a list of further words
};

std::string substanceName(const NameShape& shape, int languageIndex)
{
    const Language& lang = languages[languageIndex];
    // The chemical words come from the shape's seed, so they are shared across languages;
    // accents come from a generator that also depends on the language.
    Random words(shape.seed);
    Random accents(shape.seed * 31 + static_cast<std::uint64_t>(languageIndex) + 1);
    std::string name;
    if (shape.lowerPrefix >= 0)
        name += lowerPrefixes[shape.lowerPrefix];
    for (int i = 0; i < shape.words; ++i) {
        if (i)
            name += ' ';
        name += accentCapitals(chemicalWord(words), lang, accents);
    }
    if (shape.synonymWords) {
        name += " (";
        for (int i = 0; i < shape.synonymWords; ++i) {
            if (i)
                name += ' ';
            name += accentCapitals(chemicalWord(words), lang, accents);
        }
        name += ')';
    }
    for (int i = 0; i < shape.qualifierCount; ++i) {
        name += ", ";
        name += lang.qualifiers[shape.qualifiers[i]];
    }
    for (int i = 0; i < shape.repeatWords; ++i) {
        name += ", ";
        name += accentCapitals(chemicalWord(words), lang, accents);
    }
    if (shape.clausePercent) {
        std::string clause = lang.clause;
        clause.replace(clause.find('#'), 1, std::to_string(shape.clausePercent));
        name += ' ';
        name += clause;
    }
    return cutChars(name, maxNameChars);
}

NameShape makeShape(Random& rng)
{
    NameShape s{};
    s.seed = rng.next();
    const int kind = rng.below(100);
    s.words = kind < 55 ? 1 : kind < 85 ? 2 : 3;
    s.synonymWords = rng.chance(15) ? rng.between(1, 2) : 0;
    s.qualifierCount = rng.chance(45) ? (rng.chance(25) ? 2 : 1) : 0;
    s.qualifiers[0] = rng.below(8);
    s.qualifiers[1] = (s.qualifiers[0] + 1 + rng.below(7)) % 8;
    s.lowerPrefix = rng.chance(8) ? rng.below(8) : -1;
    s.clausePercent = rng.chance(10) ? rng.between(2, 95) : 0;
    s.repeatWords = rng.chance(3) ? rng.between(4, 12) : 0;
    return s;
}

// A lower-case word of the language, made of its sounds.
std::string languageWord(const Language& lang, Random& rng)
{
    std::string w;
    const int n = rng.between(1, 3);
    for (int i = 0; i < n; ++i)
        w += lang.syllables[rng.below(12)];
    return w;
}

// Capitalises an ASCII first letter; an accented first letter stays as it is.
std::string capitalised(std::string s)
{
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z')
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

// Words of the language, capitalised, kept under 400 bytes so that every line fits the reader.
std::string phrase(const Language& lang, Random& rng, int minWords, int maxWords)
{
    std::string s;
    const int n = rng.between(minWords, maxWords);
    for (int i = 0; i < n; ++i) {
        const std::string sep = i ? (rng.chance(8) ? ", " : " ") : "";
        const std::string word = languageWord(lang, rng);
        if (s.size() + sep.size() + word.size() > 400)
            break;
        s += sep;
        s += word;
    }
    return capitalised(s);
}

// Sentence references: title lines start with "T", headings contain "00", bullets are neither;
// all at most four characters.
std::vector<std::string> titleRefs()
{
    std::vector<std::string> refs;
    for (int i = 0; i < titleSentences; ++i)
        refs.push_back("T" + std::to_string(101 + i));
    return refs;
}

std::vector<std::string> headingRefs()
{
    std::vector<std::string> refs;
    for (int i = 1; i <= headingSentences; ++i)
        refs.push_back(std::to_string(i) + "00");
    return refs;
}

std::vector<std::string> bulletRefs()
{
    static const char letters[] = "ABCDEFGHJKLMNPRSUVWXYZ"; // no T: that would make a title line
    std::vector<std::string> refs;
    for (int i = 0; i < bulletSentences; ++i)
        refs.push_back(std::string(1, letters[i / 90]) + std::to_string(10 + i % 90));
    return refs;
}

// The 13 texts that label a card's fields, some with a short form before "_".
void writeUiTexts(Output& out, int code, const Language& lang, Random& rng)
{
    static const char* const english[13] = {"Substance", "Intervention card", "UN No._UN Number",
                                            "HIN_Hazard identification number", "Label_ADR danger label",
                                            "ADR class", "Card code_Intervention card code", "Actions on site",
                                            "Default card", "Yes", "No", "Class. code_Classification code",
                                            "PG_Packing group"};
    static const char* const german[13] = {"Stoff", "Einsatzkarte", "UN-Nr._UN-Nummer",
                                           "Gefahr-Nr._Nummer zur Kennzeichnung der Gefahr",
                                           "Gefahrzettel_ADR-Gefahrzettel", "ADR-Klasse",
                                           "Kartencode_Code der Einsatzkarte", "Maßnahmen am Einsatzort",
                                           "Standardkarte", "Ja", "Nein", "Klass.-Code_Klassifizierungscode",
                                           "VG_Verpackungsgruppe"};
    static const char* const french[13] = {"Matière", "Fiche d'intervention", "N° ONU_Numéro ONU",
                                           "N° danger_Numéro d'identification du danger",
                                           "Étiquette_Étiquette de danger ADR", "Classe ADR",
                                           "Code fiche_Code de la fiche d'intervention", "Mesures sur place",
                                           "Fiche par défaut", "Oui", "Non", "Code class._Code de classification",
                                           "GE_Groupe d'emballage"};
    static const bool shortForm[13] = {false, false, true, true, true, false, true,
                                       false, false, false, false, true, true};
    for (int n = 0; n < 13; ++n) {
        std::string text;
        if (code == 1)
            text = english[n];
        else if (code == 2)
            text = german[n];
        else if (code == 3)
            text = french[n];
        else if (shortForm[n])
            text = capitalised(languageWord(lang, rng)) + "._" + phrase(lang, rng, 2, 4);
        else
            text = phrase(lang, rng, 1, 3);
        out.line(std::to_string(n + 1) + "|" + std::to_string(code) + "|" + text);
    }
}

struct Profile {
    const char* cls;
    const char* cc;
    const char* pg;
    const char* hin;
    const char* label;
    int weight;
};

// Typical combinations of class, classification code, packing group, HIN and labels, weighted
// roughly as they occur in a full list.
const Profile profiles[] = {
    {"3", "F1", "II", "33", "3", 14},       {"3", "F1", "III", "30", "3", 10},
    {"3", "F1", "I", "33", "3", 2},         {"3", "FT1", "II", "336", "3+6.1", 5},
    {"3", "FC", "II", "338", "3+8", 3},     {"3", "F1", "III", "39", "3", 1},
    {"2", "2F", "", "23", "2.1", 4},        {"2", "1A", "", "20", "2.2", 2},
    {"2", "3A", "", "22", "2.2", 1},        {"2", "2TC", "", "268", "2.3+8", 2},
    {"2", "2TF", "", "263", "2.3+2.1", 1},  {"2", "1O", "", "25", "2.2+5.1", 1},
    {"4.1", "F1", "II", "40", "4.1", 3},    {"4.1", "F3", "III", "40", "4.1", 1},
    {"4.2", "S2", "II", "40", "4.2", 2},    {"4.3", "W2", "I", "X423", "4.3", 2},
    {"4.3", "W1", "II", "423", "4.3", 1},   {"5.1", "O1", "II", "50", "5.1", 3},
    {"5.1", "OC1", "II", "58", "5.1+8", 1}, {"5.2", "P1", "", "539", "5.2", 1},
    {"6.1", "T1", "II", "60", "6.1", 8},    {"6.1", "T1", "III", "60", "6.1", 4},
    {"6.1", "TF1", "I", "663", "6.1+3", 3}, {"6.1", "T2", "II", "60", "6.1", 3},
    {"6.1", "TC1", "I", "668", "6.1+8", 2}, {"8", "C1", "II", "80", "8", 6},
    {"8", "C3", "III", "80", "8", 3},       {"8", "C5", "II", "80", "8", 2},
    {"8", "CF1", "II", "83", "8+3", 2},     {"8", "CT1", "I", "886", "8+6.1", 1},
    {"8", "CO1", "I", "885", "8+5.1", 1},   {"9", "M6", "III", "90", "9", 2},
    {"9", "M7", "III", "90", "9", 1},       {"9", "M9", "III", "99", "9", 1},
};

const Profile& pickProfile(Random& rng)
{
    int total = 0;
    for (const Profile& p : profiles)
        total += p.weight;
    int r = rng.below(total);
    for (const Profile& p : profiles) {
        if (r < p.weight)
            return p;
        r -= p.weight;
    }
    return profiles[0];
}

std::string cardCode(int index)
{
    static const char* const groups[] = {"G", "L", "S", "O", "X", "C", "M", "F"};
    char code[16];
    std::snprintf(code, sizeof code, "%s-%03d", groups[index % 8], index / 8 + 1);
    return code;
}

// A card's sentences: a title line, then two to six headings with their bullets, sometimes a
// closing title line; 10 to 25 sentences, none twice.
std::string cardSentences(Random& rng, const std::vector<std::string>& titles,
                          const std::vector<std::string>& headings, const std::vector<std::string>& bullets)
{
    const int total = rng.between(10, 25);
    const bool closing = rng.chance(30);
    const int headingCount = rng.between(2, std::min(6, (total - 1 - (closing ? 1 : 0)) / 2));
    std::vector<std::string> refs;
    refs.push_back(titles[static_cast<std::size_t>(rng.below(titleSentences))]);
    int bulletsLeft = total - 1 - headingCount - (closing ? 1 : 0);
    std::vector<bool> usedBullet(bullets.size(), false);
    std::vector<bool> usedHeading(headings.size(), false);
    for (int h = 0; h < headingCount; ++h) {
        int hi;
        do
            hi = rng.below(headingSentences);
        while (usedHeading[static_cast<std::size_t>(hi)]);
        usedHeading[static_cast<std::size_t>(hi)] = true;
        refs.push_back(headings[static_cast<std::size_t>(hi)]);
        const int headingsLeft = headingCount - h;
        int count = headingsLeft == 1 ? bulletsLeft : rng.between(1, bulletsLeft - (headingsLeft - 1));
        bulletsLeft -= count;
        for (int b = 0; b < count; ++b) {
            int bi;
            do
                bi = rng.below(bulletSentences);
            while (usedBullet[static_cast<std::size_t>(bi)]);
            usedBullet[static_cast<std::size_t>(bi)] = true;
            refs.push_back(bullets[static_cast<std::size_t>(bi)]);
        }
    }
    if (closing)
        refs.push_back(titles[static_cast<std::size_t>(rng.below(titleSentences))]);
    std::string list;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        if (i)
            list += ',';
        list += refs[i];
    }
    return list;
}

int usage()
{
    std::fprintf(stderr, "usage: gen_fullsize OUT.dat [--gzip]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    const char* path = nullptr;
    bool gzip = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gzip") == 0)
            gzip = true;
        else if (!path && argv[i][0] != '-')
            path = argv[i];
        else
            return usage();
    }
    if (!path)
        return usage();

    Output out;
    if (!out.open(path, gzip)) {
        std::fprintf(stderr, "gen_fullsize: cannot create %s\n", path);
        return 1;
    }

    Random rng(20261201);

    out.line("#VANTORIS|1.00");
    out.line("#DATE|01-12-2026");
    out.line("#NOTE|Synthetic benchmark data - invented substances and texts, not for operational use.");

    out.line("#LANGUAGES");
    for (int l = 0; l < languageCount; ++l)
        out.line(std::to_string(l + 1) + "|" + languages[l].name + "|" + (languages[l].display ? "1" : "0"));

    out.line("#SUBSTANCECARDTITLE");
    for (int l = 0; l < languageCount; ++l)
        writeUiTexts(out, l + 1, languages[l], rng);

    // Every substance entry has a title reference of its own, named in every language. About
    // one entry in three repeats the UN number of the one before under another name, as entries
    // with several names do in a real list.
    std::vector<NameShape> shapes;
    shapes.reserve(substanceCount);
    for (int i = 0; i < substanceCount; ++i)
        shapes.push_back(makeShape(rng));
    auto titleRef = [](int i) { return 1000 + 5 * i; };

    out.line("#SUBSTANCETITLES");
    for (int i = 0; i < substanceCount; ++i) {
        const std::string ref = std::to_string(titleRef(i)) + "|";
        for (int l = 0; l < languageCount; ++l)
            out.line(ref + std::to_string(l + 1) + "|" + substanceName(shapes[static_cast<std::size_t>(i)], l));
    }

    const std::vector<std::string> titles = titleRefs();
    const std::vector<std::string> headings = headingRefs();
    const std::vector<std::string> bullets = bulletRefs();

    out.line("#SENTENCES");
    for (int l = 0; l < languageCount; ++l) {
        const Language& lang = languages[l];
        const std::string tail = "|x|" + std::to_string(l + 1) + "|";
        for (const std::string& ref : titles)
            out.line(ref + tail + phrase(lang, rng, 2, 6));
        for (std::size_t h = 0; h < headings.size(); ++h) {
            // The first three characters are the heading's code: "7  ", "12 ".
            std::string code = std::to_string(h % 12 + 1);
            code.resize(3, ' ');
            out.line(headings[h] + tail + code + phrase(lang, rng, 1, 4));
        }
        for (const std::string& ref : bullets)
            out.line(ref + tail + phrase(lang, rng, 4, 28) + ".");
    }

    out.line("#CARDS");
    for (int c = 0; c < cardCount; ++c)
        out.line(cardCode(c) + "|" + cardSentences(rng, titles, headings, bullets));

    out.line("#SUBSTANCES");
    int un = 1001;
    for (int i = 0; i < substanceCount; ++i) {
        // UN numbers from 1001 to about 3700, as in a real list.
        if (i > 0 && !rng.chance(35))
            un += rng.chance(97) ? 1 : 2;
        const Profile& p = pickProfile(rng);
        // Every card is used: the first entries walk through the cards, the rest pick at random.
        const int card = i < cardCount ? (i * 37) % cardCount : rng.below(cardCount);
        // 37 and 100 share no factor, so every 100 consecutive entries hold exactly 12 defaults.
        const bool isDefault = (i * 37) % 100 < defaultPercent;
        out.line(std::to_string(un) + "|" + cardCode(card) + "|" + (isDefault ? "Yes" : "") + "|" + p.hin + "||" +
                 p.cls + "|" + p.pg + "|" + p.cc + "|" + p.label + "|" + std::to_string(titleRef(i)));
    }

    const long lines = out.lines();
    if (!out.close()) {
        std::fprintf(stderr, "gen_fullsize: writing %s failed (or a line came out empty or too long)\n", path);
        return 1;
    }
    std::printf("%s: %ld lines%s\n", path, lines, gzip ? ", gzip" : "");
    return 0;
}
