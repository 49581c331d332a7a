#include "../mail/UnusedPort.h"
#include "../ui/FinderAutomation.h"

namespace olvy {
namespace {

// The real program as the till and a shopper use it: product codes opened by address, then the
// share popover, the mail composer and the print dialogue of a details screen.
class TillAndShareTest : public FinderAutomationTest {
protected:
    // With --kiosk the on-screen keyboard comes up under the composer, as in the shop.
    QStringList launchArguments() const override { return {QStringLiteral("--kiosk")}; }
    // The relay goes to a port where nothing listens, whatever runs on this machine.
    void adjustEnvironment(QProcessEnvironment& environment) const override
    {
        QFile config(QDir(environment.value(QStringLiteral("OLVY_BUNDLE_DIR"))).filePath(QStringLiteral("perfume-config.plist")));
        ASSERT_TRUE(config.open(QIODevice::ReadOnly));
        QByteArray text = config.readAll();
        config.close();
        const QByteArray port = "<key>mail_relay_port</key>\n\t<integer>";
        const qsizetype at = text.indexOf(port);
        ASSERT_GE(at, 0);
        text.replace(at + port.size(), text.indexOf('<', at + port.size()) - at - port.size(), QByteArray::number(test::unusedPort()));
        config.remove();
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(text);
    }

    QString scene() { return send(QStringLiteral("tree")).value(QStringLiteral("scene")).toString(); }
    bool shows(const QString& text) { return !nodes(has("text", text)).isEmpty(); }
    bool openCode(const QString& code)
    {
        return send(QStringLiteral("open-url olvy:open?code=") + code).value(QStringLiteral("handled")).toBool() && ok(QStringLiteral("idle"));
    }
    // On the intro, the language `code` by its button.
    void chooseLanguage(const QString& code)
    {
        static const QHash<QString, QString> kTags{{QStringLiteral("en"), QStringLiteral("101")}, {QStringLiteral("fr"), QStringLiteral("102")},
            {QStringLiteral("de"), QStringLiteral("103")}, {QStringLiteral("nl"), QStringLiteral("104")}};
        ASSERT_TRUE(ok(QStringLiteral("idle")));
        ASSERT_TRUE(tap(has("tag", kTags.value(code))));
    }
};

TEST_F(TillAndShareTest, ProductCodesFromTheTillOpenWhatTheyName)
{
    chooseLanguage(QStringLiteral("en"));
    // A prefix of two products' codes lists both.
    ASSERT_TRUE(openCode(QStringLiteral("8710041003")));
    EXPECT_EQ(scene(), QStringLiteral("fragrance_results"));
    EXPECT_EQ(cardNames(), (QStringList{QStringLiteral("Aqua Corsa"), QStringLiteral("Silver Drift")}));
    screenshot(QStringLiteral("open-code-list-en"));

    // A code of no product: the alert, over the first screen.
    ASSERT_TRUE(openCode(QStringLiteral("0000000000000")));
    EXPECT_EQ(scene(), QStringLiteral("intro"));
    EXPECT_TRUE(shows(QStringLiteral("No Matching Fragrance")));
    EXPECT_TRUE(shows(QStringLiteral("Unfortunately we were unable to find the matching fragrance, why not try our search?")));
    screenshot(QStringLiteral("open-code-alert-en"));
    ASSERT_TRUE(tap(has("text", QStringLiteral("OK"))));
    EXPECT_FALSE(shows(QStringLiteral("No Matching Fragrance")));

    // The till's script runs the program again with the address: the running kiosk opens it.
    QProcess till;
    till.setProcessEnvironment(environment);
    till.start(QStringLiteral(OLVY_FINDER_BINARY), {QStringLiteral("olvy:open?code=8710041001110")});
    ASSERT_TRUE(test::finishedCleanly(till));
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    EXPECT_EQ(scene(), QStringLiteral("fragrance_detail_view"));
    EXPECT_TRUE(shows(QStringLiteral("Blue Hour Regatta")));
    quit();
}

TEST_F(TillAndShareTest, AScannedBottleOpensWhileNoFieldHasTheFocus)
{
    chooseLanguage(QStringLiteral("en"));
    ASSERT_TRUE(ok(QStringLiteral("scan 8710041001486")) && ok(QStringLiteral("idle")));
    EXPECT_EQ(scene(), QStringLiteral("fragrance_detail_view"));
    EXPECT_TRUE(shows(QStringLiteral("Écume")));

    // On the search screen the field has the focus: a scan is typing there, nothing opens.
    ASSERT_TRUE(tap(has("image", QStringLiteral("button_home"))));
    ASSERT_TRUE(tap(has("image", QStringLiteral("home_match"))));
    ASSERT_TRUE(ok(QStringLiteral("scan 8710041001110")) && ok(QStringLiteral("idle")));
    EXPECT_EQ(scene(), QStringLiteral("search"));
    EXPECT_TRUE(shows(QStringLiteral("8710041001110")));
    quit();
}

TEST_F(TillAndShareTest, FrenchAlertForACodeOfNoProduct)
{
    chooseLanguage(QStringLiteral("fr"));
    ASSERT_TRUE(openCode(QStringLiteral("42")));
    EXPECT_TRUE(shows(QStringLiteral("Aucun parfum correspondant")));
    screenshot(QStringLiteral("open-code-alert-fr"));
    quit();
}

class ShareScreensTest : public TillAndShareTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShareScreensTest, PopoverComposerAndPrintDialogueOfADetailsScreen)
{
    const QString language = QString::fromLatin1(GetParam());
    chooseLanguage(language);
    ASSERT_TRUE(openCode(QStringLiteral("8710041001110")));
    ASSERT_EQ(scene(), QStringLiteral("fragrance_detail_view"));

