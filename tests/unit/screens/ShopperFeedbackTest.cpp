/*
 * Starts the real program for each test and steers it with text commands, then judges the screen
 * from the tree of nodes it reports. A test begins on the intro by choosing a language, walks to a
 * list, a search or a details screen, and ends by making the program quit and checking how it
 * exited. Waiting for "idle" after typing or opening an address lets the screen catch up before it
 * is read.
 */
#include "../ui/FinderAutomation.h"

#include <QFile>

namespace olvy {
namespace {

// The real program as a kiosk, its keyboard on screen, printing into a PDF file: what a
// shopper is told after each action, and how each list says what it shows.
class ShopperFeedbackTest : public FinderAutomationTest {
protected:
    // The tests of the suggestions and of address typing depend on this, as they look for the
    // keyboard on the screen.
    QStringList launchArguments() const override { return {QStringLiteral("--kiosk")}; }
    void adjustEnvironment(QProcessEnvironment& environment) const override
    {
        // Printing goes to a file in the test's own home, where the print test then looks for it.
        environment.insert(QStringLiteral("OLVY_PRINT_TO_PDF"), home.filePath(QStringLiteral("printed.pdf")));
    }
    // A std::string compares directly with a plain literal, and gtest prints it readably when a
    // check fails.
    std::string scene() { return send(QStringLiteral("tree")).value(QStringLiteral("scene")).toString().toStdString(); }
    bool shows(const QString& text) { return !nodes(has("text", text)).isEmpty(); }
    // The node named listHeading may hold its words in a label further down, so the first node
    // with a non-empty text in its subtree is taken. The result is empty when there is no heading.
    QString heading()
    {
        const QList<QJsonObject> headings = nodes(has("name", QStringLiteral("listHeading")));
        QList<QJsonObject> labels;
        for (const QJsonObject& found : headings)
            collect(
                found, [](const QJsonObject& node) { return !node.value(QStringLiteral("text")).toString().isEmpty(); }, labels);
        return labels.isEmpty() ? QString() : labels.first().value(QStringLiteral("text")).toString();
    }
    // The tags are those of the intro's language buttons: 101 English, 102 French, 103 German, 104
    // Dutch. The intro has to be on screen; the go button then leads on from it.
    void chooseLanguage(const char* tag)
    {
        ASSERT_TRUE(ok(QStringLiteral("idle")));
        ASSERT_TRUE(tap(has("tag", QString::fromLatin1(tag))));
        ASSERT_TRUE(tap(has("name", QStringLiteral("goButton"))));
    }
    // Taps the keyboard's key titled `title`.
    bool typeOnKeyboard(const QString& title)
    {
        // The title alone is not enough, since a button elsewhere may bear the same one. The limit
        // on the top edge leaves out buttons higher up on the screen.
        return tap([title](const QJsonObject& node) { return node.value(QStringLiteral("class")).toString() == QLatin1String("Button") && node.value(QStringLiteral("text")).toString() == title
                                                          && frameOf(node).top() >= 468; });
    }
    // Has to be the last step of a test, as the program answers no commands afterwards. A crash on
    // the way out, an exit code other than 0 or a wait of more than 10 seconds fails the test.
    void quitCleanly()
    {
        ASSERT_TRUE(ok(QStringLiteral("quit")));
        ASSERT_TRUE(app.waitForFinished(10000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);
    }
};

TEST_F(ShopperFeedbackTest, ListsWithoutABannerSayWhatTheyShowInEveryLanguage)
{
    // The heading of a code search states the number of hits and the code as given. Here
    // 8710041003 is the beginning of two products' codes, so the count is 2 and an ellipsis
    // follows the digits.
    const struct {
        const char* tag;
        const char* brandHeading;
        const char* codesHeading;
    } cases[] = {
        {"101", "FRAGRANCES BY AUBRELLE SPORT", "2 FRAGRANCES FOR CODE 8710041003…"},
        {"102", "LES PARFUMS AUBRELLE SPORT", "2 PARFUMS POUR LE CODE 8710041003…"},
        {"103", "DÜFTE VON AUBRELLE SPORT", "2 DÜFTE FÜR DEN CODE 8710041003…"},
        {"104", "GEUREN VAN AUBRELLE SPORT", "2 GEUREN VOOR CODE 8710041003…"},
    };
    // One run of the program goes through all four languages, so each round must end on the intro,
    // where the next one picks its language.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        chooseLanguage(c.tag);
        ASSERT_TRUE(tap(has("image", QStringLiteral("home_brand"))));
        // Part of the name is enough for the list to offer the whole brand, which is then tapped.
        ASSERT_TRUE(ok(QStringLiteral("type Aubrelle Sp")) && ok(QStringLiteral("idle")));
        ASSERT_TRUE(tap(has("text", QStringLiteral("Aubrelle Sport"))));
        ASSERT_EQ(scene(), "fragrance_results");
        EXPECT_EQ(heading(), QString::fromUtf8(c.brandHeading));
        // The heading comes first, the cards under it.
        const QList<QJsonObject> cards = nodes(has("class", QStringLiteral("OlvyNewFragranceCollectionViewCell")));
        ASSERT_FALSE(cards.isEmpty());
        // The first card starts at 64 + 88 = 152, which leaves room for the heading above it.
        EXPECT_EQ(frameOf(cards.first()).top(), 64 + 88);
        if (QString::fromLatin1(c.tag) == QLatin1String("103"))
            screenshot(QStringLiteral("results-heading-de"));

        // Opened while the brand's results are still showing, so the heading has to change from
        // the brand to the code.
        ASSERT_TRUE(send(QStringLiteral("open-url olvy:open?code=8710041003")).value(QStringLiteral("handled")).toBool());
        ASSERT_TRUE(ok(QStringLiteral("idle")));
        EXPECT_EQ(heading(), QString::fromUtf8(c.codesHeading));
        // An address without a code: back to the first screen, for the next language.
        ASSERT_TRUE(send(QStringLiteral("open-url olvy:open")).value(QStringLiteral("ok")).toBool());
        ASSERT_TRUE(ok(QStringLiteral("idle")));
        // Without the intro the next round would find no language button to tap.
        ASSERT_EQ(scene(), "intro");
    }
    quitCleanly();
}

TEST_F(ShopperFeedbackTest, PrintSaysThePageWentUntilDone)
{
    chooseLanguage("101");
    ASSERT_TRUE(send(QStringLiteral("open-url olvy:open?code=8710041001110")).value(QStringLiteral("handled")).toBool());
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("name", QStringLiteral("shareButton"))));
    // The popover's choice, then the dialogue's own button of the same name.
    ASSERT_TRUE(tap(has("name", QStringLiteral("printButton"))));
    // With the e-mail choice gone the popover is closed, so the next tap on "printButton" can only
    // reach the dialogue.
    ASSERT_TRUE(nodes(has("name", QStringLiteral("emailButton"))).isEmpty());
    ASSERT_TRUE(tap(has("name", QStringLiteral("printButton"))));
    EXPECT_TRUE(shows(QStringLiteral("Sent to the printer")));
    screenshot(QStringLiteral("share-print-sent-en"));
    ASSERT_TRUE(tap(has("text", QStringLiteral("Done"))));
    // The printer's name is part of the dialogue, so its absence shows that Done closed it.
    EXPECT_TRUE(nodes(has("name", QStringLiteral("printerName"))).isEmpty());
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("printed.pdf"))));
    quitCleanly();
}

