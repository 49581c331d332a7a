#include "app/OlvyNewFragranceCollectionViewCell.h"

#include "app/ScreenStyle.h"
#include "content/ImageManager.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace olvy {

OlvyNewFragranceCollectionViewCell::OlvyNewFragranceCollectionViewCell()
    : CollectionViewCell(QRectF(0, 0, kWidth, kHeight))
{
    setBackgroundColor(Qt::white);
    setBorderWidth(1);
    setBorderColor(screenstyle::hairline());

    fragranceImageView = new ImageView;
    fragranceImageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    genderImageView = new ImageView;
    genderImageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);

    fragranceNameLabel = new Label;
    fragranceNameLabel->setFont(Font::avenirMedium(16));
    fragranceNameLabel->setTextAlignment(Qt::AlignCenter);
    fragranceNameLabel->setNumberOfLines(2);

    brandLabel = new Label;
    brandLabel->setFont(Font::helveticaNeue(13));
    brandLabel->setTextColor(screenstyle::quietText());
    brandLabel->setTextAlignment(Qt::AlignCenter);

    for (View* view : {static_cast<View*>(fragranceImageView), static_cast<View*>(genderImageView),
             static_cast<View*>(fragranceNameLabel), static_cast<View*>(brandLabel)})
        contentView()->addSubview(view);
}

QString OlvyNewFragranceCollectionViewCell::genderImageName(qint64 genderId)
{
    if (genderId == 2)
        return QStringLiteral("male");
    if (genderId == 1)
        return QStringLiteral("female");
    return QStringLiteral("unisex_shared");
}

void OlvyNewFragranceCollectionViewCell::setFragrance(const Fragrance& newFragrance, const std::optional<Brand>& newBrand)
{
    fragrance = newFragrance;
    brand = newBrand;
    setNeedsLayout();
}

void OlvyNewFragranceCollectionViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    fragranceImageView->setFrame(QRectF(28, 18, area.width() - 56, 236));
    genderImageView->setFrame(QRectF(area.width() - 40, 14, 26, 26));
    fragranceNameLabel->setFrame(QRectF(14, 262, area.width() - 28, 46));
    brandLabel->setFrame(QRectF(14, 310, area.width() - 28, 22));

    if (!fragrance) {
        genderImageView->setImage({});
        fragranceImageView->setImage({});
        fragranceNameLabel->setText({});
        brandLabel->setText({});
        m_shownPicture.clear();
        return;
    }
    genderImageView->setImage(Image::named(genderImageName(fragrance->genderId)));
    const QString picture = fragrance->largeImage.value_or(QString());
    if (picture != m_shownPicture || fragranceImageView->image().isNull()) {
        Image bottle;
        if (std::optional<QByteArray> bytes = ImageManager::sharedInstance().largeImageforFragrance(*fragrance))
            bottle = Image(QImage::fromData(*bytes), 1, picture);
        fragranceImageView->setImage(bottle);
        m_shownPicture = picture;
    }
    brandLabel->setText(brand ? brand->brandName.value_or(QString()) : QString());
    fragranceNameLabel->setText(fragrance->name.value_or(QString()));
}

} // namespace olvy
