/*
 * Lays out and fills a fragrance card from its public fields. setFragrance only stores the values
 * and asks for a layout; layoutSubviews then places the views, sets texts and gender icon, and
 * asks the image store for the bottle when the picture name has changed or the placeholder is
 * showing. The observer registered in the constructor requests another layout when a picture is
 * stored, which gives a card with the placeholder a new try.
 */
#include "app/OlvyNewFragranceCollectionViewCell.h"

#include "app/ScreenStyle.h"
#include "content/ImageManager.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <QPainter>
#include <QPointer>

namespace olvy {

namespace {

// A quiet outline of a bottle (cap, neck, body) for a card whose picture has not arrived.
const Image& bottlePlaceholder()
{
    // Drawn on first use and then shared by the cards.
    static const Image placeholder = [] {
        constexpr qreal kScale = 2;
        // Holds 400 x 472 pixels for a picture of 200 x 236 points; the painter's scale lets the
        // shapes below be given in points. That size equals the picture's frame in a content area
        // 256 wide: 256 - 56 by 236.
        QImage pixels(QSize(200, 236) * kScale, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::transparent);
        QPainter painter(&pixels);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kScale, kScale);
        painter.setPen(QPen(QColor(0xd4, 0xd1, 0xcc), 2));
        painter.setBrush(QColor(0xf7, 0xf6, 0xf4));
        painter.drawRoundedRect(QRectF(78, 40, 44, 26), 4, 4);  // cap
        painter.drawRect(QRectF(90, 66, 20, 18));               // neck
        painter.drawRoundedRect(QRectF(52, 84, 96, 124), 14, 14); // body
        return Image(pixels, kScale, QStringLiteral("bottle_placeholder"));
    }();
    return placeholder;
}

} // namespace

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

    QPointer<OlvyNewFragranceCollectionViewCell> self(this);
    m_pictureObserver = NotificationCenter::defaultCenter().addObserver(kImageManagerPictureStored, [self] {
        // The card's state is read and its layout requested on the main thread. self is tested
        // inside this step, because the card may be deleted between the notification and the
        // moment the step runs.
        runOnMainThread([self] {
            if (self && self->m_showsPlaceholder)
                self->setNeedsLayout();
        });
    });
}

OlvyNewFragranceCollectionViewCell::~OlvyNewFragranceCollectionViewCell()
{
    // Ends the constructor's registration; a step already queued for the main thread is covered by
    // its QPointer.
    NotificationCenter::defaultCenter().removeObserver(m_pictureObserver);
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
    // m_shownPicture is left alone, so a new fragrance with the same picture name keeps the image
    // already shown.
    setNeedsLayout();
}

void OlvyNewFragranceCollectionViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    // With a content area 256 wide the picture spans x 28 to 228 and the gender icon x 216 to 242,
    // so the icon overlaps the picture's frame by 12 points. Downwards the rows are 18 to 254, 262
    // to 308 and 310 to 332.
    fragranceImageView->setFrame(QRectF(28, 18, area.width() - 56, 236));
    genderImageView->setFrame(QRectF(area.width() - 40, 14, 26, 26));
    fragranceNameLabel->setFrame(QRectF(14, 262, area.width() - 28, 46));
    brandLabel->setFrame(QRectF(14, 310, area.width() - 28, 22));

    if (!fragrance) {
        genderImageView->setImage({});
        fragranceImageView->setImage({});
        m_showsPlaceholder = false;
        fragranceNameLabel->setText({});
        brandLabel->setText({});
        // With no name remembered, the next fragrance is certain to be looked up, even one whose
        // picture name is empty.
        m_shownPicture.reset();
        return;
    }
    genderImageView->setImage(Image::named(genderImageName(fragrance->genderId)));
    const QString picture = fragrance->largeImage.value_or(QString());
    // An unset m_shownPicture differs from every name. While the placeholder shows, each layout
    // asks the store again even though the name is unchanged.
    if (picture != m_shownPicture || m_showsPlaceholder) {
        Image bottle;
        if (std::optional<QByteArray> bytes = ImageManager::sharedInstance().largeImageforFragrance(*fragrance))
            bottle = Image::fromEncoded(*bytes, picture);
        // True both when the store has no bytes and when the bytes give a null image.
        m_showsPlaceholder = bottle.isNull();
        fragranceImageView->setImage(m_showsPlaceholder ? bottlePlaceholder() : bottle);
        m_shownPicture = picture;
    }
    // A missing brand or name clears its label, so a reused card does not keep the previous text.
    brandLabel->setText(brand ? brand->brandName.value_or(QString()) : QString());
    fragranceNameLabel->setText(fragrance->name.value_or(QString()));
}

} // namespace olvy
