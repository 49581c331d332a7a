#pragma once

#include "data/DataManager.h"
#include "data/OlvyObject.h"

namespace olvy {

// Reads the one row of data_update (when the catalogue's content was last updated) and how
// many fragrances the catalogue holds.
class DataUpdateManager final : public DataManager {
public:
    DataUpdateManager();

    OptionalDate lastUpdateDate();
    // Every fragrance row, stocked or not; nothing when the catalogue cannot be read.
    std::optional<qint64> fragranceCount();
};

} // namespace olvy
