#pragma once

#include "data/DataManager.h"
#include "data/Fragrance.h"
#include "data/FragranceStyle.h"

#include <QList>

#include <optional>

namespace olvy {

// The eight styles, named in the current user language, and their pictures.
class StyleManager final : public DataManager {
public:
    StyleManager();

    QList<FragranceStyle> findAllStyles();
    // The style of the fragrance; when it has several, the last row's.
    std::optional<FragranceStyle> styleForFragrance(const Fragrance& fragrance);
    // The style with its English name.
    std::optional<FragranceStyle> findStyle(qint64 styleId);

    // Names of the application's pictures: the style screen's tile and the list's banner;
    // none for a style outside 1 to 8.
    static std::optional<QString> imageForStyle(const FragranceStyle& style);
    static std::optional<QString> headerImageForStyle(const FragranceStyle& style);
};

} // namespace olvy
