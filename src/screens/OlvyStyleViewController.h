#pragma once

#include "app/OlvyBaseViewController.h"
#include "data/Fragrance.h"
#include "data/FragranceStyle.h"
#include "discovery/StyleManager.h"
#include "platform/ui/CollectionView.h"

#include <memory>
#include <optional>

namespace olvy {

class ImageView;
class Label;

// A style tile of the style screen: a picture (tag 100) with the style's name (tag 101).
class OlvyStyleCell : public CollectionViewCell {
    Q_OBJECT
public:
    static constexpr int kPictureTag = 100;
    static constexpr int kNameTag = 101;
    OlvyStyleCell();

protected:
    void layoutSubviews() override;
};

// The eight styles as picture tiles, and a row of explore tiles for the configured collections.
class OlvyStyleViewController : public OlvyBaseViewController,
                                public CollectionViewDataSource,
                                public CollectionViewDelegateFlowLayout {
    Q_OBJECT
public:
    static constexpr qreal kExploreHeight = 120;
    static constexpr QSizeF kStyleTileSize = QSizeF(256, 360);

    OlvyStyleViewController();

    // The explore tiles' pictures and the styles' pictures.
    static QStringList pictures();

    QList<FragranceStyle> styles;
    std::unique_ptr<StyleManager> styleManager;
    QList<Fragrance> fragrances;
    std::optional<FragranceStyle> selectedStyle;
    // The explore item last chosen (-1: none yet).
    qint32 currentStyle = -1;
    CollectionView* collectionView = nullptr;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;

    int numberOfItemsInSection(CollectionView* collectionView, int section) override;
    CollectionViewCell* cellForItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;

protected:
    void loadView() override;
    void addShareButton() override {}
    // An explore tile was tapped: its tag numbers the configured item.
    void buttonTapped(GestureRecognizer* sender) override;

private:
    void addExploreTiles(View* root);
    bool m_exploreChosen = false;
};

} // namespace olvy
