/*
 * Turns colour texts and packed numbers into QColor values, and measures and darkens colours for
 * contrast. A text loses its "#", is brought to six or eight characters, and then each pair
 * becomes a fraction of 255. No stage rejects its input, so a malformed text still yields a
 * colour. The family colours run through the same parser on each call, and nothing is kept between
 * calls.
 */
#include "app/Colors.h"

#include "app/Utilities.h"

#include <cmath>

namespace olvy {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    // -1 lies outside 0 to 15, so the caller can tell a non-digit from the digit 0.
    return -1;
}

// A two-character component as "%x" scans "0x" followed by it: the leading hexadecimal
// digits count, the first other character ends the number, no digit at all gives 0.
double component(QStringView pair)
{
    int value = 0;
    for (QChar c : pair) {
        const int digit = hexDigit(c);
        if (digit < 0)
            break;
        // "8a" gives 8, then 8 * 16 + 10 = 138, returned as about 0.54. In "4g" the g ends the
        // loop and 4 / 255 remains.
        value = value * 16 + digit;
    }
    return value / 255.0;
}

QString doubled(QStringView text)
{
    QString result;
    result.reserve(text.size() * 2);
    for (QChar c : text)
        result.append(c).append(c);
    return result;
}

} // namespace

QColor Colors::colorWithCSS(const OptionalText& css)
{
    if (!css || css->isEmpty())
        return QColor::fromRgbF(0, 0, 0, 1);
    QString text = css->startsWith(u'#') ? css->mid(1) : *css;
    // Every length is brought to "aarrggbb" or "rrggbb".
    switch (text.size()) {
    // A lone "#" passes the empty test above and arrives here with nothing left.
    case 0:
        return QColor::fromRgbF(0, 0, 0, 1);
    case 1:
    case 2:
        // "a" is padded to "00a" and doubled to "0000aa", a blue.
        text = doubled(stringByPaddingTheLeftToLength(text, 3, QStringLiteral("0"), 0));
        break;
    case 3:
    case 4:
        text = doubled(text);
        break;
    case 5:
    case 7:
        // With seven characters the zero lands in the alpha pair: "8ff0000" becomes "08ff0000", a
        // nearly transparent red.
        text.prepend(u'0');
        break;
    case 6:
    case 8:
        break;
    default:
        text = text.right(8);
        break;
    }
    const QStringView digits(text);
    const bool hasAlpha = digits.size() == 8;
    const qsizetype offset = hasAlpha ? 2 : 0;
    const double alpha = hasAlpha ? component(digits.mid(0, 2)) : 1.0;
    return QColor::fromRgbF(float(component(digits.mid(offset, 2))), float(component(digits.mid(offset + 2, 2))),
        float(component(digits.mid(offset + 4, 2))), float(alpha));
}

QColor Colors::colorWithHex(quint32 hex)
{
    // 0x00ff0000 is opaque red, while 0x80ff0000 has alpha 128 / 255, about 0.5.
    const double alpha = hex < 0x1000000u ? 1.0 : ((hex >> 24) & 0xff) / 255.0;
    return QColor::fromRgbF(float(((hex >> 16) & 0xff) / 255.0), float(((hex >> 8) & 0xff) / 255.0),
        float((hex & 0xff) / 255.0), float(alpha));
}

double Colors::luminance(const QColor& colour)
{
    // Undoes the sRGB transfer curve, since the weights below apply to linear light. They add up
    // to 1, which puts white at 1.
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

QColor Colors::deepenedAgainstWhite(const QColor& colour, double contrast)
{
    // White's luminance is 1: the ratio is 1.05 over the colour's luminance and 0.05.
    const double darkest = 1.05 / contrast - 0.05;
    float hue = 0, saturation = 0, lightness = 0, alpha = 1;
    colour.getHslF(&hue, &saturation, &lightness, &alpha);
    QColor result = colour;
    // A contrast of 4.5 makes the limit 1.05 / 4.5 - 0.05, about 0.183. A colour already that dark
    // is returned unchanged. The lightness bound ends the loop even for a contrast that no colour
    // can reach.
    while (luminance(result) > darkest && lightness > 0.05f) {
        lightness -= 0.02f;
        if (hue > 35.f / 360 && hue < 70.f / 360)
            hue -= 1.2f / 360;
        result = QColor::fromHslF(hue, saturation, lightness, alpha);
    }
    return result;
}

QColor Colors::aromatic() { return colorWithCSS(QStringLiteral("#514e86")); }
QColor Colors::citrus() { return colorWithCSS(QStringLiteral("#ffde00")); }
QColor Colors::dryWoods() { return colorWithCSS(QStringLiteral("#8a845c")); }
QColor Colors::floral() { return colorWithCSS(QStringLiteral("#ef4136")); }
QColor Colors::floralOriental() { return colorWithCSS(QStringLiteral("#ec008c")); }
QColor Colors::fruity() { return colorWithCSS(QStringLiteral("#f57b20")); }
QColor Colors::green() { return colorWithCSS(QStringLiteral("#72c167")); }
QColor Colors::mossyWoods() { return colorWithCSS(QStringLiteral("#33715a")); }
QColor Colors::oriental() { return colorWithCSS(QStringLiteral("#98012e")); }
QColor Colors::softFloral() { return colorWithCSS(QStringLiteral("#f172ac")); }
QColor Colors::softOriental() { return colorWithCSS(QStringLiteral("#c92d92")); }
QColor Colors::water() { return colorWithCSS(QStringLiteral("#009ac7")); }
QColor Colors::woods() { return colorWithCSS(QStringLiteral("#bb813b")); }
QColor Colors::woodyOriental() { return colorWithCSS(QStringLiteral("#ba5a15")); }

} // namespace olvy
