/*
 * Sends touches, keys and wheel turns into a Window and checks what views, recognisers, popovers,
 * alerts, text fields and the keyboard make of them. Touches enter through dispatchTouch in canvas
 * points, while keys and wheel turns go to the window as Qt events, so the window's own routing is
 * part of each test. The on-screen keyboard tests extend the same fixture: they switch the shared
 * Keyboard on before a field takes the focus and off again once the window is gone. The scan tests
 * set key timestamps by hand, because a scanner is told from a person by the time between keys.
 */
#include "TestSupport.h"
#include "UiTestSupport.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Popover.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <QKeyEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace olvy {
namespace {

// Gives each test a window of its own, so focus, touches and key bursts do not carry over from one
// test to the next.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::application();
        window = std::make_unique<Window>();
    }
    // A touch that ends where it began. Two calls in quick succession near one point count as a
    // double tap.
    void tap(const QPointF& at)
    {
        window->dispatchTouch(Touch::Phase::Began, at);
        window->dispatchTouch(Touch::Phase::Ended, at);
    }
    std::unique_ptr<Window> window;
};

TEST_F(InputTest, TileTapReportsItsTagAndLocationInsideAScrollView)
{
    auto* scroller = new ScrollView(QRectF(0, 64, 1024, 704));
    scroller->setContentSize(QSizeF(1024, 2000));
    window->rootView()->addSubview(scroller);
    QList<int> tapped;
    QPointF location;
    for (int tag = 0; tag < 8; ++tag) {
        // A tile: a plain button holding a card, tapped through its recogniser.
        auto* tile = new Button;
        tile->setTag(tag);
        // Four columns, so tag 6 is in column 2 of row 1, with its top at 700 + 350 = 1050 in the
        // scroller's content.
        const int column = tag % 4;
        const int row = tag / 4;
        tile->setFrame(QRectF(column * 256, 700 + row * 350, 256, 350));
        tile->addSubview(new View(QRectF(0, 0, 256, 350)));
        tile->addGestureRecognizer(new TapGestureRecognizer([&](GestureRecognizer* recognizer) {
            // The tag comes from the recogniser's view, which must be the tile even though the
            // finger lands on the card inside it.
            tapped.append(recognizer->view()->tag());
            location = recognizer->locationInView(recognizer->view());
        }));
        scroller->addSubview(tile);
    }
    // Scrolled before the tap, so the hit test has to add the offset to find the right tile.
    scroller->setContentOffset(QPointF(0, 500));
    // Canvas y = 64 + (700 + 350 + 100) - 500.
    tap(QPointF(256 * 2 + 30, 64 + 1150 - 500));
    // Column 2 and row 1 give tag 4 + 2 = 6. The location is inside the tile: 1150 - 1050 = 100
    // down and 30 across.
    EXPECT_EQ(tapped, QList<int>{6});
    EXPECT_NEAR(location.x(), 30, 0.01);
    EXPECT_NEAR(location.y(), 100, 0.01);

    // A drag over a tile scrolls and taps nothing.
    window->dispatchTouch(Touch::Phase::Began, QPointF(100, 400));
    // The finger goes up from 400 to 300 over tile 0, so the offset grows by 100, from 500 to 600.
    window->dispatchTouch(Touch::Phase::Moved, QPointF(100, 380));
    window->dispatchTouch(Touch::Phase::Moved, QPointF(100, 300));
    window->dispatchTouch(Touch::Phase::Ended, QPointF(100, 300));
    EXPECT_EQ(tapped.size(), 1);
    EXPECT_NEAR(scroller->contentOffset().y(), 600, 0.5);
    // Ends any coasting the release has started.
    scroller->stopScrolling();
}

