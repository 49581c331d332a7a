/*
 * Checks the CSV parser on short literal inputs, comparing the records as text lines that also
 * show the line number and which fields were quoted. Well-formed input must give no problems;
 * malformed records must be reported while the rest is still read.
 */
#include "CsvReader.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace olvy::catalog;

namespace {

// Records as lines "line: field|field", a quoted field written in brackets.
QStringList shown(const std::vector<CsvRecord>& records)
{
    QStringList lines;
    for (const CsvRecord& record : records) {
        QStringList fields;
        for (const CsvField& field : record.fields)
            fields << (field.quoted ? QLatin1Char('[') + field.text + QLatin1Char(']') : field.text);
        // The fields go in last, so a percent sign within them is not taken for a place marker.
        lines << QStringLiteral("%1: %2").arg(record.line).arg(fields.join(QLatin1Char('|')));
    }
    return lines;
}

} // namespace

TEST(CsvReader, ReadsRfc4180)
{
    struct Case {
        const char* input;
        QStringList expected;
    };
    const Case cases[] = {
        {"a,b\n1,2\n", {"1: a|b", "2: 1|2"}},
        {"a,b\r\n1,2\r\n", {"1: a|b", "2: 1|2"}},
        {"a,b\n1,2", {"1: a|b", "2: 1|2"}},
        {"a,b\n,\"\"\n", {"1: a|b", "2: |[]"}},
        {"a\n\"x, \"\"y\"\"\"\n", {"1: a", "2: [x, \"y\"]"}},
        {"a,b\n\"one\ntwo\",3\n4,5\n", {"1: a|b", "2: [one\ntwo]|3", "4: 4|5"}},
        {"a,b\n\n1,2\n\n", {"1: a|b", "3: 1|2"}},
        {"\xef\xbb\xbf" "a\nÉté\n", {"1: a", "2: Été"}},
        {"a,b\n1,\n", {"1: a|b", "2: 1|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Problems problems;
        EXPECT_EQ(shown(CsvReader::parse(QByteArray(c.input), QStringLiteral("t.csv"), &problems)), c.expected);
        EXPECT_TRUE(problems.empty());
    }
}

TEST(CsvReader, ReportsMalformedRecordsAndKeepsTheOthers)
{
    Problems problems;
    const auto records = CsvReader::parse("a,b\n1,x\"y\n2,\"ok\"z\n3,4\n", QStringLiteral("t.csv"), &problems);
    EXPECT_EQ(shown(records), (QStringList{"1: a|b", "4: 3|4"}));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].line, 2);
    EXPECT_EQ(problems[1].line, 3);
}
