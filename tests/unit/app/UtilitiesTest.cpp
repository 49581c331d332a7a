/*
 * Tests the left padding and the shuffle of the utilities. The shuffle is checked for keeping its
 * elements, for an even spread over the possible orders, and for repeating itself between
 * processes. That last check starts a separate probe program twice and then reproduces its output
 * here from a known seed.
 */
#include "app/Utilities.h"

#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace olvy;

namespace {

TEST(UtilitiesTest, PaddingOnTheLeft)
{
    struct Case {
        QString string;
        uint length;
        QString pad;
        uint index;
        QString expected;
    };
    // The index picks where in the pad the filling starts. "f" to length 6 needs five characters;
    // from index 1 of "ab" these are b, a, b, a, b, giving "bababf". "x" to 4 needs three from
    // index 2 of "abc": c, a, b.
    const std::vector<Case> cases = {
        {QStringLiteral("7"), 3, QStringLiteral("0"), 0, QStringLiteral("007")},
        {QStringLiteral("abcd"), 3, QStringLiteral("0"), 0, QStringLiteral("abcd")},  // never cut
        {QStringLiteral("abc"), 3, QStringLiteral("0"), 0, QStringLiteral("abc")},    // already long enough
        {QStringLiteral("f"), 6, QStringLiteral("ab"), 1, QStringLiteral("bababf")},   // starts at the index, repeats
        {QStringLiteral("x"), 4, QStringLiteral("abc"), 2, QStringLiteral("cabx")},
        {QStringLiteral(""), 2, QStringLiteral("0"), 0, QStringLiteral("00")},
        {QStringLiteral("9"), 3, QStringLiteral(""), 0, QStringLiteral("9")},          // nothing to pad with
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.string.toStdString());
        EXPECT_EQ(stringByPaddingTheLeftToLength(c.string, c.length, c.pad, c.index), c.expected);
    }
}

QList<int> sequence(int size)
{
    QList<int> list;
    for (int i = 0; i < size; ++i)
        list.append(i);
    return list;
}

TEST(UtilitiesTest, ShuffleKeepsEveryElementAndLeavesShortListsAlone)
{
    QList<int> empty;
    shuffle(empty);
    EXPECT_TRUE(empty.isEmpty());
    QList<int> one{7};
    shuffle(one);
    EXPECT_EQ(one, QList<int>{7});

    // One shuffle could come out right by luck, so several rounds are run.
    for (int i = 0; i < 20; ++i) {
        QList<int> two{1, 2};
        shuffle(two);
        EXPECT_TRUE(two == (QList<int>{1, 2}) || two == (QList<int>{2, 1}));
        QList<int> many = sequence(53);
        shuffle(many);
        // Sorting a copy and comparing it with the ascending start shows that no element was lost
        // or doubled.
        QList<int> sorted = many;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, sequence(53));
    }
}

TEST(UtilitiesTest, ShuffleMakesEveryOrderAboutEquallyOften)
{
    QMap<QList<int>, int> counts;
    for (int i = 0; i < 6000; ++i) {
        QList<int> list = sequence(3);
        shuffle(list);
        ++counts[list];
    }
    // Six orders, about 1000 each (a few standard deviations of slack).
    ASSERT_EQ(counts.size(), 6);
    // An order that never came up has no entry in the map, so this loop can't notice it; the size
    // check above does. With 6000 draws the standard deviation is about 29, so 150 is roughly five
    // of them.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        EXPECT_NEAR(it.value(), 1000, 150);
}

// Starts a new process on each call, so the generator begins from its initial state again.
QString probeOutput()
{
    QProcess probe;
    probe.start(QStringLiteral(OLVY_SHUFFLE_PROBE), QStringList());
    EXPECT_TRUE(probe.waitForFinished(10000));
    EXPECT_EQ(probe.exitCode(), 0);
    return QString::fromLatin1(probe.readAllStandardOutput());
}

TEST(UtilitiesTest, TwoProcessesShuffleTheSameWay)
{
    const QString first = probeOutput();
    EXPECT_EQ(first.count(QLatin1Char('\n')), 5);
    EXPECT_EQ(probeOutput(), first);

    // The probe never seeds: its orders are those of the generator's initial state (seed 1).
    srandom(1);
    // Sizes, their order and the trailing space must match the probe exactly. The generator's
    // state runs on from one list to the next, so leaving out or moving a size would change the
    // lists after it.
    QString here;
    for (int size : {2, 3, 10, 10, 52}) {
        QList<int> list = sequence(size);
        shuffle(list);
        for (int value : list)
            here += QString::number(value) + QLatin1Char(' ');
        here += QLatin1Char('\n');
    }
    EXPECT_EQ(here, first);
}

} // namespace
