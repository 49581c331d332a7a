/*
 * Pairs a turning wheel with a row of cards for the fragrance family it points to. A chosen
 * segment arrives in itemSelected, and resultsForSegment turns it into the family's texts, colour
 * and a short random pick of fragrances, which the row then reloads. Item 0 of the row is the
 * family card and the fragrances follow it, so row indexes are one ahead of list indexes. A tap
 * stores or reuses the current choice and performs a segue, and prepareForSegue hands the data
 * over.
 */
#include "wheel/OlvyWheelViewController.h"

#include "app/FamilyTable.h"
#include "wheel/OlvyFamilyDetailsCollectionViewCell.h"
#include "wheel/WheelLabels.h"
#include "wheel/WheelGeometry.h"
#include "wheel/WheelScrollViewManager.h"

#include "app/FragranceCard.h"
#include "app/LanguageUtil.h"
#include "app/OlvyNewFragranceCollectionViewCell.h"
#include "app/Scenes.h"
#include "app/ScreenStyle.h"
#include "app/Utilities.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Storyboard.h"

namespace olvy {

namespace {

// Limits the row only; the results screen gets the family's whole list.
constexpr int kShownFragrances = 3;

// Thirteen entries made from seven files, the first six used twice. The count equals the
// noOfVisibleItems set in viewDidLoad, so the two should change together.
const QStringList& ringPictures()
{
    static const QStringList pictures{QStringLiteral("1.jpg"), QStringLiteral("2.jpg"), QStringLiteral("3.jpg"),
        QStringLiteral("4.jpg"), QStringLiteral("5.jpg"), QStringLiteral("6.jpg"), QStringLiteral("7.jpg"),
        QStringLiteral("1.jpg"), QStringLiteral("2.jpg"), QStringLiteral("3.jpg"), QStringLiteral("4.jpg"),
        QStringLiteral("5.jpg"), QStringLiteral("6.jpg")};
    return pictures;
}

// The fixed pictures under and over the wheel.
const QString kTrackPicture = QStringLiteral("wheel_track");
const QString kMarkerPicture = QStringLiteral("wheel_marker");

// A fixed picture over or under the wheel, sharing its frame; it takes no touches. Every step
// of the turning disc repaints it: it is kept scaled to the screen's pixels, to be blitted.
ImageView* wheelLayer(const QString& picture)
{
    auto* layer = new ImageView(Image::named(picture));
    layer->setFrame(OlvyWheelViewController::kWheelFrame);
    layer->setCachesRendering(true);
    return layer;
}

} // namespace

OlvyWheelViewController::OlvyWheelViewController()
{
    setScreenName(QStringLiteral("Wheel"));
}

void OlvyWheelViewController::loadView()
{
    OlvyBaseViewController::loadView();
    View* root = view();
    root->setBackgroundColor(screenstyle::lightBackground());
    // The wheel reaches past the left edge; nothing of it may show over the screen beneath
    // while this one slides in.
    root->setClipsToBounds(true);

    // The order of adding is the order of stacking: track at the bottom, the wheel over it, the
    // marker on top.
    root->addSubview(wheelLayer(kTrackPicture));
    auto* wheel = new WheelScrollViewManager(kWheelFrame);
    wheel->setObjectName(QStringLiteral("fragranceWheelImageView"));
    root->addSubview(wheel);
    root->addSubview(wheelLayer(kMarkerPicture));
    fragranceWheelImageView = wheel;

    auto* hint = new Label(localizedString(QStringLiteral("wheel.hint")));
    hint->setObjectName(QStringLiteral("hintLabel"));
    hint->setFont(Font::avenirBlack(13));
    hint->setTextColor(screenstyle::quietText());
    // The hint starts 52 points above the card row and is 24 high, which leaves a gap of 28
    // between them.
    hint->setFrame(QRectF(kCardRowFrame.left(), kCardRowFrame.top() - 52, kCardRowFrame.width(), 24));
    root->addSubview(hint);

    CollectionViewFlowLayout* layout = screenstyle::edgeToEdgeFlowLayout();
    layout->scrollDirection = CollectionViewFlowLayout::ScrollDirection::Horizontal;
    auto* row = new CollectionView(kCardRowFrame, layout);
    row->setObjectName(QStringLiteral("fragrancesCollectionView"));
    row->setBackgroundColor(Qt::transparent);
    root->addSubview(row);
    fragrancesCollectionView = row;
}

void OlvyWheelViewController::viewDidLoad()
{
    OlvyBaseViewController::viewDidLoad();
    WheelScrollViewManager* wheel = fragranceWheelImageView;
    wheel->itemsArray = ringPictures();
    // The wheel reports to this controller, and itemSelected takes the segment's index.
    wheel->delegate = this;
    wheel->angle = 180;
    wheel->noOfVisibleItems = 13;
    wheel->itemSize = 40;
    wheel->zoomEffect = true;
    wheel->zoomFactor = 0;
    wheel->radiusOffset = wheel::kItemRadiusOffset;
    wheel->isItemImageLandscape = true;
    // Called once all the settings above are in place; a setting assigned later would come after
    // the wheel has been built.
    wheel->loadView();

    // This name must match the one registerStoryboard gives to Nib::registerClass, so that call
    // has to come before this screen loads.
    fragrancesCollectionView->registerNib(QStringLiteral("OlvyNewFragranceCollectionViewCell"), kFragranceCell);
    fragrancesCollectionView->registerClass<OlvyFamilyDetailsCollectionViewCell>(kFamilyCell);
    fragrancesCollectionView->setDataSource(this);
    fragrancesCollectionView->setDelegate(this);

    fragranceManager = std::make_unique<FragranceManager>();
    brandManager = std::make_unique<BrandManager>();
    familyManager = std::make_unique<FamilyManager>();
    currentFamily = Family();
    // The id -1 marks that no family is chosen yet, so the first segment counts as a change and
    // its fragrances are fetched.
    currentFamily.familyId = -1;
}

void OlvyWheelViewController::viewWillAppear(bool animated)
{
    OlvyBaseViewController::viewWillAppear(animated);
    // The first segment is chosen on the first appearance only. Coming back from another screen
    // keeps the family and the fragrances that were picked.
    if (!viewHasLoaded) {
        itemSelected(0);
        viewHasLoaded = true;
    }
    // The language may have changed since the screen last showed.
    fragranceWheelImageView->setLabels(WheelLabels::namesForSegments());
    setScreenName(QStringLiteral("Wheel"));
}

void OlvyWheelViewController::itemSelected(int index)
{
    // No value means the family has not changed: the list stays and the row is not reloaded, so
    // the random pick does not change under the user. An empty list is a value, and it leaves the
    // family card alone in the row.
    if (std::optional<QList<Fragrance>> results = resultsForSegment(index)) {
        fragrances = *results;
        fragrancesCollectionView->reloadData();
    }
}

std::optional<QList<Fragrance>> OlvyWheelViewController::resultsForSegment(int segment)
{
    const FamilyEntry& family = FamilyTable::entryForSegment(segment);
    // The card's texts, colour and header picture are set before the comparison below, so they are
    // refreshed even when the family is the same.
    familyTitleColor = family.color();
    familyDescription = localizedString(family.exploreBodyKey);
    familyTitle = localizedString(family.exploreTitleKey);
    headerImage = Image::named(family.headerImage);
    if (family.familyId == currentFamily.familyId)
        return std::nullopt;

    const QString language = LanguageUtil::userLanguage();
    // A family missing from the catalogue still shows its card, with no fragrances.
    currentFamily = familyManager->findFamily(family.familyId, language).value_or(Family());
    // The fallback Family does not carry the table's id, so it is set here in either case. The
    // comparison above relies on it at the next call, and so does the search that follows.
    currentFamily.familyId = family.familyId;
    QList<Fragrance> all = fragranceManager->findFragrancesForFamily(currentFamily, language);
    // Shuffled before it is cut, so a family of 40 fragrances can show a different three each time
    // it is chosen. A family with three or fewer keeps them all.
    shuffle(all);
    if (all.size() > kShownFragrances)
        all.resize(kShownFragrances);
    return all;
}

int OlvyWheelViewController::numberOfItemsInSection(CollectionView*, int)
{
    // The extra item is the family card, so three fragrances make four items and an empty list
    // still makes one.
    return int(fragrances.size()) + 1;
}

CollectionViewCell* OlvyWheelViewController::cellForItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath)
{
    if (indexPath.item == 0) {
        CollectionViewCell* cell = collectionView->dequeueReusableCellWithReuseIdentifier(kFamilyCell, indexPath);
        if (auto* card = qobject_cast<OlvyFamilyDetailsCollectionViewCell*>(cell)) {
            card->titleLabel->setText(familyTitle.toUpper());
            card->setFamilyColor(familyTitleColor);
            card->descriptionLabel->setText(familyDescription);
            card->moreLabel->setText(localizedString(QStringLiteral("wheel.all_fragrances")).toUpper());
        }
        return cell;
    }
    CollectionViewCell* cell = collectionView->dequeueReusableCellWithReuseIdentifier(kFragranceCell, indexPath);
    // Items 1 to size() are the fragrances. With three of them item 3 reads index 2, and item 4 is
    // turned away here before the lookup.
    if (!cell || indexPath.item > fragrances.size())
        return cell;
    const Fragrance& fragrance = fragrances.at(indexPath.item - 1);
    // The card is reached through the FragranceCard interface, so the cell's concrete class does
    // not matter. The brand is looked up each time a cell is filled, in the current language.
    if (auto* card = dynamic_cast<FragranceCard*>(cell))
        card->setFragrance(fragrance, brandManager->findBrand(fragrance.brandId, LanguageUtil::userLanguage()));
    cell->setNeedsLayout();
    SystemLog::write(QStringLiteral("%1 -- %2").arg(indexPath.item).arg(fragrance.name.value_or(QString())));
    return cell;
}

