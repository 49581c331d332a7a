/*
 * Checks the family table and the colour parsing its rows depend on. Rows are looked up by
 * segment, by family identifier and by position, and the three must agree; their colours are
 * compared with fixed values. Colour texts and hex numbers are then tried at their edge cases, the
 * text scanner against sscanf itself. Last, the text keys held in the rows are looked up in the
 * strings file of each listed language.
 */
#include "app/Colors.h"
#include "app/FamilyTable.h"

#include "platform/foundation/StringsTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

using namespace olvy;

namespace {

// Comparing QColor values includes alpha, so an expected colour without a fourth argument also
// demands full opacity.
QColor rgba(int r, int g, int b, int a = 255)
{
    return QColor(r, g, b, a);
}

TEST(FamilyTableTest, SegmentsGiveTheirFamilies)
{
    struct Case {
        int segment;
        qint64 familyId;
        const char* name;
    };
    // Segment and family identifier are separate numberings: segment 8 has identifier 0, while
    // segment 0 has identifier 4.
    const Case cases[] = {
        {0, 4, "soft oriental"},
        {7, 9, "citrus"},
        {8, 0, "water"},
        {13, 3, "floral oriental"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segment);
        const FamilyEntry& family = FamilyTable::entryForSegment(c.segment);
        EXPECT_EQ(family.familyId, c.familyId);
        EXPECT_EQ(family.name, QString::fromLatin1(c.name));
        EXPECT_EQ(family.segment, c.segment);
    }
    EXPECT_EQ(FamilyTable::entryForSegment(8).headerImage, QStringLiteral("header_water"));
    EXPECT_EQ(FamilyTable::entryForSegment(8).exploreTitleKey, QStringLiteral("explore.water.title"));
    // Text keys and image names spell the family differently, soft_floral against softfloral, so
    // neither can be derived from the other by changing the prefix alone.
    EXPECT_EQ(FamilyTable::entryForSegment(12).exploreBodyKey, QStringLiteral("explore.soft_floral.body"));
    EXPECT_EQ(FamilyTable::entryForSegment(12).headerImage, QStringLiteral("header_softfloral"));
    EXPECT_EQ(FamilyTable::entryForSegment(12).buttonImage(), QStringLiteral("button_softfloral"));
}

TEST(FamilyTableTest, EveryRowIsItsOwnSegmentAndIdentifier)
{
    // Sets drop duplicates, so a segment or identifier used by two rows would leave fewer than 14
    // members below.
    std::set<int> segments;
    std::set<qint64> identifiers;
    const QList<FamilyEntry>& entries = FamilyTable::entries();
    ASSERT_EQ(entries.size(), FamilyTable::kFamilyCount);
    for (int order = 0; order < entries.size(); ++order) {
        const FamilyEntry& family = entries[order];
        // A row's order is its index in the list, and lookups by segment and by identifier must
        // both lead back to it.
        EXPECT_EQ(family.order, order);
        EXPECT_EQ(FamilyTable::orderForSegment(family.segment), order);
        EXPECT_EQ(FamilyTable::entryForFamilyId(family.familyId)->order, order);
        EXPECT_EQ(family.color().alpha(), 255) << family.name.toStdString();
        segments.insert(family.segment);
        identifiers.insert(family.familyId);
    }
    EXPECT_EQ(segments.size(), 14u);
    // With 14 different values and 13 the largest, non-negative segments can only be 0 to 13
    // without a gap.
    EXPECT_EQ(*segments.rbegin(), 13);
    EXPECT_EQ(identifiers.size(), 14u);
    EXPECT_EQ(*identifiers.rbegin(), 13);
    EXPECT_FALSE(FamilyTable::entryForFamilyId(-1).has_value());
    EXPECT_FALSE(FamilyTable::entryForFamilyId(14).has_value());
}

TEST(FamilyTableTest, FamilyColoursReadTheirTexts)
{
    EXPECT_EQ(FamilyTable::entryForSegment(0).color(), rgba(0xc9, 0x2d, 0x92));
    EXPECT_EQ(Colors::water(), rgba(0x00, 0x9a, 0xc7));
    EXPECT_EQ(Colors::citrus(), rgba(0xff, 0xde, 0x00));
}

TEST(ColorsTest, ColourTextsOfEveryLength)
{
    struct Case {
        OptionalText css;
        QColor expected;
    };
    // One leading "#" is dropped, then the length decides. Up to three digits are padded to three
    // with zeros in front and each is doubled: "ab" becomes 0ab, then 00 aa bb. Four are doubled
    // too, the first being alpha: "8abc" gives alpha 88. Five and seven get one zero in front, and
    // of more than eight the last eight count. With eight, alpha comes first; without an alpha
    // pair the colour is opaque. Absent or empty text is opaque black.
    const std::vector<Case> cases = {
        {std::nullopt, rgba(0, 0, 0)},
        {QString(), rgba(0, 0, 0)},
        {QStringLiteral("#"), rgba(0, 0, 0)},
        {QStringLiteral("1"), rgba(0x00, 0x00, 0x11)},          // 001
        {QStringLiteral("#1"), rgba(0x00, 0x00, 0x11)},
        {QStringLiteral("ab"), rgba(0x00, 0xaa, 0xbb)},         // 0ab
        {QStringLiteral("abc"), rgba(0xaa, 0xbb, 0xcc)},
        {QStringLiteral("#ABC"), rgba(0xaa, 0xbb, 0xcc)},
        {QStringLiteral("8abc"), rgba(0xaa, 0xbb, 0xcc, 0x88)},
        {QStringLiteral("#12345"), rgba(0x01, 0x23, 0x45)},     // 012345
        {QStringLiteral("009ac7"), rgba(0x00, 0x9a, 0xc7)},
        {QStringLiteral("#009ac7"), rgba(0x00, 0x9a, 0xc7)},
        {QStringLiteral("#009AC7"), rgba(0x00, 0x9a, 0xc7)},
        {QStringLiteral("1234567"), rgba(0x23, 0x45, 0x67, 0x01)}, // 01234567
        {QStringLiteral("80ff0000"), rgba(0xff, 0x00, 0x00, 0x80)},
        {QStringLiteral("#80ff0000"), rgba(0xff, 0x00, 0x00, 0x80)},
        {QStringLiteral("12345678"), rgba(0x34, 0x56, 0x78, 0x12)},
        {QStringLiteral("ff12345678"), rgba(0x34, 0x56, 0x78, 0x12)}, // last eight
        {QStringLiteral("#zz9912345678"), rgba(0x34, 0x56, 0x78, 0x12)},
        {QStringLiteral("zz00ff"), rgba(0x00, 0x00, 0xff)},      // no digit: 0
        {QStringLiteral("1z00ff"), rgba(0x01, 0x00, 0xff)},      // the digit before the stop counts
        {QStringLiteral("##0000ff"), rgba(0x00, 0x00, 0xff, 0x00)}, // only one "#" is dropped: "#0000ff" is 7 long
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.css.value_or(QStringLiteral("(absent)")).toStdString());
        EXPECT_EQ(Colors::colorWithCSS(c.css), c.expected);
    }
}

