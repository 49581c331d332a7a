#pragma once

#include "app/OlvyBaseViewController.h"
#include "data/BrandManager.h"
#include "data/Fragrance.h"
#include "platform/ui/CollectionView.h"

#include <memory>
#include <optional>

namespace olvy {

class OlvyEmptyStateView;
class OlvyStyleTitleCollectionViewCell;

// A grid of fragrance cards, four 256-point cards to a row, under an optional 1024 x 184
// banner; a list without a banner that has a title shows it as a heading above the cards
// (the bar shows the logo, not the title). Only the cells on screen exist. The result list and the style fragrances list
// differ only in their banner and in where a chosen card leads.
class OlvyFragranceGridViewController : public OlvyBaseViewController,
                                        public CollectionViewDataSource,
                                        public CollectionViewDelegateFlowLayout {
    Q_OBJECT
public:
    static inline const QString kHeaderCell = QStringLiteral("header_cell");
    static inline const QString kFragranceCell = QStringLiteral("fragrance_cell");
    static inline const QString kHeadingCell = QStringLiteral("heading_cell");

    QList<Fragrance> fragrances;
    std::unique_ptr<BrandManager> brandManager;
    std::optional<Fragrance> selectedFragrance;
    CollectionView* fragrancesCollectionView = nullptr;
    // Shown under the banner when the list is empty, with a way back home.
    OlvyEmptyStateView* emptyStateView = nullptr;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The details and not-stocked screens receive `selectedFragrance`.
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;

    int numberOfSectionsInCollectionView(CollectionView* collectionView) override;
    int numberOfItemsInSection(CollectionView* collectionView, int section) override;
    CollectionViewCell* cellForItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;
    bool shouldSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;
    QSizeF sizeForItemAtIndexPath(CollectionView* collectionView, CollectionViewFlowLayout* layout, const IndexPath& indexPath) override;

protected:
    void loadView() override;
    void addShareButton() override {}
    virtual bool hasBanner() const = 0;
    virtual void configureBanner(OlvyStyleTitleCollectionViewCell* banner) = 0;
    // A card was chosen; `selectedFragrance` holds it.
    virtual void fragranceChosen() = 0;

private:
    bool hasHeading() const { return !hasBanner() && !title().isEmpty(); }
    // The banner or the heading, when there is one, is section 0.
    int cardSection() const { return hasBanner() || hasHeading() ? 1 : 0; }
};

} // namespace olvy
