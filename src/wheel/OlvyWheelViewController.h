#pragma once

#include "app/OlvyBaseViewController.h"
#include "data/BrandManager.h"
#include "data/FragranceManager.h"
#include "data/ReferenceManagers.h"
#include "platform/ui/CollectionView.h"
#include "wheel/WheelScrollViewDelegate.h"

#include <QColor>
#include <QPointer>

#include <memory>
#include <optional>

namespace olvy {

class WheelScrollViewManager;

// The explore-families screen: the fragrance wheel beside one row of cards. Whenever the
// wheel comes to rest, the row shows the family under the marker (its card in the family's
// colour) and up to three of its fragrances chosen at random. The family card opens the whole
// family's list, a fragrance card its details.
class OlvyWheelViewController : public OlvyBaseViewController,
                                public WheelScrollViewDelegate,
                                public CollectionViewDataSource,
                                public CollectionViewDelegateFlowLayout {
    Q_OBJECT
public:
    static inline const QString kFamilyCell = QStringLiteral("family_details_cell");
    static inline const QString kFragranceCell = QStringLiteral("fragrance_cell");
    // Where the scene puts the wheel and the row, in the screen's own points.
    static constexpr QRectF kWheelFrame{-390, 2, 700, 700};
    static constexpr QRectF kCardRowFrame{360, 177, 664, 350};

    OlvyWheelViewController();

    QPointer<WheelScrollViewManager> fragranceWheelImageView;
    QPointer<CollectionView> fragrancesCollectionView;
    std::unique_ptr<FragranceManager> fragranceManager;
    std::unique_ptr<BrandManager> brandManager;
    std::unique_ptr<FamilyManager> familyManager;
    Family currentFamily;
    QList<Fragrance> fragrances;
    std::optional<Fragrance> currentFragrance;
    QString familyTitle;
    QString familyDescription;
    QColor familyTitleColor;
    Image headerImage;
    bool viewHasLoaded = false;

    void itemSelected(int index) override;
    // Selects the family of `segment`; the new cards, or none when the family did not change.
    std::optional<QList<Fragrance>> resultsForSegment(int segment);

    int numberOfItemsInSection(CollectionView* collectionView, int section) override;
    CollectionViewCell* cellForItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;
    QSizeF sizeForItemAtIndexPath(CollectionView* collectionView, CollectionViewFlowLayout* layout, const IndexPath& indexPath) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;

protected:
    void loadView() override;
    void addShareButton() override {}
};

// Adds the wheel scene to the storyboard, with the home screen's way in and the segues out.
void registerWheelScene();

} // namespace olvy
