#pragma once

#include "data/FragranceStyle.h"
#include "discovery/StyleManager.h"
#include "platform/ui/Image.h"
#include "screens/OlvyFragranceGridViewController.h"

namespace olvy {

// The stocked fragrances of one style (or of one explore collection) under its banner.
class OlvyStyleFragrancesViewController : public OlvyFragranceGridViewController {
    Q_OBJECT
public:
    OlvyStyleFragrancesViewController();

    std::optional<FragranceStyle> fragranceStyle;
    std::unique_ptr<StyleManager> styleManager;
    // The banner of an explore collection, shown in place of the style's.
    Image exploreImage;
    QString exploreTitle;

    void viewDidLoad() override;

protected:
    bool hasBanner() const override { return true; }
    void configureBanner(OlvyStyleTitleCollectionViewCell* banner) override;
    void fragranceChosen() override;
};

} // namespace olvy
