#include "AssetFamily.h"

namespace olvy::assets {

extern const AssetFamily kBottleFamily;
extern const AssetFamily kInterfaceFamily;

const std::vector<AssetFamily>& assetFamilies()
{
    static const std::vector<AssetFamily> families{kBottleFamily, kInterfaceFamily};
    return families;
}

} // namespace olvy::assets
