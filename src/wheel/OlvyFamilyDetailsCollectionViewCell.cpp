/*
 * Builds a white, hairline-bordered card whose title, short rule, description and hint are made
 * once in the constructor and placed again at each layout pass. The text comes from outside
 * through the public labels, while setFamilyColor tints title and rule together.
 */
#include "wheel/OlvyFamilyDetailsCollectionViewCell.h"

#include "app/Colors.h"
#include "app/ScreenStyle.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace olvy {

namespace {
constexpr qreal kMargin = 24;
}

OlvyFamilyDetailsCollectionViewCell::OlvyFamilyDetailsCollectionViewCell()
    : titleLabel(new Label)
    , descriptionLabel(new Label)
    , moreLabel(new Label)
    , m_rule(new View)
{
    setBackgroundColor(Qt::white);
    setBorderWidth(1);
    setBorderColor(screenstyle::hairline());
    titleLabel->setFont(Font::avenirMedium(22));
    titleLabel->setTextAlignment(Qt::AlignCenter);
    titleLabel->setNumberOfLines(2);
    descriptionLabel->setFont(Font::helveticaNeue(15));
    descriptionLabel->setTextColor(screenstyle::bodyText());
    descriptionLabel->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    descriptionLabel->setNumberOfLines(0);
    moreLabel->setFont(Font::avenirBlack(11));
    moreLabel->setTextColor(screenstyle::accentText());
    moreLabel->setTextAlignment(Qt::AlignCenter);
    // The casts give the braced list a single element type, which the loop needs because m_rule is
    // a plain View and the others are Labels.
    for (View* view : {static_cast<View*>(titleLabel), m_rule, static_cast<View*>(descriptionLabel), static_cast<View*>(moreLabel)})
        contentView()->addSubview(view);
}

void OlvyFamilyDetailsCollectionViewCell::setFamilyColor(const QColor& color)
{
    // The swatch keeps the family's colour; its title is a shade of it that reads on the white
    // card (citrus yellow was 1.3 : 1).
    titleLabel->setTextColor(Colors::deepenedAgainstWhite(color, screenstyle::kReadableContrast));
    m_rule->setBackgroundColor(color);
}

void OlvyFamilyDetailsCollectionViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    titleLabel->setFrame(QRectF(area.left(), area.top() + 8, area.width(), 64));
    m_rule->setFrame(QRectF(area.center().x() - 20, area.top() + 84, 40, 2));
    moreLabel->setFrame(QRectF(area.left(), area.bottom() - 24, area.width(), 24));
    // The description takes what is left between the rule and the hint, ending 8 points above the
    // hint. With a content view 350 points high, the area is 302 and this gets 302 - 32 - 104 =
    // 166; below 184 points the height would turn negative.
    descriptionLabel->setFrame(QRectF(area.left(), area.top() + 104, area.width(), area.bottom() - 32 - (area.top() + 104)));
}

} // namespace olvy