TEST_F(InputTest, AViewTakesItsRecognisersWithItWhenItGoes)
{
    // A tile rebuilt on every draw must not leave its recogniser behind each time.
    auto* tile = new Button;
    tile->setFrame(QRectF(0, 64, 256, 350));
    window->rootView()->addSubview(tile);
    int taps = 0;
    // Has no parent when it is added, so the view takes it over and must delete it. The QPointer
    // turns null when that happens.
    QPointer<GestureRecognizer> own = new TapGestureRecognizer([&taps](GestureRecognizer*) { ++taps; });
    QObject keeper;
    QPointer<GestureRecognizer> kept = new TapGestureRecognizer([](GestureRecognizer*) {});
    // Set before the recogniser is added, so that the view finds an owner already there.
    kept->setParent(&keeper);
    tile->addGestureRecognizer(own);
    tile->addGestureRecognizer(kept);
    tap(QPointF(100, 200));
    EXPECT_EQ(taps, 1);
    // Deletes the tile while it is still in the window, as a screen that rebuilds its tiles would.
    delete tile;
    EXPECT_TRUE(own.isNull()) << "the view's own recogniser outlived it";
    EXPECT_FALSE(kept.isNull()) << "a recogniser with an owner of its own is left to that owner";
}

TEST_F(InputTest, RawTouchesReachTheResponderWithTapCounts)
{
    struct Dial : View {
        using View::View;
        // touch.view is the view under the finger, not the one handling the touch, so a touch
        // passed up from the item logs "child".
        void touchesBegan(const Touch& touch) override { log.append(QStringLiteral("began %1 %2").arg(touch.tapCount).arg(touch.view == this ? "self" : "child")); }
        void touchesMoved(const Touch& touch) override { log.append(QStringLiteral("moved %1").arg(touch.locationInView(this).x())); }
        void touchesEnded(const Touch&) override { log.append(QStringLiteral("ended")); }
        QStringList log;
    };
    auto* dial = new Dial(QRectF(100, 100, 200, 200));
    // Covers 110 to 160 on the canvas, so a touch at (120, 120) hits it and one at (250, 120) hits
    // the bare dial.
    auto* item = new View(QRectF(10, 10, 50, 50));
    dial->addSubview(item);
    window->rootView()->addSubview(dial);
    // Touches on the item travel up to the dial, which keeps them while the finger moves.
    window->dispatchTouch(Touch::Phase::Began, QPointF(120, 120));
    // The finger has left the item, but the dial still gets the move, in its own coordinates: 250
    // - 100 = 150.
    window->dispatchTouch(Touch::Phase::Moved, QPointF(250, 120));
    window->dispatchTouch(Touch::Phase::Ended, QPointF(250, 120));
    // Far from the first touch, so the count starts again at 1. The next tap is 2 points away and
    // follows at once, so it counts as 2.
    tap(QPointF(250, 120));
    tap(QPointF(252, 121));
    EXPECT_EQ(dial->log, (QStringList{QStringLiteral("began 1 child"), QStringLiteral("moved 150"), QStringLiteral("ended"),
                             QStringLiteral("began 1 self"), QStringLiteral("ended"), QStringLiteral("began 2 self"), QStringLiteral("ended")}));
}

// Counts the callbacks, so that a second one for the same dismissal is noticed.
class Recorder : public PopoverControllerDelegate {
public:
    void popoverControllerDidDismissPopover(PopoverController*) override { ++dismissed; }
    int dismissed = 0;
};