// Each pair is read as "%x" reads "0x" and the pair; compared with the C library itself.
TEST(ColorsTest, PairsAreScannedAsTheCLibraryDoes)
{
    // Digits from both ends of each hex range, letters beyond them, and the space and signs that
    // "%x" would accept at the start of a number but not after "0x".
    const QString alphabet = QStringLiteral("09afAFgxz -+#");
    for (QChar first : alphabet) {
        for (QChar second : alphabet) {
            const QString pair = QString(first) + second;
            // Stays 0 when sscanf finds no digit to convert, which is the value expected of such a
            // pair.
            unsigned int value = 0;
            std::sscanf(("0x" + pair.toStdString()).c_str(), "%x", &value);
            // Four zeros in front make six characters, so nothing is padded and the pair lands in
            // blue. They also keep a "#" in the pair from being dropped as the leading one: "9g"
            // must give 9 and "g9" 0.
            const QColor colour = Colors::colorWithCSS(QStringLiteral("0000") + pair);
            EXPECT_EQ(colour.blue(), int(value)) << pair.toStdString();
        }
    }
}

TEST(ColorsTest, HexNumbers)
{
    // A top byte of zero means opaque, so 0x00ffffff is solid white and a fully clear colour
    // cannot be written this way. Any other top byte is the alpha itself, down to 1 for
    // 0x01000000. Texts differ: eight digits starting with 00 do give alpha 0.
    EXPECT_EQ(Colors::colorWithHex(0xff0000), rgba(0xff, 0, 0));
    EXPECT_EQ(Colors::colorWithHex(0x80ff0000), rgba(0xff, 0, 0, 128));
    EXPECT_EQ(Colors::colorWithHex(0x00ffffff), rgba(0xff, 0xff, 0xff));
    EXPECT_EQ(Colors::colorWithHex(0x01000000), rgba(0, 0, 0, 1));
    EXPECT_EQ(Colors::colorWithHex(0), rgba(0, 0, 0));
    EXPECT_EQ(Colors::colorWithHex(0x12345678), rgba(0x34, 0x56, 0x78, 0x12));
}

} // namespace

namespace {

// Every family has its explore title and body in every language the intro offers.
TEST(FamilyTableTest, ExploreTextsInEveryLanguage)
{
    // This list is fixed here, so a language added elsewhere is not checked until it is added here
    // too.
    for (const char* language : {"en", "fr", "nl", "de"}) {
        const QString path = QStringLiteral(OLVY_RESOURCES_DIR "/%1.lproj/Localizable.strings").arg(QLatin1String(language));
        const StringsTable table = StringsTable::readFile(path);
        // A file that fails to parse ends the test here with its error message, rather than as a
        // series of missing keys.
        ASSERT_FALSE(table.errorLine().has_value()) << language << ": " << table.errorMessage().toStdString();
        for (const FamilyEntry& family : FamilyTable::entries()) {
            SCOPED_TRACE(std::string(language) + " " + family.name.toStdString());
            const std::optional<QString> title = table.value(family.exploreTitleKey);
            const std::optional<QString> body = table.value(family.exploreBodyKey);
            // Both are dereferenced below, so a missing text has to end the test at this point;
            // the trace names the language and family.
            ASSERT_TRUE(title && body);
            EXPECT_FALSE(title->isEmpty());
            // A card holds a few lines of text, not a page.
            EXPECT_GT(body->size(), 40);
            // Lengths of 41 to 199 pass, counted in UTF-16 units as QString does.
            EXPECT_LT(body->size(), 200);
        }
    }
}

} // namespace
