#pragma once

#include "data/DataManager.h"
#include "data/OlvyObject.h"

namespace olvy {

// Reads the one row of data_update: when the catalogue's content was last updated.
class DataUpdateManager final : public DataManager {
public:
    DataUpdateManager();

    OptionalDate lastUpdateDate();
};

} // namespace olvy
