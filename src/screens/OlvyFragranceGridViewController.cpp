/*
 * Shows a list of fragrances as cards in a collection view, with at most one extra item, a banner
 * or a heading, in a section before them. cardSection() gives the cards' section number, and the
 * callbacks for counts, cells, sizes and selection compare against it, so they agree on the
 * layout. A tap on a card stores it in `selectedFragrance` and calls fragranceChosen(), where the
 * subclass decides what follows. If that leads to a details or not-stocked segue,
 * prepareForSegue() passes the stored fragrance on.
 */
#include "screens/OlvyFragranceGridViewController.h"

#include "app/FragranceCard.h"
#include "app/LanguageUtil.h"
#include "app/OlvyNewFragranceCollectionViewCell.h"
#include "app/ScreenStyle.h"
#include "screens/OlvyEmptyStateView.h"
#include "screens/OlvyListHeadingCell.h"
#include "screens/OlvyStoryboard.h"
#include "screens/OlvyStyleTitleCollectionViewCell.h"

namespace olvy {

void OlvyFragranceGridViewController::loadView()
{
    OlvyBaseViewController::loadView();
    View* root = view();
    root->setBackgroundColor(screenstyle::lightBackground());
    fragrancesCollectionView = new CollectionView(root->bounds(), screenstyle::edgeToEdgeFlowLayout());
    fragrancesCollectionView->setObjectName(QStringLiteral("fragrancesCollectionView"));
    fragrancesCollectionView->setBackgroundColor(screenstyle::lightBackground());
    fragrancesCollectionView->setAlwaysBounceVertical(true);
    root->addSubview(fragrancesCollectionView);
}

void OlvyFragranceGridViewController::viewDidLoad()
{
    OlvyBaseViewController::viewDidLoad();
    fragrancesCollectionView->registerNib(QStringLiteral("OlvyStyleTitleCollectionViewCell"), kHeaderCell);
    fragrancesCollectionView->registerNib(QStringLiteral("OlvyNewFragranceCollectionViewCell"), kFragranceCell);
    fragrancesCollectionView->registerClass<OlvyListHeadingCell>(kHeadingCell);
    // Created before the data source is set, because cellForItemAtIndexPath() dereferences it
    // without a null check.
    brandManager = std::make_unique<BrandManager>();
    fragrancesCollectionView->setDataSource(this);
    fragrancesCollectionView->setDelegate(this);

    // Worked out once, on load, so a title that should count as a heading has to be set by then.
    // With neither banner nor heading the offset is 0 and the empty state covers the whole view.
    const qreal top = hasBanner() ? OlvyStyleTitleCollectionViewCell::kHeight : (hasHeading() ? OlvyListHeadingCell::kHeight : 0);
    emptyStateView = new OlvyEmptyStateView(view()->bounds().adjusted(0, top, 0, 0));
    emptyStateView->setTexts(localizedString(QStringLiteral("list.empty")), localizedString(QStringLiteral("list.empty.hint")));
    // The action holds a guarded pointer, which turns null once the controller is destroyed, so a
    // late call does nothing.
    QPointer<OlvyFragranceGridViewController> self(this);
    emptyStateView->setAction(localizedString(QStringLiteral("list.empty.home")), [self] {
        if (self)
            self->home();
    });
    view()->addSubview(emptyStateView);
}

void OlvyFragranceGridViewController::viewWillAppear(bool animated)
{
    OlvyBaseViewController::viewWillAppear(animated);
    // Decided at each appearance from the list as it is then; filling `fragrances` later does not
    // by itself hide the empty state.
    emptyStateView->setHidden(!fragrances.isEmpty());
}

void OlvyFragranceGridViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    OlvyBaseViewController::prepareForSegue(segue, sender);
    if (segue.identifier() == segues::kFragranceDetails || segue.identifier() == segues::kNotStocked)
        FragranceDestination::handOver(segue.destinationViewController(), selectedFragrance);
}

int OlvyFragranceGridViewController::numberOfSectionsInCollectionView(CollectionView*)
{
    // One section without a banner or heading, two with. The card section exists even for an empty
    // list; it then has 0 items.
    return cardSection() + 1;
}

int OlvyFragranceGridViewController::numberOfItemsInSection(CollectionView*, int section)
{
    // With a banner and 12 fragrances, section 0 has 1 item and section 1 has 12.
    return section == cardSection() ? int(fragrances.size()) : 1;
}

CollectionViewCell* OlvyFragranceGridViewController::cellForItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath)
{
    // hasHeading() is false whenever there is a banner, so section 0 gets exactly one of the two
    // cell kinds.
    if (indexPath.section != cardSection() && hasHeading()) {
        CollectionViewCell* cell = collectionView->dequeueReusableCellWithReuseIdentifier(kHeadingCell, indexPath);
        if (auto* heading = qobject_cast<OlvyListHeadingCell*>(cell))
            heading->setHeading(title());
        return cell;
    }
    if (indexPath.section != cardSection()) {
        CollectionViewCell* cell = collectionView->dequeueReusableCellWithReuseIdentifier(kHeaderCell, indexPath);
        if (auto* banner = qobject_cast<OlvyStyleTitleCollectionViewCell*>(cell))
            configureBanner(banner);
        return cell;
    }
    CollectionViewCell* cell = collectionView->dequeueReusableCellWithReuseIdentifier(kFragranceCell, indexPath);
    // A cell of another class, or an item past the end of the list, is returned without being
    // filled.
    if (auto* card = qobject_cast<OlvyNewFragranceCollectionViewCell*>(cell); card && indexPath.item < fragrances.size()) {
        const Fragrance& fragrance = fragrances.at(indexPath.item);
        card->setFragrance(fragrance, brandManager->findBrand(fragrance.brandId, LanguageUtil::userLanguage()));
    }
    return cell;
}

bool OlvyFragranceGridViewController::shouldSelectItemAtIndexPath(CollectionView*, const IndexPath& indexPath)
{
    return indexPath.section == cardSection();
}

void OlvyFragranceGridViewController::didSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath)
{
    // Done before the range check, so the selection is cleared even when the tap leads nowhere.
    collectionView->deselectItemAtIndexPath(indexPath, true);
    if (indexPath.section != cardSection() || indexPath.item >= fragrances.size())
        return;
    // Stored as a copy before the hook runs, since the hook and the segue read it from here.
    selectedFragrance = fragrances.at(indexPath.item);
    fragranceChosen();
}

QSizeF OlvyFragranceGridViewController::sizeForItemAtIndexPath(CollectionView*, CollectionViewFlowLayout*, const IndexPath& indexPath)
{
    // Tests in the same order as cellForItemAtIndexPath(), so that each size belongs to the cell
    // kind made for that place.
    if (indexPath.section != cardSection() && hasHeading())
        return QSizeF(OlvyListHeadingCell::kWidth, OlvyListHeadingCell::kHeight);
    if (indexPath.section != cardSection())
        return QSizeF(OlvyStyleTitleCollectionViewCell::kWidth, OlvyStyleTitleCollectionViewCell::kHeight);
    return QSizeF(OlvyNewFragranceCollectionViewCell::kWidth, OlvyNewFragranceCollectionViewCell::kHeight);
}

} // namespace olvy