TEST_F(InputTest, TapOutsideAPopoverDismissesItAndCallsBackOnce)
{
    auto* navigation = new NavigationController(new ViewController);
    window->setRootViewController(navigation);
    auto* shareButton = new Button;
    shareButton->setFrame(QRectF(0, 0, 30, 30));
    auto* share = new BarButtonItem(shareButton);
    navigation->topViewController()->navigationItem()->setRightBarButtonItem(share);
    // The popover is placed by the bar button, which has its final position only after this
    // layout.
    window->layoutIfNeeded();

    int contentTaps = 0;
    auto* content = new ViewController;
    auto* choice = new Button(QStringLiteral("E-mail"));
    choice->setFrame(QRectF(0, 0, 123, 38));
    choice->addTarget(Control::Event::TouchUpInside, [&](Control*) { ++contentTaps; });
    content->view()->addSubview(choice);
    PopoverController popover(content);
    Recorder recorder;
    popover.setDelegate(&recorder);
    popover.setPopoverContentSize(QSizeF(123, 76));
    popover.presentPopoverFromBarButtonItem(share, true);
    // The popover was presented with animation, so its frame is read only after things have
    // settled.
    test::settle();
    ASSERT_TRUE(popover.isPopoverVisible());
    // Converting to a null view gives canvas coordinates, the ones that tap() expects.
    const QRectF shown = content->view()->convertRectToView(content->view()->bounds(), nullptr);
    EXPECT_EQ(shown.size(), QSizeF(123, 76));
    // The popover hangs below its button and keeps its margin from the right edge, although the
    // button is near that edge.
    EXPECT_GE(shown.top(), shareButton->convertRectToView(shareButton->bounds(), nullptr).bottom());
    EXPECT_LE(shown.right(), 1024 - PopoverController::kMargin);

    // (20, 10) from the content's corner lies inside the choice, which is 123 by 38.
    tap(shown.topLeft() + QPointF(20, 10));
    EXPECT_EQ(contentTaps, 1) << "touches inside reach the content";
    EXPECT_TRUE(popover.isPopoverVisible());

    tap(QPointF(300, 500));
    // Comes straight after the first tap outside, with no settling between them, so it may meet a
    // popover that is still closing. It must not cause a second callback.
    tap(QPointF(310, 500));
    test::settle();
    EXPECT_FALSE(popover.isPopoverVisible());
    EXPECT_EQ(recorder.dismissed, 1);
    // Closing from code does not call back; showing again works at once.
    popover.presentPopoverFromBarButtonItem(share, false);
    EXPECT_TRUE(popover.isPopoverVisible());
    popover.dismissPopoverAnimated(false);
    test::settle();
    // Still 1 from the tap outside: dismissPopoverAnimated adds nothing to the count.
    EXPECT_EQ(recorder.dismissed, 1);
}

TEST_F(InputTest, AlertReportsItsButtonAndGoes)
{
    auto* alert = new AlertView(QStringLiteral("No Matching Fragrance"), QStringLiteral("Why not try our search?"), QStringLiteral("OK"));
    // Starts at a value no button has, so an index of 0 can only come from the handler.
    int clicked = -1;
    alert->setHandler([&](int index) { clicked = index; });
    alert->show();
    test::settle();
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1);
    tap(QPointF(10, 10)); // outside the box: nothing
    EXPECT_EQ(AlertView::visibleAlerts().size(), 1);
    window->layoutIfNeeded();
    // The box is the alert's first subview and the button the last one in the box. A change to
    // that order would make this test tap something else.
    const QList<View*> box = alert->subviews();
    View* ok = box.first()->subviews().last();
    // The centre of the button in canvas points, valid because the layout above has run.
    tap(ok->convertPointToView(ok->bounds().center(), nullptr));
    EXPECT_EQ(clicked, 0);
    // Checked without settling: the alert leaves the list as soon as its button is tapped.
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

