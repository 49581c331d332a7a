/*
 * Holds text colours to a minimum contrast against the backgrounds they appear on. A table covers
 * the fixed pairs of text and background; a loop then derives a title colour from each fragrance
 * family's colour and checks both its contrast on white and its closeness to the original. The
 * last check tests the measuring function itself.
 */
#include "app/Colors.h"
#include "app/ScreenStyle.h"
#include "platform/ui/TextField.h"

#include "Contrast.h"

#include <gtest/gtest.h>

namespace olvy {
namespace {

using test::contrast;

TEST(ReadableTextTest, SmallTextsReadAtArmsLengthOnTheirBackgrounds)
{
    const struct {
        const char* text;
        QColor colour;
        QColor background;
    } texts[] = {
        {"search placeholder on the field", TextField::kPlaceholderColor, Qt::white},
        {"card brand on the card", screenstyle::quietText(), Qt::white},
        {"wheel hint on the light grey", screenstyle::quietText(), screenstyle::lightBackground()},
        {"see all fragrances on the family card", screenstyle::accentText(), Qt::white},
        {"suggestions on the light grey", screenstyle::accentText(), screenstyle::lightBackground()},
        {"body text on the light grey", screenstyle::bodyText(), screenstyle::lightBackground()},
    };
    for (const auto& t : texts)
        EXPECT_GE(contrast(t.colour, t.background), test::kReadableContrast) << t.text;
    // Each family's title on its white card: a shade of the family's colour, of its own hue.
    for (const QColor& family : {Colors::aromatic(), Colors::citrus(), Colors::dryWoods(), Colors::floral(), Colors::floralOriental(),
             Colors::fruity(), Colors::green(), Colors::mossyWoods(), Colors::oriental(), Colors::softFloral(), Colors::softOriental(),
             Colors::water(), Colors::woods(), Colors::woodyOriental()}) {
        // Made with the application's threshold but judged by the test's own, so lowering the
        // application's alone makes titles that miss the mark fail here.
        const QColor title = Colors::deepenedAgainstWhite(family, screenstyle::kReadableContrast);
        EXPECT_GE(contrast(title, Qt::white), test::kReadableContrast) << family.name().toStdString();
        // Hue runs from 0 to 1 here; times 360 it is in degrees, and 30 is the furthest a title
        // may drift.
        EXPECT_LE(std::abs(title.hslHueF() - family.hslHueF()) * 360, 30) << family.name().toStdString();
        if (contrast(family, Qt::white) >= test::kReadableContrast) {
            EXPECT_EQ(title, family) << "a colour that reads already stays " << family.name().toStdString();
        }
    }
    // The check itself: black on white is the largest ratio there is.
    EXPECT_DOUBLE_EQ(contrast(Qt::black, Qt::white), 21);
}

} // namespace
} // namespace olvy
