-- The tables of a Vantoris database. Column names are used by the readers exactly as written;
-- SentenceCodes and Sentences keep this column order because rows are inserted by position.
-- Booleans are stored as -1 (true) and 0 (false). STRICT makes a value of the wrong type fail its
-- record instead of being stored silently.

CREATE TABLE Languages (
    ID           INTEGER NOT NULL PRIMARY KEY,
    LanguageName TEXT,
    Display      INTEGER NOT NULL DEFAULT 0 CHECK (Display IN (0, -1))
) STRICT;

CREATE TABLE Titles (
    TitleRef        INTEGER NOT NULL,
    LanguageCode    INTEGER NOT NULL,
    TitleName       TEXT CHECK (length(TitleName) <= 255),
    TitleNameSearch TEXT CHECK (length(TitleNameSearch) <= 255),
    UNIQUE (TitleRef, LanguageCode)
) STRICT;

CREATE TABLE Substances (
    ID           INTEGER NOT NULL PRIMARY KEY,
    TitleRef     INTEGER,
    NumberValue  INTEGER,
    HIN          TEXT,
    Label        TEXT,
    Class        TEXT,
    Reference    TEXT,
    DefaultValue INTEGER CHECK (DefaultValue IN (0, -1)),
    CC           TEXT,
    PG           TEXT,
    ADRClass     TEXT
) STRICT;

CREATE TABLE SentenceCodes (
    Reference    TEXT,
    SentenceRef  TEXT,
    DisplayOrder INTEGER
) STRICT;

CREATE TABLE Sentences (
    SentenceRef  TEXT,
    LanguageCode INTEGER,
    SentenceName TEXT
) STRICT;

CREATE TABLE UITextStrings (
    LanguageCode INTEGER NOT NULL UNIQUE,
    Substance    TEXT,
    Title        TEXT,
    UNNumber     TEXT,
    HIN          TEXT,
    ADRLabel     TEXT,
    ADRClass     TEXT,
    TAVC         TEXT,
    TAV          TEXT,
    "Default"    TEXT,
    Default1     TEXT,
    Default2     TEXT,
    CC           TEXT,
    PG           TEXT
) STRICT;

-- One text per sentence and language. The date rows (language 0) are left out so that a second
-- date line of a data file adds a second date row.
CREATE UNIQUE INDEX SentencesKey ON Sentences (SentenceRef, LanguageCode) WHERE LanguageCode <> 0;

-- The name list, the name search and the printouts read titles per language.
CREATE INDEX TitlesByName ON Titles (LanguageCode, TitleName);
CREATE INDEX TitlesBySearchForm ON Titles (LanguageCode, TitleNameSearch);
-- Search criteria and printout orders.
CREATE INDEX SubstancesByTitle ON Substances (TitleRef);
CREATE INDEX SubstancesByNumber ON Substances (NumberValue);
CREATE INDEX SubstancesByReference ON Substances (Reference);
CREATE INDEX SubstancesByHin ON Substances (HIN);
CREATE INDEX SubstancesByLabel ON Substances (Label);
-- A card's sentences in display order.
CREATE INDEX SentenceCodesByCard ON SentenceCodes (Reference, DisplayOrder);
