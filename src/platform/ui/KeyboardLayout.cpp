/*
 * Keeps the key rows of each interface language, and of the symbols page they share, as plain
 * strings in which every character is one key.
 */
#include "platform/ui/KeyboardLayout.h"

#include <algorithm>

namespace olvy {

KeyboardLayout KeyboardLayout::forLanguage(const QString& code)
{
    if (code == QLatin1String("fr"))
        return {code, QStringLiteral("Français"), {QStringLiteral("azertyuiop"), QStringLiteral("qsdfghjklm"), QStringLiteral("wxcvbnéè")}};
    if (code == QLatin1String("de"))
        return {code, QStringLiteral("Deutsch"), {QStringLiteral("qwertzuiopü"), QStringLiteral("asdfghjklöä"), QStringLiteral("yxcvbnmß")}};
    const QStringList qwerty{QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjkl"), QStringLiteral("zxcvbnm")};
    if (code == QLatin1String("nl"))
        return {code, QStringLiteral("Nederlands"), qwerty};
    // The code handed back is "en" whatever was asked for, so a layout made for an unknown
    // language compares equal to the English one.
    return {QStringLiteral("en"), QStringLiteral("English"), qwerty};
}

const QStringList& KeyboardLayout::symbolRows()
{
    static const QStringList rows{QStringLiteral("1234567890"), QStringLiteral("-/:;()&@\""), QStringLiteral(".,?!'+%")};
    return rows;
}

// Goes over the letters and the symbols alike: English gives 10, German 11 because of its first
// two rows.
int KeyboardLayout::widestRow() const
{
    qsizetype widest = 0;
    for (const QStringList* rows : {&letterRows, &symbolRows()}) {
        for (const QString& row : *rows)
            widest = std::max(widest, row.size());
    }
    return int(widest);
}

} // namespace olvy
