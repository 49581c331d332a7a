// olvy-catalog index FILE

#include "Command.h"
#include "CommandLine.h"
#include "ComputedRecommendations.h"
#include "data/SearchIndex.h"
#include "platform/sqlite/SqliteDatabase.h"

#include <QFileInfo>

namespace olvy::catalog {

namespace {

// Rebuilds the search index and the computed recommendations of a catalogue in place, for one
// edited after it was built.
int runIndex(const QStringList& arguments)
{
    const std::optional<QString> path = catalogueArgument(arguments, "index");
    if (!path)
        return kExitUsage;
    QString error;
    SqliteDatabase database(QStringLiteral("olvy-catalog index"), SqliteDatabase::Reporting::Silent);
    if (!QFileInfo(*path).isFile())
        error = QStringLiteral("no such file");
    else if (database.open(*path, SqliteDatabase::Mode::ReadWrite, &error) && database.exec("begin", &error)
        && SearchIndex::create(database.handle(), &error) && writeComputedRecommendations(database, &error)
        && database.exec("commit", &error))
        return kExitOk;
    printProblems({{*path, 0, error}});
    return kExitProblems;
}

const CommandRegistration registration({"index", "FILE", "rebuilds the search index and the computed recommendations of a catalogue edited after it was built",
    &runIndex});

} // namespace

} // namespace olvy::catalog
