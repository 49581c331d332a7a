/*
 * Draws a picture across a banner with a centred white title over it. setTitleImage only stores
 * the picture and requests a layout; layoutSubviews then sizes both views and passes the picture
 * on.
 */
#include "screens/OlvyStyleTitleCollectionViewCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace olvy {

OlvyStyleTitleCollectionViewCell::OlvyStyleTitleCollectionViewCell()
    : CollectionViewCell(QRectF(0, 0, kWidth, kHeight))
{
    setBackgroundColor(Qt::black);
    setClipsToBounds(true);
    styleTitleImage = new ImageView;
    styleTitleImage->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    styleTitle = new Label;
    styleTitle->setFont(Font::avenirMedium(34));
    styleTitle->setTextColor(Qt::white);
    styleTitle->setTextAlignment(Qt::AlignCenter);
    // The picture goes in first so that the title lies above it.
    contentView()->addSubview(styleTitleImage);
    contentView()->addSubview(styleTitle);
}

void OlvyStyleTitleCollectionViewCell::setTitleImage(const Image& image)
{
    titleImage = image;
    setNeedsLayout();
}

void OlvyStyleTitleCollectionViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    styleTitleImage->setFrame(area);
    // The title keeps 40 points free at both sides: in a 1024 wide banner it runs from 40 to 984.
    styleTitle->setFrame(area.adjusted(40, 0, -40, 0));
    styleTitleImage->setImage(titleImage);
}

} // namespace olvy
