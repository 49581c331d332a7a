#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/Image.h"

namespace olvy {

class ImageView;
class Label;

// The 1024 x 184 banner above a list of cards: a picture with a title over it.
class OlvyStyleTitleCollectionViewCell : public CollectionViewCell {
    Q_OBJECT
public:
    static constexpr qreal kWidth = 1024;
    static constexpr qreal kHeight = 184;

    OlvyStyleTitleCollectionViewCell();

    ImageView* styleTitleImage = nullptr;
    Label* styleTitle = nullptr;
    // The picture to show; the image view takes it at every layout pass.
    Image titleImage;
    void setTitleImage(const Image& image);

protected:
    void layoutSubviews() override;
};

} // namespace olvy