TEST_F(ShopperFeedbackTest, SuggestionsAreButtonsAboveTheKeyboardAndTheFieldClearsInOneTap)
{
    chooseLanguage("101");
    ASSERT_TRUE(tap(has("image", QStringLiteral("home_scent"))));
    // The word is misspelt, and the search still has to offer at least one suggestion.
    ASSERT_TRUE(ok(QStringLiteral("type vanile")) && ok(QStringLiteral("idle")));
    const QList<QJsonObject> keyboard = nodes(has("class", QStringLiteral("KeyboardView")));
    ASSERT_EQ(keyboard.size(), 1);
    const qreal keyboardTop = frameOf(keyboard.first()).top();
    QList<QJsonObject> suggestions;
    // There may be fewer than three suggestions; a missing one simply adds nothing. The check
    // after the loop matters, since with an empty list the checks on position and size would pass
    // without testing anything.
    for (int i = 1; i <= 3; ++i)
        suggestions += nodes(has("name", QStringLiteral("suggestion%1").arg(i)));
    ASSERT_FALSE(suggestions.isEmpty());
    for (const QJsonObject& suggestion : suggestions) {
        const QRectF frame = frameOf(suggestion);
        // Coordinates grow downwards, so a bottom edge no greater than the keyboard's top means
        // the button is not covered. The height keeps it easy to hit with a finger.
        EXPECT_LE(frame.bottom(), keyboardTop) << suggestion.value(QStringLiteral("text")).toString().toStdString();
        EXPECT_GE(frame.height(), 44);
    }
    screenshot(QStringLiteral("search-suggestion-buttons-en"));
    const QString first = suggestions.first().value(QStringLiteral("text")).toString();
    ASSERT_TRUE(tap(has("name", QStringLiteral("suggestion1"))));
    // value(0) gives an empty object when the field is not found, so the comparison fails instead
    // of reading past the end of the list.
    EXPECT_EQ(nodes(has("name", QStringLiteral("searchTextField"))).value(0).value(QStringLiteral("text")).toString(), first);

    // One tap on the clear button empties the field: the placeholder and every scent again.
    ASSERT_TRUE(tap(has("name", QStringLiteral("clearButton"))));
    // An empty field reports its placeholder as its text, so seeing the placeholder here means
    // that nothing typed is left.
    EXPECT_EQ(nodes(has("name", QStringLiteral("searchTextField"))).value(0).value(QStringLiteral("text")).toString(),
        QStringLiteral("Type a scent, such as rose or vanilla"));
    EXPECT_TRUE(nodes(has("name", QStringLiteral("clearButton"))).isEmpty()) << "nothing to clear";
    EXPECT_FALSE(nodes(has("class", QStringLiteral("KeyboardView"))).isEmpty()) << "the keyboard stays for the next word";
    quitCleanly();
}