TEST_F(InputTest, TextFieldTypingAndKeyboardFrames)
{
    auto* field = new TextField(QRectF(100, 100, 400, 40));
    field->setPlaceholder(QStringLiteral("Search"));
    window->rootView()->addSubview(field);
    QList<KeyboardFrameChange> changes;
    // With the field as context, the connection ends when the field is destroyed.
    QObject::connect(&Keyboard::shared(), &Keyboard::frameDidChange, field, [&](const KeyboardFrameChange& change) { changes.append(change); });
    QSignalSpy edits(field, &TextField::textChanged);

    tap(QPointF(200, 120));
    ASSERT_TRUE(field->isFirstResponder());
    // Taking the focus sends exactly one notice, even though no keyboard appears.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_TRUE(changes.last().endFrame.isEmpty()) << "no on-screen keyboard offscreen";

    for (const QString& key : {QStringLiteral("r"), QStringLiteral("o"), QStringLiteral("s")}) {
        // The key code is 0, so the field has to take the letter from the event's text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QCoreApplication::sendEvent(window.get(), &press);
    }
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &backspace);
    EXPECT_EQ(field->text(), QStringLiteral("ro"));
    // Three letters and one backspace: each change of the text signals once.
    EXPECT_EQ(edits.count(), 4);

    field->resignFirstResponder();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_TRUE(changes.last().endFrame.isEmpty());
}

TEST_F(InputTest, TilesDarkenWhileAFingerIsDownAndNotAfter)
{
    // A picture tile with a tap recogniser, a button tile holding a card, a bar-style button.
    auto* picture = new ImageView;
    picture->setFrame(QRectF(0, 0, 300, 200));
    picture->setBackgroundColor(QColor(0xe0, 0xc0, 0xa0));
    picture->setUserInteractionEnabled(true);
    // Needs no handler: having a tap recogniser is enough for the picture to show that it is
    // pressed.
    picture->addGestureRecognizer(new TapGestureRecognizer);
    auto* card = new Button;
    card->setFrame(QRectF(400, 0, 256, 350));
    card->addSubview(new View(QRectF(0, 0, 256, 350)));
    card->subviews().first()->setBackgroundColor(QColor(0xf0, 0xf0, 0xf0));
    card->addGestureRecognizer(new TapGestureRecognizer);
    auto* home = new Button;
    home->setFrame(QRectF(900, 10, 44, 44));
    home->setBackgroundColor(Qt::white);
    for (View* tile : {static_cast<View*>(picture), static_cast<View*>(card), static_cast<View*>(home)})
        window->rootView()->addSubview(tile);

    // The cases reuse the same three tiles, so each must leave its tile unpressed and in its old
    // colour.
    const struct {
        View* tile;
        QPointF down;
        QPointF movedTo; // where the finger goes before lifting
        bool pressedAfterMove;
    } cases[] = {
        {picture, QPointF(150, 100), QPointF(152, 101), true},
        {picture, QPointF(150, 100), QPointF(150, 160), false}, // a drag is no tap
        {card, QPointF(500, 200), QPointF(501, 200), true},
        {home, QPointF(905, 15), QPointF(906, 15), true},       // a corner of the 44-point area
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile->metaObject()->className());
        // At scale 1 a canvas point is also a pixel, so the touch position can be read directly
        // from the image.
        const QRgb before = window->renderCanvas(1).pixel(c.down.toPoint());
        window->dispatchTouch(Touch::Phase::Began, c.down);
        EXPECT_TRUE(c.tile->isPressed());
        const QRgb pressed = window->renderCanvas(1).pixel(c.down.toPoint());
        EXPECT_LT(qGray(pressed), qGray(before)) << "darker while down";
        // The pressed grey must stay above 70% of the former one: darker, but with the picture
        // still recognisable.
        EXPECT_GT(qGray(pressed), qGray(before) * 0.7) << "softly";
        window->dispatchTouch(Touch::Phase::Moved, c.movedTo);
        // A move of 2 points keeps the tile pressed, while one of 60 makes the touch a drag and
        // releases it.
        EXPECT_EQ(c.tile->isPressed(), c.pressedAfterMove);
        window->dispatchTouch(Touch::Phase::Ended, c.movedTo);
        EXPECT_FALSE(c.tile->isPressed());
        // Compared exactly, so not even a slight shade may remain after the finger lifts.
        EXPECT_EQ(window->renderCanvas(1).pixel(c.down.toPoint()), before);
    }
}

