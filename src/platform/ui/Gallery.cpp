/*
 * Builds a demonstration screen that shows the platform's views side by side at fixed positions,
 * and registers it as a storyboard scene inside a navigation scene. Loading the view creates the
 * controls and hands the screen to the table and the card collection as their data source and
 * delegate. From then on those views ask it for cells and report selections, and the results
 * appear in one shared label. The bar's Share button opens and closes a popover that the screen
 * owns.
 */
#include "platform/ui/Gallery.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Popover.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace olvy {

namespace {

const QColor kAccent(0xb8, 0x9b, 0x72);
const QColor kGrey(230, 230, 230);

// A bottle drawn in code, two pixels per point, for the picture views.
Image samplePicture()
{
    QImage pixels(QSize(200, 280), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::white);
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shadow is painted first, so the bottle body, which reaches down to y = 260, covers the
    // upper half of the ellipse of shade centred at y = 262.
    QRadialGradient shadow(QPointF(100, 262), 70);
    shadow.setColorAt(0, QColor(0, 0, 0, 60));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(QRectF(20, 240, 160, 40), shadow);
    QLinearGradient glass(QPointF(40, 0), QPointF(160, 0));
    glass.setColorAt(0, QColor(0xe9, 0xd8, 0xbd));
    glass.setColorAt(0.5, QColor(0xf8, 0xf1, 0xe4));
    glass.setColorAt(1, QColor(0xc9, 0xae, 0x86));
    painter.setPen(QPen(QColor(0x8a, 0x70, 0x4c), 2));
    painter.setBrush(glass);
    painter.drawRoundedRect(QRectF(40, 90, 120, 170), 18, 18);
    painter.setBrush(QColor(0x3a, 0x33, 0x2c));
    // The neck spans y 40 to 90 and so ends exactly where the body begins; moving one means moving
    // the other.
    painter.drawRoundedRect(QRectF(76, 40, 48, 50), 6, 6);
    // Ends painting explicitly, because the painter is still in scope when the pixels are handed
    // on below.
    painter.end();
    // At scale 2 the 200 x 280 pixels make a picture of 100 x 140 points.
    return Image(pixels, 2, QStringLiteral("sample-bottle"));
}

Label* makeLabel(const QString& text, const QFont& font, const QColor& color = Qt::black)
{
    auto* label = new Label(text);
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

// A card with a centred caption along its lower edge. The caption is public so that the data
// source can set its text for each item.
class SwatchCell : public CollectionViewCell {
public:
    SwatchCell()
    {
        name = makeLabel({}, Font::avenirBlack(11), Qt::white);
        name->setTextAlignment(Qt::AlignCenter);
        contentView()->addSubview(name);
        setBorderWidth(1);
        // An alpha of 204 out of 255 makes the border 80 per cent opaque.
        setBorderColor(QColor(230, 230, 230, 204));
    }
    Label* name;

protected:
    void layoutSubviews() override
    {
        CollectionViewCell::layoutSubviews();
        // Placed from the current size at each layout pass: in a card 175 high the caption runs
        // from y = 147 to 171, leaving 4 below it.
        name->setFrame(QRectF(0, frame().height() - 28, frame().width(), 24));
    }
};

class GalleryScreen : public ViewController, public CollectionViewDataSource, public CollectionViewDelegateFlowLayout,
                      public TableViewDataSource, public TableViewDelegate, public PopoverControllerDelegate {
public:
    GalleryScreen() { setTitle(QStringLiteral("Gallery")); }

    void viewDidLoad() override
    {
        View* root = view();
        root->setBackgroundColor(QColor::fromRgbF(0.9, 0.9, 0.9));
        // The drawn bottle is used when no image called "logo" can be found. The title view below
        // takes the bottle in either case.
        const Image picture = Image::named(QStringLiteral("logo")).isNull() ? samplePicture() : Image::named(QStringLiteral("logo"));

        // Navigation bar: black, white items, a picture in the middle, two items on the right.
        auto* titleView = new ImageView(samplePicture());
        // 30 x 42 has the same proportions as the 100 x 140 bottle, so an aspect fit fills the
        // frame without empty bands.
        titleView->setFrame(QRectF(0, 0, 30, 42));
        titleView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        navigationItem()->setTitleView(titleView);
        auto* alertButton = new Button(QStringLiteral("Alert"));
        alertButton->setTitleColor(Qt::white);
        alertButton->sizeToFit();
        alertButton->addTarget(Control::Event::TouchUpInside, [](Control*) {
            (new AlertView(QStringLiteral("No Matching Fragrance"),
                 QStringLiteral("Unfortunately we were unable to find the matching fragrance, why not try our search?"),
                 QStringLiteral("OK")))->show();
        });
        auto* shareButton = new Button(QStringLiteral("Share"));
        shareButton->setTitleColor(Qt::white);
        shareButton->sizeToFit();
        // Kept in a member because togglePopover later anchors the popover to this item.
        m_shareItem = new BarButtonItem(shareButton);
        shareButton->addTarget(Control::Event::TouchUpInside, [this](Control*) { togglePopover(); });
        navigationItem()->setRightBarButtonItems({new BarButtonItem(alertButton), BarButtonItem::fixedSpace(40), m_shareItem});

        // Left column: labels in every style.
        auto* heading = new Label;
        AttributedString spaced(QStringLiteral("NOT STOCKED HERE"));
        spaced.addKerning(4);
        heading->setAttributedText(spaced);
        heading->setFont(Font::avenirMedium(25));
        auto* header = new Label;
        AttributedString line(QStringLiteral("Maison Olvy • 2015 • Floral • Rose"));
        // Sets only the closing word "Rose" in italics: the text has 34 characters, so the range
        // starts at 30 and is 4 long. A different last word needs a different length.
        line.addFont(Font::helveticaNeueItalic(15), int(line.text().size()) - 4, 4);
        header->setAttributedText(line);
        header->setFont(Font::helveticaNeue(15));
        header->setTextAlignment(Qt::AlignHCenter);
        auto* story = new Label;
        AttributedString storyText(QStringLiteral("A bright opening of bergamot and pink pepper settles on a heart of "
                                                  "damask rose and peony, over a soft trail of musk and cedar."));
        storyText.setLineSpacing(12);
        storyText.setAlignment(Qt::AlignHCenter);
        story->setAttributedText(storyText);
        story->setFont(Font::helveticaNeue(15));
        story->setNumberOfLines(0);
        auto* phonetic = makeLabel(QStringLiteral("[ oh-lee-vee ]"), Font::timesNewRomanItalic(20), QColor(150, 150, 150));
        phonetic->setTextAlignment(Qt::AlignHCenter);
        for (View* label : {static_cast<View*>(heading), static_cast<View*>(header), static_cast<View*>(story), static_cast<View*>(phonetic)})
            root->addSubview(label);
        // The keys must match the bracketed names in the format strings, both here and in the loop
        // that builds the horizontal ones.
        const View::ViewMap labels{{QStringLiteral("heading"), heading}, {QStringLiteral("header"), header},
            {QStringLiteral("story"), story}, {QStringLiteral("phonetic"), phonetic}};
        // Each label starts 40 from the left and is 460 wide, ending at 500. That matches the
        // table further down and stays clear of the right column at 540.
        for (const char* name : {"heading", "header", "story", "phonetic"})
            root->addConstraintsWithVisualFormat(QStringLiteral("H:|-40-[%1(460)]").arg(QLatin1String(name)), {}, {}, labels);
        // Stacks the labels downwards from the top edge. There is no closing bar, so the story's
        // height is not tied to the bottom of the view.
        root->addConstraintsWithVisualFormat(QStringLiteral("V:|-24-[heading]-12-[phonetic]-12-[header]-16-[story]"), {}, {}, labels);

        // Pictures in three modes.
        const ImageView::ContentMode modes[] = {ImageView::ContentMode::ScaleToFill,
            ImageView::ContentMode::ScaleAspectFit, ImageView::ContentMode::Center};
        // Frames start at x = 540, 696 and 852, each 140 wide with a gap of 16. The count must not
        // exceed the entries in modes.
        for (int i = 0; i < 3; ++i) {
            auto* image = new ImageView(picture);
            image->setContentMode(modes[i]);
            image->setBackgroundColor(Qt::white);
            image->setBorderWidth(1);
            image->setBorderColor(kGrey);
            // Center does not scale the picture, so one larger than the frame would otherwise
            // spill over its neighbours.
            image->setClipsToBounds(true);
            image->setFrame(QRectF(540 + i * 156, 24, 140, 160));
            root->addSubview(image);
        }

        // Text field and the tiles it filters.
        m_field = new TextField(QRectF(540, 200, 300, 44));
        m_field->setBackgroundColor(Qt::white);
        m_field->setBorderWidth(1);
        m_field->setBorderColor(kGrey);
        m_field->setFont(Font::helveticaNeue(19));
        m_field->setPlaceholder(QStringLiteral("Search by scent"));
        root->addSubview(m_field);
        m_echo = makeLabel(QStringLiteral("Typed: "), Font::helveticaNeue(14), QColor(90, 90, 90));
        m_echo->setFrame(QRectF(856, 200, 150, 44));
        root->addSubview(m_echo);
        // The field is both sender and context, so the connection ends with it. Typing changes the
        // echo label alone; the tiles do not depend on the text.
        QObject::connect(m_field, &TextField::textChanged, m_field, [this] { m_echo->setText(QStringLiteral("Typed: ") + m_field->text()); });

        // Four tiles with tags and a tap recogniser each.
        m_tapped = makeLabel(QStringLiteral("Tap a tile"), Font::avenirBlack(13));
        m_tapped->setFrame(QRectF(540, 254, 300, 20));
        root->addSubview(m_tapped);
        // Tags start at 1 because they double as the number in the caption, so the position uses
        // tag - 1: x = 540, 658, 776 and 894.
        for (int tag = 1; tag <= 4; ++tag) {
            auto* tile = new Button;
            tile->setTag(tag);
            tile->setFrame(QRectF(540 + (tag - 1) * 118, 280, 110, 90));
            // Hues run from 0.18 to 0.48, within the 0 to 1 that fromHsvF accepts; a tenth tile
            // would go past it.
            tile->setBackgroundColor(QColor::fromHsvF(0.08 + tag * 0.1, 0.35, 0.85));
            auto* caption = makeLabel(QStringLiteral("TILE %1").arg(tag), Font::avenirBlack(11), Qt::white);
            caption->setFrame(QRectF(0, 60, 110, 24));
            caption->setTextAlignment(Qt::AlignCenter);
            tile->addSubview(caption);
            // The handler reads the tile's number from the recogniser's view, so nothing specific
            // to a tile has to be captured.
            tile->addGestureRecognizer(new TapGestureRecognizer([this](GestureRecognizer* recognizer) {
                m_tapped->setText(QStringLiteral("Tapped tile %1").arg(recognizer->view()->tag()));
            }));
            root->addSubview(tile);
        }

        // A table of results and a horizontal collection of cards.
        m_table = new TableView(QRectF(40, 400, 460, 280));
        m_table->setBorderWidth(1);
        m_table->setBorderColor(kGrey);
        // The identifier must be the one cellForRowAtIndexPath asks for, and it is registered
        // before the data source is set.
        m_table->registerClass<TableViewCell>(QStringLiteral("result_cell"));
        m_table->setDataSource(this);
        m_table->setDelegate(this);
        root->addSubview(m_table);

        // The collection takes ownership of the layout, so it is not deleted here.
        auto* layout = new CollectionViewFlowLayout;
        layout->scrollDirection = CollectionViewFlowLayout::ScrollDirection::Horizontal;
        // Cards are as high as the collection, so each column holds one. With no spacing, 448 /
        // 128 shows three and a half cards, and the cut one hints that the row scrolls.
        layout->itemSize = QSizeF(128, 175);
        layout->minimumLineSpacing = 0;
        layout->minimumInteritemSpacing = 0;
        m_cards = new CollectionView(QRectF(540, 400, 448, 175), layout);
        m_cards->registerClass<SwatchCell>(QStringLiteral("fragrance_cell"));
        m_cards->setDataSource(this);
        m_cards->setDelegate(this);
        root->addSubview(m_cards);
        m_chosen = makeLabel(QStringLiteral("Choose a row or a card"), Font::helveticaNeue(14), QColor(90, 90, 90));
        m_chosen->setFrame(QRectF(540, 590, 448, 24));
        root->addSubview(m_chosen);
    }

    // Needs the screen to be inside a navigation controller, as the registered navigation scene
    // arranges, and the view to be loaded already, since m_field is created there.
    void viewWillAppear(bool) override
    {
        NavigationController* navigation = navigationController();
        navigation->navigationBar()->setBarTintColor(Qt::black);
        navigation->navigationBar()->setTintColor(Qt::white);
        m_field->becomeFirstResponder();
    }

    // Cards
    int numberOfItemsInSection(CollectionView*, int) override { return 12; }
    CollectionViewCell* cellForItemAtIndexPath(CollectionView* collection, const IndexPath& indexPath) override
    {
        // The cast is unchecked and holds because SwatchCell is registered under this identifier;
        // an unregistered one would give a plain cell.
        auto* cell = static_cast<SwatchCell*>(collection->dequeueReusableCellWithReuseIdentifier(QStringLiteral("fragrance_cell"), indexPath));
        // Colour and text are both set on each call because a reused cell still carries those of
        // its former item. The hue is item / 14, so item 7 gets 0.5, and fmod would wrap it from
        // item 14 on.
        cell->setBackgroundColor(QColor::fromHsvF(std::fmod(indexPath.item / 14.0, 1.0), 0.55, 0.8));
        cell->name->setText(QStringLiteral("FAMILY %1").arg(indexPath.item + 1));
        return cell;
    }
    void didSelectItemAtIndexPath(CollectionView*, const IndexPath& indexPath) override
    {
        m_chosen->setText(QStringLiteral("Card %1 chosen").arg(indexPath.item + 1));
    }

    // Rows
    int numberOfRowsInSection(TableView*, int) override { return 20; }
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& indexPath) override
    {
        TableViewCell* cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("result_cell"));
        static const char* notes[] = {"Amber", "Bergamot", "Cedar", "Damask Rose", "Iris", "Jasmine", "Musk", "Neroli",
            "Oakmoss", "Patchouli"};
        // The ten notes repeat while the number goes on: row 0 reads "Amber 1" and row 10 reads
        // "Amber 11". The divisor must equal the length of the array.
        cell->textLabel()->setText(QString::fromLatin1(notes[indexPath.row() % 10]) + QStringLiteral(" %1").arg(indexPath.row() + 1));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView* table, const IndexPath& indexPath) override
    {
        m_chosen->setText(QStringLiteral("Row %1 chosen").arg(indexPath.row() + 1));
        // Drops the selection at once, with a fade, so the row does not stay marked; the label
        // keeps the record of the choice.
        table->deselectRowAtIndexPath(indexPath, true);
    }

