#include "AssetFamily.h"

namespace olvy::assets {

extern const AssetFamily kBottleFamily;

const std::vector<AssetFamily>& assetFamilies()
{
    static const std::vector<AssetFamily> families{kBottleFamily};
    return families;
}

} // namespace olvy::assets