// One notch is 120 units and moves a view by 48 points. Where an event also has pixel distances,
// those are used and the notches ignored.
TEST_F(InputTest, MouseWheelAndTouchpadScrollTheListUnderThePointer)
{
    auto* list = new ScrollView(QRectF(0, 64, 512, 704));
    list->setContentSize(QSizeF(512, 3000));
    auto* row = new ScrollView(QRectF(512, 64, 512, 350)); // scrolls sideways only
    row->setContentSize(QSizeF(2000, 350));
    window->rootView()->addSubview(list);
    window->rootView()->addSubview(row);
    list->addSubview(new View(QRectF(0, 0, 512, 100))); // the pointer may rest on content
    // The order of the cases matters, because offsets carry over: the row is at 48 after its first
    // turn and so at 96 after the second.
    const struct {
        QPointF at;
        QPoint pixels;
        QPoint notches;
        ScrollView* moved;
        QPointF offset;
    } cases[] = {
        {QPointF(100, 100), {}, QPoint(0, -120), list, QPointF(0, 48)},      // one notch down
        {QPointF(100, 100), {}, QPoint(0, 240), list, QPointF(0, 0)},        // back up, held at the top
        {QPointF(100, 300), QPoint(0, -30), QPoint(0, -120), list, QPointF(0, 30)}, // touchpad pixels win
        {QPointF(700, 200), {}, QPoint(0, -120), row, QPointF(48, 0)},       // a vertical turn moves the row
        {QPointF(700, 200), {}, QPoint(-120, 0), row, QPointF(96, 0)},       // a sideways one too
        {QPointF(100, 300), {}, QPoint(0, -12000), list, QPointF(0, 3000 - 704)}, // held at the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        // Carries both pixel and notch distances, as a real event can. An empty QPoint stands for
        // a device that reports no pixels.
        QWheelEvent wheel(c.at, window->mapToGlobal(c.at), c.pixels, c.notches, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &wheel);
        EXPECT_EQ(c.moved->contentOffset(), c.offset);
    }
    // A turn the row takes sideways must not also move it down, and the list must not drift
    // sideways.
    EXPECT_EQ(row->contentOffset().y(), 0);
    EXPECT_EQ(list->contentOffset().x(), 0);
}

// The shown keys of the on-screen panel, by their title, in canvas points.
QList<Button*> panelKeys(const QString& name)
{
    QList<Button*> keys;
    // With no panel up the list is empty. Keys come in the order of the panel's subviews, which
    // tests rely on when they pick a key by index.
    if (KeyboardView* panel = Keyboard::shared().panel()) {
        for (View* view : panel->subviews()) {
            if (auto* key = qobject_cast<Button*>(view); key && !key->isHidden() && key->objectName() == name)
                keys.append(key);
        }
    }
    // The pointers hold only until the panel is rebuilt, which typing can cause, so callers fetch
    // the keys again after each tap.
    return keys;
}

// Runs with the on-screen panel switched on and one text field in the window, not yet focused.
class OnScreenKeyboardTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // Comes before any field takes the focus, because the panel appears with the focus.
        Keyboard::shared().setOnScreen(true);
        field = new TextField(QRectF(100, 100, 400, 40));
        window->rootView()->addSubview(field);
        QObject::connect(&Keyboard::shared(), &Keyboard::frameDidChange, field, [this](const KeyboardFrameChange& change) { changes.append(change); });
    }
    void TearDown() override
    {
        window.reset(); // before `changes`, which the field's last notice reaches
        // The Keyboard is shared by the whole program, so leaving this on would bring up the panel
        // in later tests that expect none.
        Keyboard::shared().setOnScreen(false);
    }
    // The key must not be null. It may be gone after the call, since a tap can rebuild or close
    // the panel.
    void tapKey(const View* key)
    {
        tap(key->convertPointToView(key->bounds().center(), nullptr));
        test::settle();
    }
    // The interface language is a user default: each test has preferences of its own.
    test::TemporaryHome home;
    // Belongs to the window once added, except in the test that removes it and then deletes it
    // itself.
    TextField* field = nullptr;
    QList<KeyboardFrameChange> changes;
};

