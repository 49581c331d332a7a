#pragma once

#include "data/Brand.h"
#include "data/Fragrance.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <QList>

#include <optional>

namespace olvy {

// What the base screen needs of a fragrance card built from an interface file: somewhere to
// put the fragrance and its brand. The card itself belongs to the screens.
class FragranceCard {
public:
    virtual ~FragranceCard() = default;
    virtual void setFragrance(const Fragrance& fragrance, const std::optional<Brand>& brand) = 0;
};

// A screen opened for one fragrance (details, not stocked, pyramid): the opener hands it over
// before the screen is shown.
class FragranceDestination {
public:
    virtual ~FragranceDestination() = default;
    virtual void setFragrance(const Fragrance& fragrance) = 0;

    // Gives `fragrance` to `screen` if it is such a screen and there is a fragrance to give.
    static void handOver(ViewController* screen, const std::optional<Fragrance>& fragrance)
    {
        if (auto* destination = dynamic_cast<FragranceDestination*>(screen); destination && fragrance)
            destination->setFragrance(*fragrance);
    }
};

// A screen that lists fragrances its opener found, under an optional banner (none when
// `headerImage` is null). The wheel opens the result list through this, not by its class.
class FragranceListDestination {
public:
    virtual ~FragranceListDestination() = default;
    virtual void setFragranceList(const QList<Fragrance>& fragrances, const Image& headerImage, const QString& headerTitle) = 0;
};

} // namespace olvy
