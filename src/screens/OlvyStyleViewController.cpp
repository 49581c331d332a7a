/*
 * Shows a strip of explore tiles, built from the configuration, above a grid of fragrance styles.
 * Both lead to the same segue: a tap loads `fragrances`, notes in `m_exploreChosen` which kind of
 * tile it was, and prepareForSegue hands the list and its banner to the next screen. An explore
 * tile is known only by its position, kept as the view's tag, and the configuration is read again
 * at the tap and at the segue. The entries must therefore keep the order they had when the tiles
 * were built.
 */
#include "screens/OlvyStyleViewController.h"

#include "app/LanguageUtil.h"
#include "app/OlvyAppDelegate.h"
#include "app/ScreenStyle.h"
#include "data/FragranceManager.h"
#include "discovery/ExploreManager.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "screens/OlvyStoryboard.h"
#include "screens/OlvyStyleFragrancesViewController.h"

namespace olvy {

namespace {

const QString kStyleCell = QStringLiteral("Cell");

// The configured explore collections, read from the configuration file each time.
QVariantList exploreItems()
{
    // A missing key gives an empty list, for which addExploreTiles adds no tiles.
    return OlvyAppDelegate::loadConfiguration().value(QStringLiteral("explore_items")).toList();
}

} // namespace

// Gathers picture names in screen order, explore entries first and styles after them. It uses a
// style manager of its own, so it does not need viewDidLoad to have run. A style without a picture
// is left out; names that occur twice stay in twice.
QStringList OlvyStyleViewController::pictures()
{
    QStringList names;
    for (const QVariant& item : exploreItems())
        names << item.toMap().value(QStringLiteral("image")).toString();
    for (const FragranceStyle& style : StyleManager().findAllStyles()) {
        if (const std::optional<QString> name = StyleManager::imageForStyle(style))
            names << *name;
    }
    return names;
}

namespace {

// Entry `index` of the explore collections; empty when there is none.
QVariantMap exploreItem(int index)
{
    const QVariantList items = exploreItems();
    // With three entries, 0 to 2 give a map, while -1 and 3 give an empty one, whose values read
    // as empty strings.
    return index >= 0 && index < items.size() ? items.at(index).toMap() : QVariantMap();
}

} // namespace

// The subviews are kept by tag and not as members: layoutSubviews and cellForItemAtIndexPath find
// them by these tags. The label is added after the picture so that it lies over it.
OlvyStyleCell::OlvyStyleCell()
{
    setBackgroundColor(Qt::white);
    setClipsToBounds(true);
    auto* picture = new ImageView;
    picture->setTag(kPictureTag);
    // Filling the tile while keeping the picture's proportions can make it overrun the edges,
    // hence the clipping on the next line.
    picture->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    auto* name = new Label;
    name->setTag(kNameTag);
    name->setFont(Font::avenirHeavy(17));
    name->setTextColor(Qt::white);
    name->setTextAlignment(Qt::AlignCenter);
    // A long style name in spaced capitals ("FRUCHTIG & VERSPIELT") takes two lines of the 48.
    name->setNumberOfLines(2);
    contentView()->addSubview(picture);
    contentView()->addSubview(name);
}

void OlvyStyleCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    contentView()->viewWithTag(kPictureTag)->setFrame(area);
    // The 48-point box ends 28 points above the bottom edge: in a tile 300 high it spans y 224 to
    // 272, with 12 points free on either side.
    contentView()->viewWithTag(kNameTag)->setFrame(QRectF(12, area.height() - 76, area.width() - 24, 48));
}

OlvyStyleViewController::OlvyStyleViewController()
{
    setScreenName(QStringLiteral("Style"));
}

void OlvyStyleViewController::loadView()
{
    OlvyBaseViewController::loadView();
    View* root = view();
    root->setBackgroundColor(Qt::black);
    addExploreTiles(root);
    // The strip's height is set aside even when there are no explore tiles; the black root view
    // then shows there.
    const QRectF below(0, kExploreHeight, root->bounds().width(), root->bounds().height() - kExploreHeight);
    collectionView = new CollectionView(below, screenstyle::edgeToEdgeFlowLayout(kStyleTileSize));
    collectionView->setObjectName(QStringLiteral("collectionView"));
    collectionView->setBackgroundColor(Qt::black);
    collectionView->registerClass<OlvyStyleCell>(kStyleCell);
    root->addSubview(collectionView);
}