TEST_F(ShopperFeedbackTest, TheAddressKeyboardTypesEveryAddressOnItsFirstPage)
{
    chooseLanguage("103");
    ASSERT_TRUE(send(QStringLiteral("open-url olvy:open?code=8710041001110")).value(QStringLiteral("handled")).toBool());
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    ASSERT_TRUE(tap(has("name", QStringLiteral("shareButton"))));
    ASSERT_TRUE(tap(has("name", QStringLiteral("emailButton"))));
    // The body in the shopper's language, the shop's address after it.
    const QList<QJsonObject> body = nodes(has("name", QStringLiteral("mailBody")));
    ASSERT_EQ(body.size(), 1);
    // Start and end are checked separately: the start shows that the language was followed, the
    // end that the address comes after a blank line.
    EXPECT_TRUE(body.first().value(QStringLiteral("text")).toString().startsWith(QStringLiteral("Hier ist der Duft")));
    EXPECT_TRUE(body.first().value(QStringLiteral("text")).toString().endsWith(QStringLiteral("\n\nhttp://127.0.0.1:0/")))
        << body.first().value(QStringLiteral("text")).toString().toStdString();
    // The field is not tapped first, so the composer has to give it the focus. No key that
    // switches pages is tapped either, so letters, "_", "@", "-" and "." must all be on the page
    // shown at the start. The last entry is a single key that types four characters, so 16 taps
    // give the 19 characters expected below.
    for (const char* key : {"a", "n", "n", "a", "_", "b", "@", "m", "a", "i", "l", ".", "x", "-", "y", ".com"})
        ASSERT_TRUE(typeOnKeyboard(QString::fromUtf8(key))) << key;
    EXPECT_EQ(nodes(has("name", QStringLiteral("mailAddress"))).value(0).value(QStringLiteral("text")).toString(), QStringLiteral("anna_b@mail.x-y.com"));
    screenshot(QStringLiteral("share-composer-keyboard-de"));
    quitCleanly();
}

} // namespace
} // namespace olvy
