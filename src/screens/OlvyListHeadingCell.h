#pragma once

#include "platform/ui/CollectionView.h"

namespace olvy {

class Label;

// The heading above a list of cards that has no banner: what the list shows ("Fragrances by
// Maison Ferrant"), in spaced capitals across the 1024-point row.
class OlvyListHeadingCell : public CollectionViewCell {
    Q_OBJECT
public:
    static constexpr qreal kWidth = 1024;
    static constexpr qreal kHeight = 88;

    OlvyListHeadingCell();

    Label* headingLabel = nullptr;
    void setHeading(const QString& heading);

protected:
    void layoutSubviews() override;
};

} // namespace olvy
