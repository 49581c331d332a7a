#include "ExploreManager.h"

#include "data/FragranceManager.h"
#include "data/UserLanguage.h"

namespace olvy {

namespace {
// No statement is kept between calls; the group only answers the shutdown notice.
StatementGroup statements;
} // namespace

ExploreManager::ExploreManager()
    : DataManager(statements)
{
}

QList<Fragrance> ExploreManager::findFragrancesUsingQuery(const QString& query, const QString&)
{
    const QByteArray sql = query.toUtf8();
    QList<Fragrance> fragrances = collectOnce(sql.constData(), noParameters,
                                              FragranceManager::createFragranceIn(currentUserLanguage()));
    fragrances.removeIf([](const Fragrance& fragrance) { return !fragrance.stocked; });
    sortByNameIgnoringCase(fragrances);
    return fragrances;
}

} // namespace olvy
