#pragma once

#include "app/FragranceCard.h"
#include "app/OlvyBaseViewController.h"
#include "data/Accord.h"
#include "data/Brand.h"
#include "data/BrandManager.h"
#include "data/Fragrance.h"
#include "data/FragranceManager.h"
#include "data/FragranceStyle.h"
#include "data/Pyramid.h"
#include "data/ReferenceRecords.h"
#include "discovery/Recommendation.h"
#include "platform/mail/MailComposeViewController.h"
#include "platform/print/PrintInteractionController.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Popover.h"
#include "platform/ui/TableView.h"
#include "screens/OlvyShareFragranceViewController.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace olvy {

class Label;
class ScrollView;

// One fragrance whole: name, header line, gender, story and bottle (or its notes pyramid), then
// a grid of four similar fragrances and four buttons that open result lists. The content is
// built once, on the first appearance; returning to the screen shows it as it was left.
class OlvyFragranceDetailsViewController : public OlvyBaseViewController,
                                           public FragranceDestination,
                                           public TableViewDataSource,
                                           public TableViewDelegate,
                                           public OlvyShareFragranceViewControllerDelegate,
                                           public PopoverControllerDelegate,
                                           public MailComposeViewControllerDelegate {
    Q_OBJECT
public:
    // Tile tags of the grid.
    enum Tag { kFamilyTag = 0, kBrandTag = 2, kScentTag = 3, kFirstCardTag = 4, kStyleTag = 9 };
    static inline const QString kPyramidCell = QStringLiteral("pyramid_cell");
    static inline const QString kCardNib = QStringLiteral("OlvyNewFragranceCollectionViewCell");
    // The grid's cards (its other four places are buttons): the editorial suggestions fill them
    // first, computed ones the places they leave empty.
    static constexpr qsizetype kSimilarPlaces = 4;

    OlvyFragranceDetailsViewController();
    ~OlvyFragranceDetailsViewController() override;

    void setFragrance(const Fragrance& given) override { fragrance = given; }

    // "button_" + this of a family's safe name names its button picture: lower case, spaces
    // removed, and any name holding "aromatic" is "aromatic".
    static QString familyKey(const QString& safeName);
    // The localisation key of the scent button's title: the other sex's counterpart.
    static QString scentButtonKey(qint64 genderId);
    // The band of the pyramid picture a tap at `y` of a picture `height` high falls in: 1 top,
    // 2 middle, 3 base; each band is a third of the height, in single precision.
    static int pyramidBandForTap(float y, float height);
    // The picture of a band.
    static QString pyramidImageName(qint64 band);

    Fragrance fragrance;
    std::optional<Brand> brand;
    std::optional<Note> note;
    std::optional<Family> family;
    QList<Recommendation> recommendations;
    std::optional<FragranceStyle> fragranceStyle;

    // The pyramid area.
    QList<PyramidFragranceLink> pyramidLinks;
    qint64 pyramidType = 1;
    QList<Pyramid> pyramids;
    QList<Accord> accords;

    // What the next result list receives.
    QList<Fragrance> fragrances;
    QString fragranceResultsTitle;
    Image headerImage;
    QString headerTitle;

    bool viewHasLoaded = false;
    std::unique_ptr<FragranceManager> fragranceManager;
    std::unique_ptr<BrandManager> brandManager;

    ScrollView* contentScrollView = nullptr;
    View* contentView = nullptr;
    Label* fragranceNameLabel = nullptr;
    Label* thingsLabel = nullptr;
    ImageView* genderImageView = nullptr;
    Label* detailsLabel = nullptr;
    ImageView* fragranceImageView = nullptr;
    Label* similarFragrancesLabel = nullptr;
    QPointer<View> pyramidHolderView;
    QPointer<View> bottleHolderView;
    TableView* pyramidTableView = nullptr;
    // Beside the notes pyramid: each band's name at its third, the shown one in the accent;
    // under it, once, that a layer can be tapped. Shown with a notes pyramid only.
    QList<Label*> bandLabels;
    Label* layerHintLabel = nullptr;
    // The most rows the notes list shows whole; a longer list shows half a row more, which says
    // that it scrolls.
    static constexpr int kWholeNoteRows = 5;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;
    void buttonTapped(GestureRecognizer* sender) override;

    // The pyramid area: the toggles, the band change of a tap on the picture, and the list.
    void addPyramidArea(View* previousView);
    void addBottleArea(View* previousView);
    void showPyramid();
    void showBottle();
    void changePyramid(GestureRecognizer* recognizer);
    void loadPyramidData();

    // Sharing (OlvyFragranceDetailsSharing.cpp): the share button toggles the popover and
    // closes a print dialogue; a choice closes the popover and mails or prints the picture of
    // the screen as shown, with the brand picture over its top-left corner in the picture only.
    QPointer<PopoverController> sharePopOverController;
    QPointer<PrintInteractionController> printInteractionController;
    void showShareDialog();
    void emailFragrance() override;
    void printFragrance() override;
    void popoverControllerDidDismissPopover(PopoverController* popover) override;
    void mailComposeControllerDidFinish(MailComposeViewController* controller, MailComposeResult result) override;
    // The screen's root view drawn at the screen's scale, the brand picture ("share_brand_image")
    // laid over it first; removeBrandImage takes the picture off the screen again.
    QImage pictureOfScreen();
    void removeBrandImage();
    // The mail's text: "mail.body" in the current language, then the first web address of the
    // configured "email_link" (if it holds one) after an empty line.
    static QString mailBody(const QVariantMap& config);
    // The print job's device name: "device_name" of the configuration, else the host name.
    static QString deviceName(const QVariantMap& config);

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void loadView() override;
    void configureView() override;
    // The share button's action.
    void share() override { showShareDialog(); }

private:
    void buildContent();
    void buildHeader();
    void buildGridView(View* beneath);
    // The tile for a grid place: a card for recommendation `entry` (1 to 4), or an empty tile.
    View* cardTile(int entry);
    // A toggle under `previousView`: an icon and a label, whose tap runs `action`.
    View* addToggle(View* previousView, const QString& imageName, const QString& labelKey, ImageView::ContentMode iconMode,
        void (OlvyFragranceDetailsViewController::*action)());
    // The story under the header line, 80 from the left edge (its width stays with it).
    void placeStoryLabel();
    // Where a tap on the name opens the pyramid screen.
    void addNameTapArea();
    // Keeps the similar-fragrances label at least 16 below the icon of `toggle` however long the
    // text above grows.
    void keepAboveSimilarLabel(View* toggle);
    // The notes of the band `pyramidType`, in link order.
    QList<Pyramid> pyramidsOfBand(qint64 band) const;
    QString rowName(int row) const;
    void showFragrances();

    // The band labels and the hint, made the first time a notes pyramid is shown.
    void showBandLabels(bool shown);
    // The notes list as tall as its rows (up to kWholeNoteRows), so that no row is cut.
    void fitNoteListToRows();

    QPointer<GestureRecognizer> m_pyramidTapRecognizer;
    LayoutConstraintId m_noteListHeight{};
    QPointer<ImageView> m_shareBrandView;
    // Each closes what it names, with animation, and forgets it.
    void dismissSharePopover();
    void dismissPrintDialogue();
};

} // namespace olvy