void OlvyStyleViewController::addExploreTiles(View* root)
{
    const QVariantList items = exploreItems();
    if (items.isEmpty())
        return;
    // The early return above keeps the count from being zero. Four entries in a width of 1024 get
    // 256 points each and start at 0, 256, 512 and 768.
    const qreal width = root->bounds().width() / items.size();
    for (int index = 0; index < items.size(); ++index) {
        const QVariantMap item = items.at(index).toMap();
        auto* tile = new ImageView(Image::named(item.value(QStringLiteral("image")).toString()));
        tile->setObjectName(QStringLiteral("exploreTile"));
        tile->setContentMode(ImageView::ContentMode::ScaleAspectFill);
        tile->setClipsToBounds(true);
        tile->setUserInteractionEnabled(true);
        tile->setBackgroundColor(QColor(0x2a, 0x26, 0x22));
        tile->setFrame(QRectF(index * width, 0, width, kExploreHeight));
        // buttonTapped reads this index back to find the tile's entry in the configuration.
        tile->setTag(index);
        // Each tile has its own recognizer, since buttonTapped learns which tile was meant from
        // the recognizer's view.
        tile->addGestureRecognizer(makeTapRecognizer());
        auto* title = new Label;
        title->setFont(Font::avenirHeavy(16));
        title->setTextColor(Qt::white);
        title->setAttributedText(screenstyle::spacedCapitals(localizedString(item.value(QStringLiteral("title")).toString()), 2));
        title->setFrame(QRectF(12, kExploreHeight - 48, width - 24, 32));
        // Keeps the title from taking touches, so a tap on the text counts for the tile beneath.
        title->setUserInteractionEnabled(false);
        tile->addSubview(title);
        root->addSubview(tile);
    }
}

void OlvyStyleViewController::viewDidLoad()
{
    OlvyBaseViewController::viewDidLoad();
    styleManager = std::make_unique<StyleManager>();
    styles = styleManager->findAllStyles();
    collectionView->setDataSource(this);
    collectionView->setDelegate(this);
}

void OlvyStyleViewController::viewWillAppear(bool animated)
{
    OlvyBaseViewController::viewWillAppear(animated);
    // Fills the cells again from `styles`, which viewDidLoad fetched; the styles themselves are
    // not queried again.
    collectionView->reloadData();
}

int OlvyStyleViewController::numberOfItemsInSection(CollectionView*, int)
{
    return int(styles.size());
}

CollectionViewCell* OlvyStyleViewController::cellForItemAtIndexPath(CollectionView* view, const IndexPath& indexPath)
{
    CollectionViewCell* cell = view->dequeueReusableCellWithReuseIdentifier(kStyleCell, indexPath);
    // The collection view needs a cell in any case, so an index past the end returns the cell as
    // it was dequeued.
    if (indexPath.item >= styles.size())
        return cell;
    const FragranceStyle& style = styles.at(indexPath.item);
    if (auto* picture = qobject_cast<ImageView*>(cell->viewWithTag(OlvyStyleCell::kPictureTag))) {
        const std::optional<QString> name = StyleManager::imageForStyle(style);
        // A style without a picture sets an empty image, because a reused cell would otherwise
        // keep the picture of another style.
        picture->setImage(name ? Image::named(*name) : Image());
    }
    if (auto* name = qobject_cast<Label*>(cell->viewWithTag(OlvyStyleCell::kNameTag)))
        name->setAttributedText(screenstyle::spacedCapitals(style.name.value_or(QString()), 3));
    return cell;
}

void OlvyStyleViewController::didSelectItemAtIndexPath(CollectionView* view, const IndexPath& indexPath)
{
    view->deselectItemAtIndexPath(indexPath, true);
    if (indexPath.item >= styles.size())
        return;
    const FragranceStyle& style = styles.at(indexPath.item);
    SystemLog::write(QStringLiteral("Selected %1").arg(style.name.value_or(QString())));
    fragrances = FragranceManager().findFragrancesForFragranceStyle(style, LanguageUtil::userLanguage());
    selectedStyle = style;
    // Set before the segue, as prepareForSegue reads it. Without this, a style chosen after an
    // explore tile would appear under that tile's banner.
    m_exploreChosen = false;
    performSegueWithIdentifier(segues::kShowStyleFragrances, this);
}

// Without a sender or its view the tag is -1, so the query is an empty string; the segue is
// performed all the same.
void OlvyStyleViewController::buttonTapped(GestureRecognizer* sender)
{
    const int tag = sender && sender->view() ? sender->view()->tag() : -1;
    const QString query = exploreItem(tag).value(QStringLiteral("query")).toString();
    fragrances = ExploreManager().findFragrancesUsingQuery(query, LanguageUtil::userLanguage());
    // Holds the position of the explore entry, not of a style; prepareForSegue looks the entry up
    // again with it.
    currentStyle = tag;
    m_exploreChosen = true;
    performSegueWithIdentifier(segues::kShowStyleFragrances, sender ? sender->view() : nullptr);
}

void OlvyStyleViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    OlvyBaseViewController::prepareForSegue(segue, sender);
    auto* list = qobject_cast<OlvyStyleFragrancesViewController*>(segue.destinationViewController());
    if (segue.identifier() != segues::kShowStyleFragrances || !list)
        return;
    list->fragrances = fragrances;
    // Handed over for explore collections too, where it is the last style chosen, if there was
    // one; the explore banner set below is shown in its place.
    list->fragranceStyle = selectedStyle;
    if (m_exploreChosen) {
        // The collection's own banner: the last style chosen would name the wrong list.
        const QVariantMap item = exploreItem(currentStyle);
        list->exploreImage = Image::named(item.value(QStringLiteral("image")).toString());
        list->exploreTitle = localizedString(item.value(QStringLiteral("title")).toString());
    }
}

} // namespace olvy
