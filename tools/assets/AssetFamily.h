#pragma once

#include <QStringList>

#include <vector>

namespace olvy::assets {

// One family of generated pictures (bottles, and later style tiles, headers, the wheel...).
// Each family lives in its own source file and is listed once in AssetFamily.cpp.
struct AssetFamily {
    const char* name;
    const char* usage;    // the arguments, as shown in the usage text
    const char* summary;  // one line
    // Runs with the arguments after the family name; returns the exit status.
    int (*run)(const QStringList& arguments);
};

// Every family the tool can draw.
const std::vector<AssetFamily>& assetFamilies();

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the input could not be read or a file not written
inline constexpr int kExitUsage = 2;   // the command line itself was wrong

} // namespace olvy::assets
