/*
 * Gathers the picture families from their separate source files into one list, copied on the first
 * call and shared afterwards.
 */
#include "AssetFamily.h"

namespace olvy::assets {

extern const AssetFamily kBottleFamily;
extern const AssetFamily kInterfaceFamily;
extern const AssetFamily kFamilyFamily;
extern const AssetFamily kWheelFamily;

const std::vector<AssetFamily>& assetFamilies()
{
    static const std::vector<AssetFamily> families{kBottleFamily, kInterfaceFamily, kWheelFamily, kFamilyFamily};
    return families;
}

} // namespace olvy::assets
