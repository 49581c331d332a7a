#pragma once

#include "app/FragranceCard.h"
#include "platform/ui/CollectionView.h"

#include <optional>

namespace olvy {

class ImageView;
class Label;

// The fragrance card, 256 x 350: the bottle on top, name and brand centred below, the gender
// icon in the top right corner, a light grey hairline around it; a quiet outline of a bottle
// stands in until the picture exists. It refreshes from its fields
// on every layout pass, so a reused card shows its new fragrance at the next pass.
class OlvyNewFragranceCollectionViewCell : public CollectionViewCell, public FragranceCard {
    Q_OBJECT
public:
    static constexpr qreal kWidth = 256;
    static constexpr qreal kHeight = 350;

    OlvyNewFragranceCollectionViewCell();
    ~OlvyNewFragranceCollectionViewCell() override;

    std::optional<Fragrance> fragrance;
    std::optional<Brand> brand;
    ImageView* genderImageView = nullptr;
    ImageView* fragranceImageView = nullptr;
    Label* fragranceNameLabel = nullptr;
    Label* brandLabel = nullptr;

    void setFragrance(const Fragrance& fragrance, const std::optional<Brand>& brand) override;

    // The gender icon's picture name for a gender code: 2 "male", 1 "female", else "unisex_shared".
    static QString genderImageName(qint64 genderId);

protected:
    void layoutSubviews() override;

private:
    // The bottle picture is read from the image store once per fragrance shown, and again when
    // the store reports a new picture while this card shows the placeholder bottle; it is
    // decoded when painted, through the picture cache, so a card built again for a bottle
    // shown before does not decode it again.
    std::optional<QString> m_shownPicture;
    bool m_showsPlaceholder = false;
    quint64 m_pictureObserver = 0;
};

} // namespace olvy
