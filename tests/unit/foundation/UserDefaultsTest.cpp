/*
 * Checks the stored preferences from two sides: through the getters of the shared UserDefaults
 * object, and by reading the settings file behind it with QSettings or QFile. Except for the test
 * about running without one, the tests open a TemporaryHome before they touch UserDefaults,
 * because the object is shared and would otherwise carry values from one test to the next. Where
 * the file itself matters, a change is followed by synchronize() before the file is inspected.
 */
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/UserDefaults.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

using namespace olvy;

namespace {

// preferredLanguageCode() answers from the list under this key, so storing a list here is how the
// tests choose a language.
const QString kLanguages = QStringLiteral("AppleLanguages");

TEST(UserDefaultsTest, LanguageRuleFollowsTheFirstPreferredEntry)
{
    // The optional separates two kinds of nothing: nullopt leaves the key unwritten, while an
    // empty list is really stored. Both must end in "en".
    struct Case {
        const char* what;
        std::optional<QStringList> stored;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"no entry at all", std::nullopt, QStringLiteral("en")},
        {"an empty list", QStringList{}, QStringLiteral("en")},
        {"two characters, unchanged", QStringList{QStringLiteral("fr")}, QStringLiteral("fr")},
        {"a region form gives its first two", QStringList{QStringLiteral("nl-BE")}, QStringLiteral("nl")},
        {"three characters are cut too", QStringList{QStringLiteral("deu")}, QStringLiteral("de")},
        {"not compared with the offered codes", QStringList{QStringLiteral("ja"), QStringLiteral("fr")}, QStringLiteral("ja")},
        {"only the first entry counts", QStringList{QStringLiteral("de"), QStringLiteral("en")}, QStringLiteral("de")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new home in each round keeps the list stored by the previous case from answering for
        // this one. It has to outlive the expectation below.
        test::TemporaryHome home;
        UserDefaults& defaults = UserDefaults::standardUserDefaults();
        if (c.stored)
            defaults.setStringArray(*c.stored, kLanguages);
        EXPECT_EQ(defaults.preferredLanguageCode(), c.expected);
    }
}

TEST(UserDefaultsTest, TestProgramsWithoutAHomeOfTheirOwnStillWriteInATemporaryFolder)
{
    // No TemporaryHome here: the test program's own per-user folder takes the preferences.
    const QString path = QFileInfo(UserDefaults::filePath()).dir().canonicalPath();
    // Both sides are canonical because the temporary folder may be reached through a symbolic
    // link, which would spoil a plain prefix comparison. The added slash keeps a sibling such as
    // /tmp2 from passing for /tmp. A folder that doesn't exist has an empty canonical path and
    // fails here.
    EXPECT_TRUE(path.startsWith(QDir(QDir::tempPath()).canonicalPath() + QLatin1Char('/'))) << path.toStdString();
    EXPECT_FALSE(path.startsWith(QDir::homePath() + QLatin1Char('/'))) << path.toStdString();
}

TEST(UserDefaultsTest, ValuesSurviveInTheFileAndRemovalTakesThemAway)
{
    test::TemporaryHome home;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setStringArray({QStringLiteral("fr")}, kLanguages);
    // The commas are deliberate: an INI file separates list elements with them, so this text must
    // come back as one string and not as a list of three.
    defaults.setString(QStringLiteral("Jan 5, 2015, 3:04:05 PM"), QStringLiteral("data.update"));
    ASSERT_TRUE(defaults.synchronize());

    // Another reader of the same file, as a second process would see it.
    QSettings file(UserDefaults::filePath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("data.update")).toString(), QStringLiteral("Jan 5, 2015, 3:04:05 PM"));
    file.setValue(kLanguages, QStringList{QStringLiteral("de"), QStringLiteral("en")});
    // The order matters: sync() puts the reader's change into the file, and only then can
    // synchronize() below pick it up.
    file.sync();
    defaults.synchronize();
    EXPECT_EQ(defaults.stringArrayForKey(kLanguages), (QStringList{QStringLiteral("de"), QStringLiteral("en")}));

    defaults.removeObjectForKey(QStringLiteral("data.update"));
    defaults.synchronize();
    EXPECT_FALSE(defaults.stringForKey(QStringLiteral("data.update")));
    // sync() also loads what others have written, so the reader judges the file as it is now and
    // not as it first saw it.
    file.sync();
    EXPECT_FALSE(file.contains(QStringLiteral("data.update")));
}

