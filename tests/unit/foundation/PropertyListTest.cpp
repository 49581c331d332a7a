#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SystemLog.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>

using namespace olvy;

namespace {

// Holds one value of each kind that expectParsed checks, so a change here needs the matching
// change there.
const QByteArray kXml = QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>retailer</key><string>Maison Zoë</string>
	<key>english_only</key><true/>
	<key>consolidated_brand_search_on</key><false/>
	<key>limit</key><integer>-42</integer>
	<key>ratio</key><real>0.25</real>
	<key>built</key><date>2015-01-05T15:04:05Z</date>
	<key>logo</key><data>AAEC/w==</data>
	<key>explore_items</key>
	<array>
		<dict><key>query</key><string>select * from fragrance where family_id = 3</string></dict>
		<string>second</string>
	</array>
</dict>
</plist>
)");

// Shared by the XML and binary reads. A failed ASSERT leaves just this function, so the calling
// test carries on with its next step.
void expectParsed(const QVariant& root)
{
    ASSERT_EQ(root.typeId(), QMetaType::QVariantMap);
    const QVariantMap map = root.toMap();
    EXPECT_EQ(map.value(QStringLiteral("retailer")), QVariant(QStringLiteral("Maison Zoë")));
    EXPECT_EQ(map.value(QStringLiteral("english_only")), QVariant(true));
    EXPECT_EQ(map.value(QStringLiteral("consolidated_brand_search_on")), QVariant(false));
    EXPECT_EQ(map.value(QStringLiteral("limit")), QVariant(qint64(-42)));
    EXPECT_EQ(map.value(QStringLiteral("ratio")), QVariant(0.25));
    EXPECT_EQ(map.value(QStringLiteral("built")).toDateTime(),
              QDateTime(QDate(2015, 1, 5), QTime(15, 4, 5), QTimeZone::utc()));
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(map.value(QStringLiteral("logo")), QVariant(QByteArray("\x00\x01\x02\xff", 4)));
    const QVariantList items = map.value(QStringLiteral("explore_items")).toList();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toMap().value(QStringLiteral("query")), QVariant(QStringLiteral("select * from fragrance where family_id = 3")));
    EXPECT_EQ(items[1], QVariant(QStringLiteral("second")));
    // A missing key reads as absent, a missing boolean as false.
    EXPECT_FALSE(map.value(QStringLiteral("share_brand_image")).isValid());
    EXPECT_FALSE(map.value(QStringLiteral("absent_switch")).toBool());
}

// Each call replaces the same config.plist. The file is closed and its data flushed when the QFile
// goes out of scope, so the returned path can be read at once.
QString writeFile(const test::TemporaryHome& home, const QByteArray& data)
{
    QString path = home.filePath(QStringLiteral("config.plist"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
    return path;
}

TEST(PropertyListTest, XmlAndBinaryGiveTheSameValues)
{
    test::TemporaryHome home;
    // Spans both reads, so the final check that it is empty covers the XML and the binary form.
    SystemLog::Capture log;
    expectParsed(PropertyList::readFile(writeFile(home, kXml)));

    // The same list in the binary form, as libplist writes it.
    plist_t root = nullptr;
    plist_from_xml(kXml.constData(), uint32_t(kXml.size()), &root);
    ASSERT_NE(root, nullptr);
    char* binary = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &binary, &length);
    plist_free(root);
    // Copied with its length, since binary data may contain zero bytes; the buffer from libplist
    // can then be freed.
    const QByteArray data(binary, length);
    std::free(binary);
    // Makes sure the second read really gets the binary form. Both forms use the same file name,
    // so the reader has to tell them apart by content.
    ASSERT_TRUE(data.startsWith("bplist00"));
    expectParsed(PropertyList::readFile(writeFile(home, data)));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(PropertyListTest, MalformedOrMissingFilesGiveAnEmptyDictionaryAndOneLogLine)
{
    test::TemporaryHome home;
    struct Case {
        const char* what;
        std::optional<QByteArray> contents;
        QString lineStart;
    };
    const std::vector<Case> cases = {
        {"missing", std::nullopt, QStringLiteral("cannot open property list ")},
        {"empty", QByteArray(), QStringLiteral("malformed property list ")},
        {"truncated XML", kXml.left(kXml.size() / 2), QStringLiteral("malformed property list ")},
        {"not a property list", QByteArrayLiteral("retailer = shop\n"), QStringLiteral("malformed property list ")},
        {"truncated binary", QByteArrayLiteral("bplist00\xd1\x01\x02"), QStringLiteral("malformed property list ")},
        {"an array at the root", QByteArrayLiteral("<plist version=\"1.0\"><array><string>x</string></array></plist>"),
         QStringLiteral("property list ")},
        {"nested 100,000 deep", QByteArray("<plist version=\"1.0\"><dict><key>k</key>") + QByteArray("<array>").repeated(100000)
                                   + QByteArray("</array>").repeated(100000) + QByteArray("</dict></plist>"),
         QStringLiteral("malformed property list ")},
        {"nested 200,000 deep", QByteArray("<plist version=\"1.0\"><dict><key>k</key>") + QByteArray("<array>").repeated(200000)
                                   + QByteArray("</array>").repeated(200000) + QByteArray("</dict></plist>"),
         QStringLiteral("malformed property list ")},
        {"opened 200,000 deep and never closed", QByteArray("<plist version=\"1.0\"><dict><key>k</key>") + QByteArray("<dict>").repeated(200000),
         QStringLiteral("malformed property list ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.contents ? writeFile(home, *c.contents) : home.filePath(QStringLiteral("absent.plist"));
        SystemLog::Capture log;
        EXPECT_TRUE(PropertyList::dictionaryWithContentsOfFile(path).isEmpty());
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().startsWith(c.lineStart)) << log.lines().first().toStdString();
        EXPECT_TRUE(log.lines().first().contains(path));
    }
    // Nesting up to the limit still reads.
    const QByteArray deep = QByteArray("<plist version=\"1.0\"><dict><key>k</key>") + QByteArray("<array>").repeated(64)
        + QByteArray("</array>").repeated(64) + QByteArray("</dict></plist>");
    EXPECT_EQ(PropertyList::dictionaryWithContentsOfFile(writeFile(home, deep)).size(), 1);
}

TEST(PropertyListTest, DescriptionNestsDictionariesAndLists)
{
    const QVariantMap map = {
        {QStringLiteral("b"), QVariantList{QStringLiteral("x"), qint64(2)}},
        {QStringLiteral("a"), true},
    };
    // Keys come out sorted, as QVariantMap keeps them, so "a" precedes "b". A true flag prints as
    // 1, strings are quoted, each level indents by four spaces, and the last list item has no
    // comma.
    EXPECT_EQ(PropertyList::describe(map), QStringLiteral("{\n    a = 1;\n    b = (\n        \"x\",\n        2\n    );\n}"));
}

} // namespace