void OlvyWheelViewController::didSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath)
{
    collectionView->deselectItemAtIndexPath(indexPath, true);
    if (indexPath.item == 0) {
        // The family card needs nothing stored first: prepareForSegue works from currentFamily and
        // the texts set by resultsForSegment.
        performSegueWithIdentifier(segues::kShowResults, this);
        return;
    }
    if (indexPath.item > fragrances.size())
        return;
    // Stored before the segue is performed, because prepareForSegue reads it to fill the details
    // screen.
    currentFragrance = fragrances.at(indexPath.item - 1);
    performSegueWithIdentifier(segues::kFragranceDetails, this);
}

QSizeF OlvyWheelViewController::sizeForItemAtIndexPath(CollectionView* collectionView, CollectionViewFlowLayout*, const IndexPath&)
{
    // One width for all the items, the family card included, and the full height of the row, so
    // the cards form a single line.
    return QSizeF(OlvyNewFragranceCollectionViewCell::kWidth, collectionView->frame().height());
}

void OlvyWheelViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    OlvyBaseViewController::prepareForSegue(segue, sender);
    ViewController* destination = segue.destinationViewController();
    if (segue.identifier() == segues::kFragranceDetails) {
        FragranceDestination::handOver(destination, currentFragrance);
    } else if (segue.identifier() == segues::kShowResults) {
        // A destination that does not offer this interface is left without a list and without a
        // title.
        if (auto* list = dynamic_cast<FragranceListDestination*>(destination)) {
            // The family is searched again because the row's own list was cut to three at most.
            // The results are in the manager's order, not the shuffled one.
            list->setFragranceList(fragranceManager->findFragrancesForFamily(currentFamily, LanguageUtil::userLanguage()),
                                   headerImage, familyTitle);
            destination->setTitle(stringWithFormat(localizedString(QStringLiteral("results.scent.title")), familyTitle));
        }
    }
}

// Adds the wheel's scene and its two outgoing segues to the same storyboard that
// registerStoryboard fills. The details and results scenes they lead to are registered there.
void registerWheelScene()
{
    Storyboard& storyboard = Storyboard::named(scenes::kStoryboard);
    storyboard.addScene(scenes::kWheel, [] { return new OlvyWheelViewController; });
    // The picture names are put together when the function is called. The list has 16 entries, and
    // six of the ring names occur twice in it.
    storyboard.addScenePictures(scenes::kWheel,
        [] { return QStringList{kTrackPicture, WheelScrollViewManager::kDiscPicture, kMarkerPicture} + ringPictures(); });
    storyboard.addSegue(scenes::kWheel, segues::kFragranceDetails, scenes::kFragranceDetails);
    storyboard.addSegue(scenes::kWheel, segues::kShowResults, scenes::kResults);
}

} // namespace olvy
