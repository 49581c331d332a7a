/*
 * Builds the heading row of a card list in code: a two-line label on a light background, whose
 * text setHeading swaps and whose frame follows the cell's size.
 */
#include "screens/OlvyListHeadingCell.h"

#include "app/ScreenStyle.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace olvy {

OlvyListHeadingCell::OlvyListHeadingCell()
    : CollectionViewCell(QRectF(0, 0, kWidth, kHeight))
{
    setObjectName(QStringLiteral("listHeading"));
    setBackgroundColor(screenstyle::lightBackground());
    headingLabel = new Label;
    headingLabel->setFont(Font::avenirMedium(22));
    headingLabel->setTextColor(Qt::black);
    headingLabel->setNumberOfLines(2);
    contentView()->addSubview(headingLabel);
}

void OlvyListHeadingCell::setHeading(const QString& heading)
{
    headingLabel->setAttributedText(screenstyle::spacedCapitals(heading, 3));
    setNeedsLayout();
}

// The label is inset by 40 points at the sides and 8 above and below, so at the default 1024 by 88
// it gets 944 by 72.
void OlvyListHeadingCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    headingLabel->setFrame(contentView()->bounds().adjusted(40, 8, -40, -8));
}

} // namespace olvy