TEST_F(OnScreenKeyboardTest, ComesWithTheFocusAndGoesWithTheFieldOrItsHideKey)
{
    // Switching the on-screen keyboard on shows nothing by itself: the panel waits for a field to
    // take the focus.
    EXPECT_EQ(Keyboard::shared().panel(), nullptr);
    tap(QPointF(200, 120));
    test::settle();
    ASSERT_NE(Keyboard::shared().panel(), nullptr);
    // The panel takes the full width along the bottom of the 1024 by 768 canvas.
    const QRectF panelFrame(0, 768 - KeyboardView::kHeight, 1024, KeyboardView::kHeight);
    EXPECT_EQ(changes.last().endFrame, panelFrame);
    EXPECT_TRUE(window->frame().contains(Keyboard::shared().panel()->frame())) << "the panel lies inside the canvas";

    // The hide key takes the focus away and the panel with it.
    tapKey(panelKeys(QStringLiteral("hideKey")).value(0));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(Keyboard::shared().panel(), nullptr);
    // The closing notice starts from the frame the panel had and ends with an empty one.
    EXPECT_EQ(changes.last().beginFrame, panelFrame);
    EXPECT_TRUE(changes.last().endFrame.isEmpty());

    // A field that leaves the window (its screen goes) resigns, and the panel goes.
    field->becomeFirstResponder();
    ASSERT_NE(Keyboard::shared().panel(), nullptr);
    // No resign call comes before this: leaving the window must itself give up the focus and close
    // the panel.
    field->removeFromSuperview();
    test::settle();
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(Keyboard::shared().panel(), nullptr);
    EXPECT_TRUE(changes.last().endFrame.isEmpty());
    // Once removed, the field no longer goes with the window, so the test has to delete it.
    delete field;
}

TEST_F(OnScreenKeyboardTest, EveryKeyOfEveryLanguageTypesItsOwnLetter)
{
    const struct {
        const char* language;
        const char* spaceTitle;
        const char* firstRow;
    } layouts[] = {
        {"en", "English", "qwertyuiop"},
        {"fr", "Français", "azertyuiop"},
        {"de", "Deutsch", "qwertzuiopü"},
        {"nl", "Nederlands", "qwertyuiop"},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.language);
        // The first language in this list decides the panel's layout.
        UserDefaults::standardUserDefaults().setStringArray(QStringList{QString::fromLatin1(layout.language)}, QStringLiteral("AppleLanguages"));
        // Giving up the focus and taking it again brings up a panel in the language just set. The
        // empty text lets the typed letters be compared from the start.
        field->resignFirstResponder();
        field->setText({});
        field->becomeFirstResponder();
        window->layoutIfNeeded();
        // Stops here if the space key is missing, because first() on an empty list is not allowed.
        ASSERT_EQ(panelKeys(QStringLiteral("spaceKey")).size(), 1);
        EXPECT_EQ(panelKeys(QStringLiteral("spaceKey")).first()->title(), QString::fromUtf8(layout.spaceTitle));

        const QList<Button*> letters = panelKeys(QStringLiteral("letterKey"));
        // A quick check of the first two letters. It cannot tell "qwertz" from "qwerty"; the
        // comparison with the whole first row after typing does that.
        ASSERT_TRUE(letters.first()->title() + letters.at(1)->title() == QString::fromUtf8(layout.firstRow).left(2));
        QString typed;
        for (int index = 0; index < letters.size(); ++index) {
            // Titles are read again: the panel is rebuilt after keys.
            const QString title = panelKeys(QStringLiteral("letterKey")).at(index)->title();
            // Looked up by index again, as the keys in letters may be gone since the last tap. The
            // title was copied beforehand for the same reason.
            tapKey(panelKeys(QStringLiteral("letterKey")).at(index));
            typed += title;
            // Compared after each key, so the test stops at the first key that types something
            // other than its title.
            ASSERT_EQ(field->text(), typed);
        }
        // Keys are listed row by row, so the text typed so far begins with the whole first row.
        EXPECT_TRUE(typed.startsWith(QString::fromUtf8(layout.firstRow)));

        // No two keys overlap, every key is at least 44 points square and inside the panel.
        QList<Button*> all;
        // Takes every subview, hidden ones too: size and position are checked for all of them,
        // overlap only between shown keys.
        for (View* view : Keyboard::shared().panel()->subviews())
            all.append(static_cast<Button*>(view));
        for (const Button* key : all) {
            EXPECT_GE(key->frame().width(), 44);
            EXPECT_GE(key->frame().height(), 44);
            EXPECT_TRUE(Keyboard::shared().panel()->bounds().contains(key->frame())) << key->title().toStdString();
            for (const Button* other : all) {
                if (other != key && !key->isHidden() && !other->isHidden()) {
                    EXPECT_FALSE(key->frame().intersects(other->frame())) << key->title().toStdString() << " / " << other->title().toStdString();
                }
            }
        }
    }
}

