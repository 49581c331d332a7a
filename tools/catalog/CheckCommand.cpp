// olvy-catalog check FILE

#include "Command.h"
#include "CommandLine.h"
#include "ConsistencyCheck.h"
#include "data/CatalogueChecker.h"
#include "data/CatalogueRules.h"
#include "platform/sqlite/SqliteStatement.h"

namespace olvy::catalog {

namespace {

// The side table's texts (rows naming nothing, repeated, empty, of no language), where the file
// has the table. The kiosk does not refuse a catalogue for them: a text that names nothing is
// never looked up.
void checkSideTable(const QString& path, Problems& problems)
{
    SqliteDatabase database(QStringLiteral("catalogue check"), SqliteDatabase::Reporting::Silent);
    QString error;
    if (!database.open(path, SqliteDatabase::Mode::ReadOnly, &error))
        return; // reported above
    SqliteStatement hasTable(database, "select 1 from sqlite_master where type = 'table' and name = 'localized_text'");
    if (!hasTable.step())
        return;
    const ConsistencyCheck check(database, [](const QString&, qint64 rowid) { return QStringLiteral("row %1").arg(rowid); });
    std::vector<RowFault> faults;
    if (!check.checkLocalizedTexts(&faults, &error))
        problems.push_back({path, 0, QStringLiteral("%1 cannot be read: %2").arg(QLatin1String(kLocalizedTextTable), error)});
    for (const RowFault& fault : faults)
        problems.push_back({path, 0, QStringLiteral("%1 row %2: %3").arg(fault.table).arg(fault.rowid).arg(fault.message)});
}

int runCheck(const QStringList& arguments)
{
    const std::optional<QString> path = catalogueArgument(arguments, "check");
    if (!path)
        return kExitUsage;
    Problems problems = CatalogueChecker::check(*path);
    checkSideTable(*path, problems);
    printProblems(problems);
    return problems.empty() ? kExitOk : kExitProblems;
}

// Constructing this static object puts the command into the list that registeredCommands()
// returns.
const CommandRegistration registration({"check", "FILE", "verifies a catalogue file against what the app relies on", &runCheck});

} // namespace

} // namespace olvy::catalog
