#include "app/ScreenStyle.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include <cmath>

namespace olvy {
namespace {

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double luminance(const QColor& colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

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
        EXPECT_GE(contrast(t.colour, t.background), 4.5) << t.text;
    // The check itself: black on white is the largest ratio there is.
    EXPECT_DOUBLE_EQ(contrast(Qt::black, Qt::white), 21);
}

} // namespace
} // namespace olvy
