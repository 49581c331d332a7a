/*
 * Supplies the banner and the card's destination to the fragrance grid, using a list, picture and
 * title set through setFragranceList.
 */
#include "screens/OlvyFragrancesResultsViewController.h"

#include "platform/ui/Label.h"
#include "screens/OlvyStoryboard.h"
#include "screens/OlvyStyleTitleCollectionViewCell.h"

namespace olvy {

void OlvyFragrancesResultsViewController::setFragranceList(const QList<Fragrance>& list, const Image& image, const QString& title)
{
    fragrances = list;
    headerImage = image;
    headerTitle = title;
}

void OlvyFragrancesResultsViewController::configureBanner(OlvyStyleTitleCollectionViewCell* banner)
{
    banner->setTitleImage(headerImage);
    banner->styleTitle->setText(headerTitle);
}

// The grid fills selectedFragrance just before this call, so the optional is dereferenced without
// a check.
void OlvyFragrancesResultsViewController::fragranceChosen()
{
    performSegueWithIdentifier(selectedFragrance->stocked ? segues::kFragranceDetails : segues::kNotStocked, this);
}

} // namespace olvy