TEST(UserDefaultsTest, AFullDiskKeepsThePreviousFileAndIsLoggedOnce)
{
    test::TemporaryHome home;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setStringArray({QStringLiteral("fr")}, kLanguages);
    ASSERT_TRUE(defaults.synchronize());
    // A file that cannot be opened gives an empty array. The check for "fr" below rules that out
    // for the first reading, so the later comparison can't succeed with two empty results.
    const auto onDisk = [] {
        QFile file(UserDefaults::filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = onDisk();
    ASSERT_TRUE(before.contains("fr"));
    {
        SystemLog::Capture log;
        // The limit ends with this block, which is what lets the synchronize() after it succeed.
        test::FileSizeLimit full(0);
        defaults.setStringArray({QStringLiteral("nl")}, kLanguages);
        defaults.setString(QStringLiteral("Mar 5, 2024"), QStringLiteral("data.update"));
        EXPECT_FALSE(defaults.synchronize());
        // Two values changed before this point, and the whole list of lines is compared, so a
        // second line for the second change would fail the test.
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("settings could not be written to %1; the previous ones stay until a "
                                                          "write succeeds").arg(UserDefaults::filePath())});
        // Comparing every byte also catches a file that was emptied or cut short by the failed
        // write.
        EXPECT_EQ(onDisk(), before);
        // This run goes on with the new choice.
        EXPECT_EQ(defaults.preferredLanguageCode(), QStringLiteral("nl"));
    }
    // With room again, the next write stores everything changed meanwhile.
    ASSERT_TRUE(defaults.synchronize());
    QSettings file(UserDefaults::filePath(), QSettings::IniFormat);
    // toString() works whether the single language comes back as plain text or as a list of one. A
    // longer list would give an empty string.
    EXPECT_EQ(file.value(kLanguages).toString(), QStringLiteral("nl"));
    EXPECT_EQ(file.value(QStringLiteral("data.update")).toString(), QStringLiteral("Mar 5, 2024"));
}

TEST(UserDefaultsTest, AValueTheFileHoldsAlreadyLeavesTheFileAsItIs)
{
    test::TemporaryHome home;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    defaults.setStringArray({QStringLiteral("nl")}, kLanguages);
    defaults.setStringArray({QStringLiteral("de"), QStringLiteral("fr")}, QStringLiteral("languages.shown"));
    defaults.setString(QStringLiteral("Jan 5, 2015"), QStringLiteral("data.update"));
    ASSERT_TRUE(defaults.synchronize());
    // Every write replaces the file: a new file is a write.
    const auto fileIdentity = [] {
        struct stat info { };
        return ::stat(QFile::encodeName(UserDefaults::filePath()).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    // The cases run in this order against one home, and each starts from what the earlier ones
    // left. "A list where a text was" meets the text "Jan 6, 2015", which is also what its two
    // elements give when joined with a comma and a space, so the kind of value has to count as
    // well as its characters.
    const struct {
        const char* name;
        std::function<void()> change;
        bool written;
    } cases[] = {
        {"the same one-element list", [&] { defaults.setStringArray({QStringLiteral("nl")}, kLanguages); }, false},
        {"the same list", [&] { defaults.setStringArray({QStringLiteral("de"), QStringLiteral("fr")}, QStringLiteral("languages.shown")); }, false},
        {"the same text", [&] { defaults.setString(QStringLiteral("Jan 5, 2015"), QStringLiteral("data.update")); }, false},
        {"an absent key removed", [&] { defaults.removeObjectForKey(QStringLiteral("no.such.key")); }, false},
        {"a list in another order", [&] { defaults.setStringArray({QStringLiteral("fr"), QStringLiteral("de")}, QStringLiteral("languages.shown")); }, true},
        {"another text", [&] { defaults.setString(QStringLiteral("Jan 6, 2015"), QStringLiteral("data.update")); }, true},
        {"a list where a text was", [&] { defaults.setStringArray({QStringLiteral("Jan 6"), QStringLiteral("2015")}, QStringLiteral("data.update")); }, true},
        {"a key removed", [&] { defaults.removeObjectForKey(kLanguages); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ino_t before = fileIdentity();
        ASSERT_NE(before, ino_t(0));
        c.change();
        // Having nothing to write counts as success, so this must hold for the unchanged cases
        // too.
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_EQ(fileIdentity() != before, c.written);
    }
    // A new inode shows only that something was written. These last readings show that the final
    // values, and the removal, reached the file.
    QSettings file(UserDefaults::filePath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("languages.shown")).toStringList(), (QStringList{QStringLiteral("fr"), QStringLiteral("de")}));
    EXPECT_EQ(file.value(QStringLiteral("data.update")).toStringList(), (QStringList{QStringLiteral("Jan 6"), QStringLiteral("2015")}));
    EXPECT_FALSE(file.contains(kLanguages));
}

TEST(UserDefaultsTest, AOneElementListReadBackFromTheFileIsStillAList)
{
    test::TemporaryHome home;
    {
        // The block matters: QSettings writes its pending changes when it is destroyed, so the
        // file is complete before UserDefaults is first asked. The INI format stores a list of one
        // as plain text, which reads back as a string, and the getter has to turn it into a list
        // again.
        QSettings file(UserDefaults::filePath(), QSettings::IniFormat);
        file.setValue(kLanguages, QStringList{QStringLiteral("nl")});
    }
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringArrayForKey(kLanguages), QStringList{QStringLiteral("nl")});
    EXPECT_EQ(UserDefaults::standardUserDefaults().preferredLanguageCode(), QStringLiteral("nl"));
}

TEST(UserDefaultsTest, EachHomeHasItsOwnFile)
{
    test::TemporaryHome first;
    UserDefaults::standardUserDefaults().setString(QStringLiteral("x"), QStringLiteral("data.update"));
    {
        // The inner home hides the outer one only while it lives. The value set before it was
        // never explicitly synchronized, so it has to survive the switch to the second home and
        // back by itself.
        test::TemporaryHome second;
        EXPECT_FALSE(UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("data.update")));
    }
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("data.update")), QStringLiteral("x"));
}

} // namespace
