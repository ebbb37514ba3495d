#pragma once

#include "support/TestSupport.h"

#include <QFile>
#include <QStringList>

// The numbers and label codes that occur in ADR 2025 Table A, from tests/card/data/adr2025-codes.txt:
// its first block of lines (between comments) holds the hazard identification numbers, the second
// the label codes.
struct AdrCodes {
    QStringList hins;
    QStringList labels;

    static AdrCodes read()
    {
        QFile file(testsupport::sourceDir() + QStringLiteral("/tests/card/data/adr2025-codes.txt"));
        AdrCodes codes;
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return codes;
        QList<QStringList> blocks;
        bool inBlock = false;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(u'#') || line.isEmpty()) {
                inBlock = false;
                continue;
            }
            if (!inBlock)
                blocks.append(QStringList());
            inBlock = true;
            blocks.last() += line.split(u' ', Qt::SkipEmptyParts);
        }
        codes.hins = blocks.value(0);
        codes.labels = blocks.value(1);
        return codes;
    }
};
