#pragma once

#include "data/DataManager.h"
#include "data/Fragrance.h"
#include "data/ReferenceRecords.h"
#include "data/Pyramid.h"

#include <QList>

#include <optional>

namespace olvy {

// The entries of the notes pyramid.
class PyramidManager final : public DataManager {
public:
    PyramidManager();

    // Named by its consolidated note in the current user language; none when that note is missing.
    std::optional<Pyramid> findPyramid(qint64 pyramidId);
    // The stocked fragrances having the entry, in the current user language.
    QList<Fragrance> findFragrancesForPyramid(const Pyramid& pyramid);
    // Entries whose own name contains `term` in any letter case, in stored order.
    QList<Pyramid> findPyramidsForSearchTerm(const QString& term);
    std::optional<Pyramid> findPyramidByName(const QString& name);
};

// The links between fragrances and pyramid entries, each at one level.
class PyramidFragranceLinkManager final : public LinkManager {
public:
    PyramidFragranceLinkManager();

    QList<PyramidFragranceLink> findForFragrance(const Fragrance& fragrance);
    QList<PyramidFragranceLink> findForPyramid(const Pyramid& pyramid);
    // Compares the level's identifier with the links' pyramid identifier, not their level
    // identifier; nothing in the app calls it.
    QList<PyramidFragranceLink> findForPyramidType(const PyramidType& pyramidType);
    void deleteAll() override;
};

} // namespace olvy
