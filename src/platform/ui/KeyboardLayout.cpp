/*
 * Supplies the rows and e-mail keys the keyboard panel is built from: KeyboardView turns each
 * character of a row into one key, in the order written.
 */
#include "platform/ui/KeyboardLayout.h"

#include <algorithm>

namespace olvy {

KeyboardLayout KeyboardLayout::forLanguage(const QString& code, KeyboardType type)
{
    if (code == QLatin1String("fr"))
        return {code, QStringLiteral("Français"), {QStringLiteral("azertyuiop"), QStringLiteral("qsdfghjklm"), QStringLiteral("wxcvbnéè")}, type};
    if (code == QLatin1String("de"))
        return {code, QStringLiteral("Deutsch"), {QStringLiteral("qwertzuiopü"), QStringLiteral("asdfghjklöä"), QStringLiteral("yxcvbnmß")}, type};
    const QStringList qwerty{QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjkl"), QStringLiteral("zxcvbnm")};
    if (code == QLatin1String("nl"))
        return {code, QStringLiteral("Nederlands"), qwerty, type};
    // The code returned is "en", not the one asked for, so Keyboard::showPanel takes two
    // unsupported languages for the same layout.
    return {QStringLiteral("en"), QStringLiteral("English"), qwerty, type};
}

const QStringList& KeyboardLayout::emailKeys()
{
    // KeyboardView puts the first two left of the space bar and the rest right of it, so the order
    // matters.
    static const QStringList keys{QStringLiteral("@"), QStringLiteral("."), QStringLiteral("_"), QStringLiteral("-"), QStringLiteral(".com")};
    return keys;
}

const QStringList& KeyboardLayout::symbolRows()
{
    static const QStringList rows{QStringLiteral("1234567890"), QStringLiteral("-_/:;()&@\""), QStringLiteral(".,?!'+%")};
    return rows;
}

int KeyboardLayout::widestRow() const
{
    qsizetype widest = 0;
    // Both pages count, whichever is shown: English gives 10, German 11 from "qwertzuiopü".
    for (const QStringList* rows : {&letterRows, &symbolRows()}) {
        for (const QString& row : *rows)
            widest = std::max(widest, row.size());
    }
    return int(widest);
}

} // namespace olvy