    // Closes the popover if it is showing, otherwise builds a new one with new content. A
    // dismissed controller is kept until the next opening replaces it.
    void togglePopover()
    {
        if (m_popover && m_popover->isPopoverVisible()) {
            m_popover->dismissPopoverAnimated(true);
            return;
        }
        auto* content = new ViewController;
        for (int i = 0; i < 2; ++i) {
            auto* choice = new Button(i == 0 ? QStringLiteral("E-mail") : QStringLiteral("Print"));
            choice->setFont(Font::avenirMedium(15));
            choice->setFrame(QRectF(0, i * 38, 123, 38));
            content->view()->addSubview(choice);
        }
        m_popover.reset(new PopoverController(content));
        m_popover->setDelegate(this);
        // Two buttons of 38 stacked without a gap make 76, so a third choice would need a height
        // of 114.
        m_popover->setPopoverContentSize(QSizeF(123, 76));
        m_popover->presentPopoverFromBarButtonItem(m_shareItem, true);
    }
    void popoverControllerDidDismissPopover(PopoverController*) override { m_chosen->setText(QStringLiteral("Popover closed")); }

private:
    // These pointers are null until viewDidLoad has created the objects.
    TextField* m_field = nullptr;
    Label* m_echo = nullptr;
    Label* m_tapped = nullptr;
    Label* m_chosen = nullptr;
    TableView* m_table = nullptr;
    CollectionView* m_cards = nullptr;
    BarButtonItem* m_shareItem = nullptr;
    // Owned by the screen and empty until Share is first pressed, hence the null test in
    // togglePopover.
    std::unique_ptr<PopoverController> m_popover;
};

} // namespace

void Gallery::registerStoryboard()
{
    Storyboard& storyboard = Storyboard::named(QString::fromLatin1(kStoryboardName));
    storyboard.addScene(QStringLiteral("gallery"), [] { return new GalleryScreen; });
    // The navigation scene refers to the gallery scene by its identifier, so the two strings must
    // agree. Starting from it gives the screen the navigation bar it styles when it appears.
    storyboard.addNavigationScene(QStringLiteral("navigation"), QStringLiteral("gallery"));
    storyboard.setInitialScene(QStringLiteral("navigation"));
}

} // namespace olvy
