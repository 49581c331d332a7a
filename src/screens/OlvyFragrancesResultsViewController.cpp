#include "screens/OlvyFragrancesResultsViewController.h"

#include "app/FragranceCard.h"
#include "platform/ui/Label.h"
#include "screens/OlvyStoryboard.h"
#include "screens/OlvyStyleTitleCollectionViewCell.h"

namespace olvy {

void OlvyFragrancesResultsViewController::configureBanner(OlvyStyleTitleCollectionViewCell* banner)
{
    banner->setTitleImage(headerImage);
    banner->styleTitle->setText(headerTitle);
}

void OlvyFragrancesResultsViewController::fragranceChosen()
{
    performSegueWithIdentifier(selectedFragrance->stocked ? segues::kFragranceDetails : segues::kNotStocked, this);
}

void OlvyFragrancesResultsViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    OlvyFragranceGridViewController::prepareForSegue(segue, sender);
    if (segue.identifier() != segues::kFragranceDetails && segue.identifier() != segues::kNotStocked)
        return;
    if (auto* screen = dynamic_cast<FragranceDestination*>(segue.destinationViewController()); screen && selectedFragrance)
        screen->setFragrance(*selectedFragrance);
}

} // namespace olvy