// The text grows to "Q" with shift, "Qq" without it, then "Qq " and "Qq 5". Backspace takes it to
// "Qq " again.
TEST_F(OnScreenKeyboardTest, ShiftSymbolsSpaceAndBackspace)
{
    field->becomeFirstResponder();
    window->layoutIfNeeded();
    tapKey(panelKeys(QStringLiteral("shiftKey")).value(0));
    // Shift changes the titles on the keys as well as the letter that is typed.
    EXPECT_EQ(panelKeys(QStringLiteral("letterKey")).first()->title(), QStringLiteral("Q"));
    tapKey(panelKeys(QStringLiteral("letterKey")).first());
    EXPECT_EQ(panelKeys(QStringLiteral("letterKey")).first()->title(), QStringLiteral("q")) << "shift holds for one letter";
    tapKey(panelKeys(QStringLiteral("letterKey")).first());
    tapKey(panelKeys(QStringLiteral("spaceKey")).value(0));
    tapKey(panelKeys(QStringLiteral("symbolsKey")).value(0));
    EXPECT_TRUE(panelKeys(QStringLiteral("shiftKey")).isEmpty()) << "no shift among the figures";
    // The figures start at 1, so index 4 is the fifth key.
    tapKey(panelKeys(QStringLiteral("letterKey")).value(4)); // "5"
    EXPECT_EQ(field->text(), QStringLiteral("Qq 5"));
    tapKey(panelKeys(QStringLiteral("backspaceKey")).value(0));
    EXPECT_EQ(field->text(), QStringLiteral("Qq "));
    // The same key leads to the figures and back.
    tapKey(panelKeys(QStringLiteral("symbolsKey")).value(0));
    EXPECT_EQ(panelKeys(QStringLiteral("letterKey")).first()->title(), QStringLiteral("q")) << "back to the letters";
}

// Keys as a keyboard delivers them, each with its own timestamp in milliseconds.
void pressKeys(Window& window, const QString& text, qint64 startMs, qint64 intervalMs, bool thenEnter = true)
{
    qint64 at = startMs;
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        // Set by hand, so the speed the window sees does not depend on how fast the test runs.
        press.setTimestamp(ulong(at));
        QCoreApplication::sendEvent(&window, &press);
        at += intervalMs;
    }
    // The time has already moved on after the last character, so Enter follows it by one interval.
    // With an empty text, Enter comes at startMs itself.
    if (thenEnter) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        enter.setTimestamp(ulong(at));
        QCoreApplication::sendEvent(&window, &enter);
    }
}

