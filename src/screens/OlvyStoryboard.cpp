/*
 * Fills the shared storyboard with the screens and the routes between them. Cell classes are
 * registered by name first, then scenes with the factories that create their controllers, then
 * segues that join two scenes under an identifier. A controller later names only the segue, so the
 * destination of a route is decided here.
 */
#include "screens/OlvyStoryboard.h"

#include "app/OlvyNewFragranceCollectionViewCell.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Storyboard.h"
#include "screens/OlvyFragranceDetailsViewController.h"
#include "screens/OlvyFragrancesResultsViewController.h"
#include "screens/OlvyHomeViewController.h"
#include "screens/OlvyIntroViewController.h"
#include "screens/OlvyNotStockedViewController.h"
#include "screens/OlvyPyramidViewController.h"
#include "screens/OlvySearchViewController.h"
#include "screens/OlvyStyleFragrancesViewController.h"
#include "screens/OlvyStyleTitleCollectionViewCell.h"
#include "screens/OlvyStyleViewController.h"

namespace olvy {

void registerStoryboard()
{
    // The string is the key by which a collection view asks for the cell; the wheel screen passes
    // this same name to registerNib, so both must change together.
    Nib::registerClass<OlvyNewFragranceCollectionViewCell>(QStringLiteral("OlvyNewFragranceCollectionViewCell"));
    Nib::registerClass<OlvyStyleTitleCollectionViewCell>(QStringLiteral("OlvyStyleTitleCollectionViewCell"));

    Storyboard& storyboard = Storyboard::named(scenes::kStoryboard);
    // Each factory returns a new controller, so nothing is built while the scenes are being
    // registered.
    storyboard.addScene(scenes::kIntro, [] { return new OlvyIntroViewController; });
    storyboard.addScene(scenes::kHome, [] { return new OlvyHomeViewController; });
    storyboard.addScene(scenes::kSearch, [] { return new OlvySearchViewController; });
    storyboard.addScene(scenes::kResults, [] { return new OlvyFragrancesResultsViewController; });
    storyboard.addScene(scenes::kStyle, [] { return new OlvyStyleViewController; });
    storyboard.addScene(scenes::kStyleFragrances, [] { return new OlvyStyleFragrancesViewController; });
    storyboard.addScene(scenes::kFragranceDetails, [] { return new OlvyFragranceDetailsViewController; });
    storyboard.addScene(scenes::kPyramid, [] { return new OlvyPyramidViewController; });
    storyboard.addScene(scenes::kNotStocked, [] { return new OlvyNotStockedViewController; });
    // The functions themselves are passed, not their results, so the picture lists are not
    // gathered at this point.
    storyboard.addScenePictures(scenes::kHome, &OlvyHomeViewController::pictures);
    storyboard.addScenePictures(scenes::kStyle, &OlvyStyleViewController::pictures);
    // The navigation scene wraps the intro, and it is the wrapper that becomes the initial scene,
    // so the intro starts inside a navigation stack.
    storyboard.addNavigationScene(scenes::kNavigation, scenes::kIntro);
    storyboard.setInitialScene(scenes::kNavigation);

    // The wheel scene is added by its own code; until then its segues log one line and do
    // nothing.
    storyboard.addSegue(scenes::kHome, segues::kShowSearch, scenes::kSearch);
    // Three list screens share one identifier for opening the details, so they can perform the
    // same segue whichever of them is showing.
    for (const QString& source : {scenes::kSearch, scenes::kResults, scenes::kStyleFragrances})
        storyboard.addSegue(source, segues::kFragranceDetails, scenes::kFragranceDetails);
    for (const QString& source : {scenes::kSearch, scenes::kResults})
        storyboard.addSegue(source, segues::kNotStocked, scenes::kNotStocked);
    storyboard.addSegue(scenes::kSearch, segues::kShowResults, scenes::kResults);
    storyboard.addSegue(scenes::kStyle, segues::kShowStyleFragrances, scenes::kStyleFragrances);
    storyboard.addSegue(scenes::kFragranceDetails, segues::kShowFragrances, scenes::kResults);
    storyboard.addSegue(scenes::kFragranceDetails, segues::kViewPyramid, scenes::kPyramid);
    // Despite its identifier this route ends at the results list, not at the style screen.
    storyboard.addSegue(scenes::kNotStocked, segues::kShowStyle, scenes::kResults);
}

} // namespace olvy
