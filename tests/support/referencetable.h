#pragma once

// Reads the Wisser reference table (tests/core/data/wisser_reference.tsv): one row
// per length 1..100, derived apart from the code under test.
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavelor::testing {

struct ReferenceRow {
    int lcc = 0;
    int j = 0;
    int weeks = 0;
    int days = 0;
    QString caption;
    QString colour;
};

// Reads a tab-separated file, skipping blank and "#" lines; a row with another
// number of fields than expected is returned empty so the caller's check fails.
inline QList<QStringList> ReadTsv(const QString &path, int fields) {
    QList<QStringList> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(u'\t');
        rows.append(f.size() == fields ? f : QStringList());
    }
    return rows;
}

inline QList<ReferenceRow> ReadWisserReference() {
    QList<ReferenceRow> rows;
    for (const QStringList &f :
         ReadTsv(QStringLiteral(TAVELOR_SUPPORT_DATA_DIR "/wisser_reference.tsv"), 6)) {
        if (f.isEmpty())
            return {};
        rows.append({f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4], f[5]});
    }
    return rows;
}

} // namespace tavelor::testing
