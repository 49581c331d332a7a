/*
 * Supplies the banner and the tap route for a fragrance list whose contents the opening screen has
 * set. The banner comes from the explore title and picture if either is present, otherwise from
 * the style.
 */
#include "screens/OlvyStyleFragrancesViewController.h"

#include "platform/ui/Label.h"
#include "screens/OlvyStoryboard.h"
#include "screens/OlvyStyleTitleCollectionViewCell.h"

namespace olvy {

OlvyStyleFragrancesViewController::OlvyStyleFragrancesViewController()
{
    setScreenName(QStringLiteral("Style"));
}

void OlvyStyleFragrancesViewController::viewDidLoad()
{
    OlvyFragranceGridViewController::viewDidLoad();
    styleManager = std::make_unique<StyleManager>();
}

void OlvyStyleFragrancesViewController::configureBanner(OlvyStyleTitleCollectionViewCell* banner)
{
    // One of the two is enough to choose the explore banner; the style is then ignored, even if it
    // is set too.
    if (!exploreTitle.isEmpty() || !exploreImage.isNull()) {
        banner->setTitleImage(exploreImage);
        banner->styleTitle->setText(exploreTitle.toUpper());
        return;
    }
    const std::optional<QString> picture = fragranceStyle ? StyleManager::headerImageForStyle(*fragranceStyle) : std::nullopt;
    // An empty image is set when the style has no header picture, so a reused banner does not keep
    // an earlier one.
    banner->setTitleImage(picture ? Image::named(*picture) : Image());
    // A style name without an entry in the string tables shows as it is.
    const QString name = fragranceStyle ? fragranceStyle->name.value_or(QString()) : QString();
    // An empty name is not looked up, so a missing style gives an empty title.
    const QString title = name.isEmpty() ? QString() : localizedString(name);
    banner->styleTitle->setText((title.isEmpty() ? name : title).toUpper());
}

void OlvyStyleFragrancesViewController::fragranceChosen()
{
    performSegueWithIdentifier(segues::kFragranceDetails, this);
}

} // namespace olvy
