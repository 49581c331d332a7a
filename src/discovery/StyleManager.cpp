/*
 * Reads styles from the style table and derives the names of their pictures. The queries keep
 * their statements in one file-wide group, which the constructor hands to the base class. Two
 * queries share a row reader that picks the name for the user's language, while the lookup by
 * identifier reads the plain name column. Picture names need no database, as they follow from the
 * style's identifier.
 */
#include "StyleManager.h"

#include "data/Columns.h"
#include "data/LocalizedText.h"
#include "data/UserLanguage.h"

#include <array>

namespace olvy {

namespace {
StatementGroup statements;
StatementSlot allSlot(statements);
StatementSlot forFragranceSlot(statements);
StatementSlot styleSlot(statements);

// id, name, fr_name, nl_name, named in the current user language
auto styleInUserLanguage()
{
    // The language is read once, when the reader is made, so the rows of one query are all named
    // in the same language.
    return [language = currentUserLanguage()](sqlite3_stmt* row) {
        FragranceStyle style;
        style.styleId = columnInteger(row, 0);
        const OptionalText french = columnText(row, 2);
        const OptionalText dutch = columnText(row, 3);
        style.name = textShown(ownColumnText(language, french, dutch), textForLanguage(language, columnText(row, 1), french, dutch),
            "style", "name", style.styleId, language);
        return style;
    };
}

// The picture names' common part, by style identifier 1 to 8.
constexpr std::array<const char*, 8> kPictureNames = {"delicious", "earthy",   "elegant", "fresh",
                                                      "funfruity", "romantic", "sensual", "sauve"};

std::optional<QString> pictureName(const FragranceStyle& style, const char* prefix)
{
    // Identifiers start at 1 and the array at 0: with the prefix "button_", style 1 gives
    // "button_delicious", while 0 and 9 give no name.
    if (style.styleId < 1 || style.styleId > qint64(kPictureNames.size()))
        return std::nullopt;
    return QString::fromLatin1(prefix) + QString::fromLatin1(kPictureNames[style.styleId - 1]);
}
} // namespace

StyleManager::StyleManager()
    : DataManager(statements)
{
}

QList<FragranceStyle> StyleManager::findAllStyles()
{
    // The reader takes columns by position, so the table must declare id, name, fr_name and
    // nl_name first and in that order.
    return collect(allSlot, "select * from style", noParameters, styleInUserLanguage());
}

std::optional<FragranceStyle> StyleManager::styleForFragrance(const Fragrance& fragrance)
{
    return lookup(forFragranceSlot,
                  "select s.id, s.name, s.fr_name, s.nl_name from style_recommendation sr, style s where sr.fragrance_id = ? "
                  "and sr.style_id = s.id",
                  bindIdentifier(fragrance.fragranceId), styleInUserLanguage());
}

std::optional<FragranceStyle> StyleManager::findStyle(qint64 styleId)
{
    return lookup(styleSlot, "select name from style where id = ?", bindIdentifier(styleId), [&](sqlite3_stmt* row) {
        FragranceStyle style;
        style.styleId = styleId;
        style.name = columnText(row, 0);
        return style;
    });
}

std::optional<QString> StyleManager::imageForStyle(const FragranceStyle& style)
{
    return pictureName(style, "button_");
}

std::optional<QString> StyleManager::headerImageForStyle(const FragranceStyle& style)
{
    return pictureName(style, "header_");
}

} // namespace olvy
