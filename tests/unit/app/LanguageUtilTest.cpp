/*
 * Checks how the language preference reaches the texts a user sees. One test drives LanguageUtil
 * through its setter and through the AppleLanguages default it reads. Another keeps one manager
 * and one bundle alive while the language changes, and expects names and interface texts to follow
 * at once. The last holds the string tables of four languages against each other, key by key.
 */
#include "app/LanguageUtil.h"
#include "app/OlvyAppDelegate.h"
#include "data/FragranceManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringsTable.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/UserDefaults.h"

#include "AppFixture.h"

using namespace olvy;

namespace {

class LanguageUtilTest : public test::AppTest {};

TEST_F(LanguageUtilTest, UserLanguageFollowsThePreferenceAndIsReadAfreshEachCall)
{
    EXPECT_EQ(LanguageUtil::userLanguage(), QStringLiteral("en"));
    LanguageUtil::setUserLanguage(QStringLiteral("nl"));
    EXPECT_EQ(LanguageUtil::userLanguage(), QStringLiteral("nl"));
    // The first entry wins and loses its region: "fr-CA" gives "fr", although "en" is in the list
    // too.
    UserDefaults::standardUserDefaults().setStringArray({QStringLiteral("fr-CA"), QStringLiteral("en")}, QStringLiteral("AppleLanguages"));
    EXPECT_EQ(LanguageUtil::userLanguage(), QStringLiteral("fr"));
    UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("AppleLanguages"));
    EXPECT_EQ(LanguageUtil::userLanguage(), QStringLiteral("en"));
}

TEST_F(LanguageUtilTest, GermanReadsEnglishNamesBesideGermanInterfaceTexts)
{
    bundleCatalogue(QStringLiteral(
        "insert into fragrance (id, name, fr_name, nl_name, stocked) values (1, 'Blue Rose', 'Rose bleue', 'Blauwe roos', 1);"
        "insert into data_update values (1000);"));
    const OlvyAppDelegate delegate;  // installs the language for the queries that follow it
    FragranceManager manager;
    // A lambda, so that the lookup runs again after the language changes; a string fetched once
    // would stay in the first language.
    const auto back = [] { return Bundle::mainBundle().runTimeLocalizedStringForKey(QStringLiteral("all.back"), QString(), QString()); };

    struct Case {
        const char* language;
        QString name;
        QString back;
    };
    const std::vector<Case> cases = {
        {"de", QStringLiteral("Blue Rose"), QStringLiteral("Zurück")},
        {"fr", QStringLiteral("Rose bleue"), QStringLiteral("Retour")},
        {"nl", QStringLiteral("Blauwe roos"), QStringLiteral("Terug")},
        {"en", QStringLiteral("Blue Rose"), QStringLiteral("Back")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        LanguageUtil::setUserLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(manager.findFragrance(1, LanguageUtil::userLanguage())->name, c.name);
        EXPECT_EQ(back(), c.back);
    }
}

TEST_F(LanguageUtilTest, EveryShippedTableReadsCleanlyWithTheSameKeys)
{
    // Capturing starts before the first table is looked up, so that the check after the loop
    // covers messages from finding and reading all four.
    SystemLog::Capture log;
    QStringList keysOfEnglish;
    for (const char* language : {"en", "fr", "nl", "de"}) {
        SCOPED_TRACE(language);
        const QString path = Bundle::mainBundle().pathForResource(QString::fromLatin1(language), QStringLiteral("lproj"));
        ASSERT_FALSE(path.isEmpty());
        const StringsTable table = StringsTable::readFile(QDir(path).filePath(QStringLiteral("Localizable.strings")));
        EXPECT_FALSE(table.errorLine()) << table.errorMessage().toStdString();
        EXPECT_TRUE(table.value(QStringLiteral("all.back")));
        // English comes first in the loop, so its keys become the yardstick for the other three.
        // The order of the keys counts as well, since whole lists are compared.
        if (keysOfEnglish.isEmpty())
            keysOfEnglish = table.keys();
        EXPECT_EQ(table.keys(), keysOfEnglish);
    }
    EXPECT_TRUE(log.lines().isEmpty());
}

} // namespace