// The cases sit on both sides of each limit: keys 50 ms apart are a scan and 51 ms apart are not,
// and four characters are enough where three are too few.
TEST_F(InputTest, AScannerBurstIsACodeAndAPersonTypingIsNot)
{
    const struct {
        const char* what;
        const char* keys;
        qint64 intervalMs;
        QStringList codes;
    } cases[] = {
        {"scanner", "8710000000028", 8, {"8710000000028"}},
        {"scanner at the limit", "AB12", 50, {"AB12"}},
        {"a fast typist", "rose", 120, {}},
        {"just too slow", "8710", 51, {}},
        {"too short to be a code", "871", 5, {}},
        {"the longest code", "8710000000028123456789012345678901234567890123456789012345678901", 5, {"8710000000028123456789012345678901234567890123456789012345678901"}},
        {"longer than any code", "87100000000281234567890123456789012345678901234567890123456789012345", 5, {}},
    };
    for (const auto& c : cases) {
        // A new window for each case, so keys left over from a rejected burst cannot join the next
        // one. No field has the focus, so the keys are free to count as a scan.
        Window fresh;
        QSignalSpy scanned(&fresh, &Window::codeScanned);
        pressKeys(fresh, QString::fromUtf8(c.keys), 1000, c.intervalMs);
        QStringList codes;
        // Collects each signal, so a code reported twice would fail as well as one missing.
        for (const QList<QVariant>& signal : scanned)
            codes.append(signal.at(0).toString());
        EXPECT_EQ(codes, c.codes) << c.what;
    }
}

TEST_F(InputTest, APauseStartsANewBurstAndOtherKeysEndIt)
{
    QSignalSpy scanned(window.get(), &Window::codeScanned);
    // A person pressed a key, then the scanner read a bottle: only the burst is the code.
    pressKeys(*window, QStringLiteral("x"), 1000, 0, false);
    // Starts 400 ms after the "x", far beyond the 50 ms a burst allows, so "x" is dropped and the
    // code is "4401", not "x4401".
    pressKeys(*window, QStringLiteral("4401"), 1400, 10);
    ASSERT_EQ(scanned.size(), 1);
    EXPECT_EQ(scanned.at(0).at(0).toString(), QStringLiteral("4401"));

    // A burst cut by another key (an arrow) is no code; nor is an Enter long after the burst.
    pressKeys(*window, QStringLiteral("5501"), 3000, 10, false);
    QKeyEvent arrow(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    // Falls between the last digit at 3030 and the Enter at 3050. These are only 20 ms apart, so
    // the arrow alone must be what ends the burst.
    arrow.setTimestamp(3045);
    QCoreApplication::sendEvent(window.get(), &arrow);
    pressKeys(*window, QString(), 3050, 10);
    pressKeys(*window, QStringLiteral("6601"), 4000, 10, false);
    // The last digit came at 4030, so this Enter is 470 ms late and confirms nothing.
    pressKeys(*window, QString(), 4500, 10);
    // Still the one scan from the first half of the test.
    EXPECT_EQ(scanned.size(), 1);
}

TEST_F(InputTest, KeysGoToTheFocusedFieldAndNeverCountAsAScan)
{
    auto* field = new TextField(QRectF(100, 100, 400, 40));
    window->rootView()->addSubview(field);
    window->show();
    // The keys go to the field only if it really has the focus, so the test stops here if it was
    // refused.
    ASSERT_TRUE(field->becomeFirstResponder());
    QSignalSpy scanned(window.get(), &Window::codeScanned);
    // At 5 ms apart and closed by Enter, the same keys would be a scan if no field had the focus.
    pressKeys(*window, QStringLiteral("8710000000028"), 1000, 5);
    // The field takes all the digits, and the closing Enter adds nothing to its text.
    EXPECT_EQ(field->text(), QStringLiteral("8710000000028"));
    EXPECT_TRUE(scanned.isEmpty());
}

} // namespace
} // namespace olvy
