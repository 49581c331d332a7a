#pragma once

#include "platform/ui/CollectionView.h"

namespace olvy {

class Label;
class View;

// The family card at the head of the wheel screen's row: the family's title in its colour,
// a short rule, the description, and a hint that the card opens the whole family. The screen
// fills the two labels and the colour.
class OlvyFamilyDetailsCollectionViewCell : public CollectionViewCell {
    Q_OBJECT
public:
    OlvyFamilyDetailsCollectionViewCell();

    Label* titleLabel = nullptr;
    Label* descriptionLabel = nullptr;
    Label* moreLabel = nullptr;

    // The title's colour, repeated in the rule under it.
    void setFamilyColor(const QColor& color);

protected:
    void layoutSubviews() override;

private:
    View* m_rule = nullptr;
};

} // namespace olvy
