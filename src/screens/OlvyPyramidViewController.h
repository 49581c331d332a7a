#pragma once

#include "app/FragranceCard.h"
#include "app/OlvyBaseViewController.h"
#include "data/BrandManager.h"
#include "data/Fragrance.h"
#include "data/PyramidManager.h"
#include "discovery/Recommendation.h"

#include <memory>

namespace olvy {

class ImageView;
class Label;
class ScrollView;

// A fragrance's own page beside the top band of its notes pyramid: name, pronunciation,
// header line (brand, year, main note) and story, and under "You may also like" a row of four
// similar fragrances (those of the details grid: editorial, then computed), each opening its
// details. Built once, on the first appearance.
class OlvyPyramidViewController : public OlvyBaseViewController, public FragranceDestination {
    Q_OBJECT
public:
    void setFragrance(const Fragrance& given) override { fragrance = given; }

    static constexpr int kCardCount = 4;

    // A pronunciation as stored, with every "&nbsp;" (any case) made a plain space.
    static QString pronunciationText(const QString& phonetic);

    Fragrance fragrance;
    ScrollView* pyramidScrollView = nullptr;
    std::unique_ptr<BrandManager> brandManager;
    std::unique_ptr<PyramidManager> pyramidManager;
    bool viewHasLoaded = false;

    Label* fragranceNameLabel = nullptr;
    Label* phoneticLabel = nullptr; // none without a pronunciation
    Label* thingsLabel = nullptr;
    Label* detailsLabel = nullptr;
    ImageView* pyramidImageView = nullptr;
    Label* similarFragrancesLabel = nullptr;
    // The suggestions behind the cards, tagged 1 to 4 in this order; the row is left out when
    // there are none.
    QList<Recommendation> recommendations;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // A card's tap opens its suggestion's details.
    void buttonTapped(GestureRecognizer* sender) override;

protected:
    void loadView() override;
    void addShareButton() override {}

private:
    void buildContent();
    // The row of cards 16 under the similar label, at the bottom of the content.
    void addCards();

    View* m_contentView = nullptr;
};

} // namespace olvy
