/*
 * Checks the parser for .strings tables and the lookup of localized text built on it. The parser
 * tests cover syntax, encodings and recovery after a malformed entry. The lookup tests write
 * tables into language folders of a temporary bundle, set the preferred language and ask the main
 * bundle for text, so a result depends on the preference, on whether the folder exists and on what
 * its table contains.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringsTable.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/UserDefaults.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace olvy;

namespace {

TEST(StringsTableTest, ReadsEntriesCommentsAndEscapes)
{
    // In the raw string the backslashes reach the parser as written, so it has to resolve the
    // escapes itself. The two \U units D83C and DF39 form a surrogate pair for the single
    // character U+1F339.
    const StringsTable table = StringsTable::parse(QByteArrayLiteral(R"(/* Every screen
   spans lines */
"all.back" = "Back";   // trailing comment
"quote" = "Say \"hi\" \\ there";
"lines"="one\ntwo\tthree";
"accent" = "Caf\U00e9 \u2014 ok";
"pair" = "\UD83C\UDF39";
"utf8" = "Zurück — ½";
bare.key = bare-value;
"multi" = "first
second";
"/* not a comment */" = "kept";
)"));
    EXPECT_FALSE(table.errorLine());
    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("all.back"), QStringLiteral("Back")},
        {QStringLiteral("quote"), QStringLiteral("Say \"hi\" \\ there")},
        {QStringLiteral("lines"), QStringLiteral("one\ntwo\tthree")},
        {QStringLiteral("accent"), QStringLiteral("Caf\u00e9 \u2014 ok")},
        {QStringLiteral("pair"), QStringLiteral("\U0001F339")},
        {QStringLiteral("utf8"), QStringLiteral("Zurück — ½")},
        {QStringLiteral("bare.key"), QStringLiteral("bare-value")},
        {QStringLiteral("multi"), QStringLiteral("first\nsecond")},
        {QStringLiteral("/* not a comment */"), QStringLiteral("kept")},
    };
    // The count shows that comments added no entries; the loop then checks each value.
    EXPECT_EQ(table.size(), qsizetype(expected.size()));
    for (const auto& [key, value] : expected)
        EXPECT_EQ(table.value(key), value) << key.toStdString();
}

TEST(StringsTableTest, Utf16WithEitherByteOrderMark)
{
    const QString text = QStringLiteral("\"all.back\" = \"Zurück\";\n\"rose\" = \"\U0001F339\";\n");
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        // A new encoder for each byte order writes the mark at the start of the text; the parser
        // is given no other hint of the encoding.
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        const StringsTable table = StringsTable::parse(encoder.encode(text));
        EXPECT_EQ(table.value(QStringLiteral("all.back")), QStringLiteral("Zurück"));
        EXPECT_EQ(table.value(QStringLiteral("rose")), QStringLiteral("\U0001F339"));
    }
    // UTF-8 with its byte-order mark reads the same as without.
    EXPECT_EQ(StringsTable::parse("\xef\xbb\xbf" + text.toUtf8()).value(QStringLiteral("all.back")), QStringLiteral("Zurück"));
}

