#pragma once

#include "SubCommand.h"

#include <vector>

namespace olvy::assets {

// One family of generated pictures (bottles, interface pictures...), a sub-command of
// olvy-assets. Each family lives in its own source file and is listed once in AssetFamily.cpp.
using AssetFamily = tools::SubCommand;

// Every family the tool can draw.
const std::vector<AssetFamily>& assetFamilies();

using tools::kExitOk;
inline constexpr int kExitFailed = 1;  // the input could not be read or a file not written
using tools::kExitUsage;

} // namespace olvy::assets