    ASSERT_TRUE(tap(has("name", QStringLiteral("shareButton"))));
    const QList<QJsonObject> choices = nodes(has("name", QStringLiteral("emailButton")));
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(frameOf(choices.first()).width(), 123);
    screenshot(QStringLiteral("share-popover-") + language);

    ASSERT_TRUE(tap(has("name", QStringLiteral("emailButton"))));
    EXPECT_FALSE(nodes(has("name", QStringLiteral("mailAddress"))).isEmpty());
    EXPECT_FALSE(nodes(has("name", QStringLiteral("mailSubject"))).isEmpty());
    EXPECT_TRUE(shows(QStringLiteral("Blue Hour Regatta")));
    ASSERT_TRUE(ok(QStringLiteral("type anna.b@example")));
    ASSERT_TRUE(ok(QStringLiteral("idle")));
    screenshot(QStringLiteral("share-composer-") + language);
    // No relay listens here: the composer says so and keeps the address.
    ASSERT_TRUE(ok(QStringLiteral("type .com")));
    ASSERT_TRUE(tap(has("name", QStringLiteral("mailSend"))));
    const QHash<QString, QString> unreachable{
        {QStringLiteral("en"), QStringLiteral("The e-mail could not be sent just now. Please try again in a moment.")},
        {QStringLiteral("fr"), QStringLiteral("L’e-mail n’a pas pu être envoyé pour le moment. Veuillez réessayer dans un instant.")},
        {QStringLiteral("nl"), QStringLiteral("De e-mail kon nu niet worden verzonden. Probeer het zo meteen opnieuw.")},
        {QStringLiteral("de"), QStringLiteral("Die E-Mail konnte gerade nicht gesendet werden. Bitte versuchen Sie es gleich noch einmal.")}};
    EXPECT_TRUE(shows(unreachable.value(language)));
    EXPECT_TRUE(shows(QStringLiteral("anna.b@example.com")));
    screenshot(QStringLiteral("share-composer-failed-") + language);
    ASSERT_TRUE(tap(has("name", QStringLiteral("mailCancel"))));
    EXPECT_TRUE(nodes(has("name", QStringLiteral("mailAddress"))).isEmpty());

    ASSERT_TRUE(tap(has("name", QStringLiteral("shareButton"))));
    ASSERT_TRUE(tap(has("name", QStringLiteral("printButton"))));
    EXPECT_FALSE(nodes(has("name", QStringLiteral("printerName"))).isEmpty());
    screenshot(QStringLiteral("share-print-") + language);
    quit();
}

INSTANTIATE_TEST_SUITE_P(Languages, ShareScreensTest, ::testing::Values("en", "fr", "nl", "de"));

} // namespace
} // namespace olvy
