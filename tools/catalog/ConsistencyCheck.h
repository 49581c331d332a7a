#pragma once

#include "data/CatalogueRules.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QSet>
#include <QString>

#include <functional>
#include <vector>


namespace olvy::catalog {

// A row that breaks a rule spanning rows.
struct RowFault {
    QString table;
    qint64 rowid = 0;
    QString message;
};

// The rules that span rows, run as SQL over a loaded catalogue: every reference names an
// existing row (referenceRules), no key is given twice (keyRules), and every text of the side
// table of further languages (localized_text) names a localisable column of an existing row,
// in a two-letter language other than English, once, and is not empty.
class ConsistencyCheck {
public:
    // Where a row came from, for messages that point at a second row ("line 12").
    using RowLocator = std::function<QString(const QString& table, qint64 rowid)>;

    ConsistencyCheck(const SqliteDatabase& database, RowLocator locate);

    // References into `unreadableTables` are not checked: their rows could not be loaded, and
    // reporting every reference to them would bury the real problem.
    std::vector<RowFault> run(const QSet<QString>& unreadableTables, QString* error) const;

    // The side table's rules alone, for a catalogue that has the side table (`olvy-catalog check`).
    bool checkLocalizedTexts(std::vector<RowFault>* faults, QString* error) const;

private:
    bool checkReferences(const QSet<QString>& unreadableTables, std::vector<RowFault>* faults, QString* error) const;
    bool checkKeys(std::vector<RowFault>* faults, QString* error) const;
    bool checkKey(const KeyRule& rule, std::vector<RowFault>* faults, QString* error) const;
    // Adds a fault of `table` for every row `sql` gives (rowid, then the values `message` takes).
    bool addFaults(const char* table, const QString& sql, const std::function<QString(const SqliteStatement&)>& message,
        std::vector<RowFault>* faults, QString* error) const;

    const SqliteDatabase& m_database;
    RowLocator m_locate;
};

} // namespace olvy::catalog