TEST(StringsTableTest, AMalformedEntryIsReportedByLineAndTheOthersStillRead)
{
    struct Case {
        const char* what;
        QByteArray text;
        int line;
        QStringList readable;
    };
    const std::vector<Case> cases = {
        {"missing semicolon", "\"a\" = \"1\";\n\"b\" = \"2\"\n\"c\" = \"3\";\n", 2, {"a", "c"}},
        {"missing equals sign", "\"a\" = \"1\";\n\"b\" \"2\";\n\"c\" = \"3\";\n", 2, {"a", "c"}},
        {"unterminated string", "\"a\" = \"1\";\n\"b\" = \"2;\n\"c\" = \"3\";\n\"d\" = \"4\";\n", 2, {"a", "c", "d"}},  // "c" closes the open string and is read after it
        {"stray text", "\"a\" = \"1\";\n= \"x\"; \"b\" = \"2\";\n\"c\" = \"3\";\n", 2, {"a", "c"}},
        {"bad unicode escape", "\"a\" = \"1\";\n/* x */ \"b\" = \"\\u12\";\n\"c\" = \"3\";\n", 2, {"a", "c"}},
        {"unterminated comment", "\"a\" = \"1\";\n\n/* never closed\n\"c\" = \"3\";\n", 3, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StringsTable table = StringsTable::parse(c.text);
        EXPECT_EQ(table.errorLine(), c.line);
        EXPECT_FALSE(table.errorMessage().isEmpty());
        QStringList readable;
        // Asks in a fixed order, so the collected keys can be compared directly with the expected
        // list.
        for (const char* key : {"a", "b", "c", "d"}) {
            if (table.value(QString::fromLatin1(key)))
                readable.append(QString::fromLatin1(key));
        }
        EXPECT_EQ(readable, c.readable);
    }
}

// Provides a temporary bundle with language folders and a way to switch the preferred language
// between lookups.
class RunTimeLocalizationTest : public ::testing::Test {
public:
    // Creates the folder when needed and replaces an existing table, at the path
    // language.lproj/Localizable.strings inside the bundle.
    void writeTable(const QString& language, const QByteArray& text)
    {
        const QString folder = QDir(home.bundlePath()).filePath(language + QStringLiteral(".lproj"));
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(QStringLiteral("Localizable.strings")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static void chooseLanguage(const QString& code)
    {
        UserDefaults::standardUserDefaults().setStringArray({code}, QStringLiteral("AppleLanguages"));
    }
    // An empty optional means that no text was found at all, which differs from getting the key
    // back.
    static std::optional<QString> text(const char* key)
    {
        return Bundle::mainBundle().runTimeLocalizedStringForKey(QString::fromLatin1(key), QString(), QString());
    }

    test::TemporaryHome home;
};

TEST_F(RunTimeLocalizationTest, TextComesFromTheCurrentLanguageAndFallsBackToTheKey)
{
    writeTable(QStringLiteral("en"), "\"all.back\" = \"Back\";\n");
    writeTable(QStringLiteral("de"), "\"all.back\" = \"Zurück\";\n");
    // Creates the folder without a table, to tell this case apart from a language that has no
    // folder.
    QDir(home.bundlePath()).mkpath(QStringLiteral("nl.lproj"));

    EXPECT_EQ(text("all.back"), QStringLiteral("Back"));  // no preference: English
    chooseLanguage(QStringLiteral("de-AT"));
    // "de-AT" has no folder of its own and is served by "de". The new preference takes effect on
    // the next lookup.
    EXPECT_EQ(text("all.back"), QStringLiteral("Zurück"));
    EXPECT_EQ(text("intro.title"), QStringLiteral("intro.title"));  // no entry: the key
    chooseLanguage(QStringLiteral("nl"));
    EXPECT_EQ(text("all.back"), QStringLiteral("all.back"));  // a folder without a table
    chooseLanguage(QStringLiteral("ja"));
    EXPECT_EQ(text("all.back"), std::nullopt);  // no folder for the language: no text
    chooseLanguage(QStringLiteral("en"));
    EXPECT_EQ(text("all.back"), QStringLiteral("Back"));
}

TEST_F(RunTimeLocalizationTest, AMalformedTableLogsOnceNamingFileAndLine)
{
    writeTable(QStringLiteral("fr"), "/* French */\n\"all.back\" = \"Retour\";\n\"broken\" = \"x\"\n\"home.title\" = \"Accueil\";\n");
    chooseLanguage(QStringLiteral("fr"));
    // Started before the first lookup, since the table is read and its error logged only when text
    // is requested.
    SystemLog::Capture log;
    EXPECT_EQ(text("all.back"), QStringLiteral("Retour"));
    EXPECT_EQ(text("home.title"), QStringLiteral("Accueil"));
    // A damaged entry acts like an absent one and gives back its key.
    EXPECT_EQ(text("broken"), QStringLiteral("broken"));
    const QString path = QDir(home.bundlePath()).filePath(QStringLiteral("fr.lproj/Localizable.strings"));
    // Three lookups in the same table leave one line, so the error is not reported again on each
    // use.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("malformed string table %1, line 3: ").arg(path)))
        << log.lines().first().toStdString();
}

} // namespace
