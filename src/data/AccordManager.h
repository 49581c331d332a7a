#pragma once

#include "data/Accord.h"
#include "data/DataManager.h"
#include "data/Fragrance.h"
#include "data/ReferenceRecords.h"

#include <QList>

#include <optional>

namespace olvy {

// The accords that describe a fragrance which does not show its notes pyramid.
class AccordManager final : public DataManager {
public:
    AccordManager();

    std::optional<Accord> findAccord(qint64 accordId);
    // Accords whose name contains `term` in any letter case, ordered by name.
    QList<Accord> findAccordsForSearchTerm(const QString& term);
    // Every fragrance linked to the accord, stocked or not, in the current user language.
    QList<Fragrance> findFragrancesForAccord(const Accord& accord);
    std::optional<Accord> findAccordByName(const QString& name);
};

// The links between fragrances and accords.
class AccordFragranceLinkManager final : public LinkManager {
public:
    AccordFragranceLinkManager();

    std::optional<AccordFragranceLink> find(qint64 fragranceId, qint64 accordId, qint64 accordTypeId);
    QList<AccordFragranceLink> findForFragrance(const Fragrance& fragrance);
    QList<AccordFragranceLink> findForAccord(const Accord& accord);
    // Compares the type's identifier with the links' accord identifier, not their type
    // identifier; nothing in the app calls it.
    QList<AccordFragranceLink> findAccordType(const AccordType& accordType);
    void deleteAll() override;
};

} // namespace olvy
