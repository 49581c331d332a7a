#pragma once

#include "app/FragranceCard.h"
#include "data/Brand.h"
#include "data/NoteConsolidated.h"
#include "platform/ui/Image.h"
#include "screens/OlvyFragranceGridViewController.h"

namespace olvy {

// A list of fragrances handed over by another screen, under an optional banner. A card opens
// the fragrance's details, or the not-stocked screen for a fragrance the shop does not sell.
class OlvyFragrancesResultsViewController : public OlvyFragranceGridViewController, public FragranceListDestination {
    Q_OBJECT
public:
    // No banner when null.
    Image headerImage;
    QString headerTitle;
    // What was searched for; kept with the list, not shown.
    std::optional<Brand> brand;
    std::optional<NoteConsolidated> note;

    void setFragranceList(const QList<Fragrance>& list, const Image& image, const QString& title) override;

protected:
    bool hasBanner() const override { return !headerImage.isNull(); }
    void configureBanner(OlvyStyleTitleCollectionViewCell* banner) override;
    void fragranceChosen() override;
};

} // namespace olvy
