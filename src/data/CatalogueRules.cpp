/*
 * Answers, from compiled-in constants, what rows, values and columns a catalogue may hold: rule
 * tables for references, ranges, keys and required values, and small lookups for text lengths,
 * update times and table traits. The tables and name sets are function-local statics, built on
 * first use, so calls need no particular order and callers may keep the references they get.
 * Nothing here opens a database: callers such as CatalogueChecker take the answers and compare
 * them with a file. Names are compared letter for letter, so one in another case matches no entry.
 */
#include "data/CatalogueRules.h"

#include <QDateTime>
#include <QSet>
#include <QTimeZone>

#include <cmath>

namespace olvy::catalog {

// The mark decides what a 0 means. In brand.owner_id (NullOrZero) a 0 is no owner, while in
// recommendation.family_id (Null) a 0 is a real reference, because family ids start at 0 in
// rangeRules(). Giving a family reference NullOrZero would therefore leave references to family 0
// unchecked.
const std::vector<ReferenceRule>& referenceRules()
{
    // A fragrance must have a brand and a family (lists, cards and the wheel hang on them);
    // a pyramid entry must name its consolidated note (its name comes from there). Every other
    // reference is optional.
    static const std::vector<ReferenceRule> rules = {
        {"fragrance", "brand_id", "brand", "id", NoneMark::Never},
        {"fragrance", "family_id", "family", "id", NoneMark::Never},
        {"fragrance", "note_id", "note", "id", NoneMark::Null},
        {"fragrance", "sub_note_id", "sub_note", "id", NoneMark::Null},
        {"fragrance", "story_id", "story", "id", NoneMark::Null},
        {"brand", "owner_id", "owner", "id", NoneMark::NullOrZero},
        {"brand", "consolidated_brand_id", "consolidated_brand", "id", NoneMark::NullOrZero},
        {"creative_direction", "fragrance_id", "fragrance", "id", NoneMark::Never},
        {"accord", "note_consolidated_id", "note_consolidated", "id", NoneMark::Null},
        {"pyramid", "note_consolidated_id", "note_consolidated", "id", NoneMark::Never},
        {"accord_fragrance_link", "fragrance_id", "fragrance", "id", NoneMark::Never},
        {"accord_fragrance_link", "accord_id", "accord", "id", NoneMark::Never},
        {"accord_fragrance_link", "accord_type_id", "accord_type", "id", NoneMark::Null},
        {"accord_fragrance_link", "note_consolidated_id", "note_consolidated", "id", NoneMark::Null},
        {"pyramid_fragrance_link", "fragrance_id", "fragrance", "id", NoneMark::Never},
        {"pyramid_fragrance_link", "pyramid_id", "pyramid", "id", NoneMark::Never},
        {"pyramid_fragrance_link", "note_consolidated_id", "note_consolidated", "id", NoneMark::Null},
        {"bottle_designer_fragrance_link", "fragrance_id", "fragrance", "id", NoneMark::Never},
        {"bottle_designer_fragrance_link", "bottle_designer_id", "bottle_designer", "id", NoneMark::Never},
        {"supplier_fragrance_link", "supplier_id", "supplier", "id", NoneMark::Never},
        {"supplier_fragrance_link", "fragrance_id", "fragrance", "id", NoneMark::Never},
        {"perfumer_fragrance_link", "perfumer_id", "perfumer", "id", NoneMark::Never},
        {"perfumer_fragrance_link", "fragrance_id", "fragrance", "id", NoneMark::Never},
        {"note_consolidated_fragrance_link", "note_consolidated_id", "note_consolidated", "id", NoneMark::Never},
        {"note_consolidated_fragrance_link", "fragrance_id", "fragrance", "id", NoneMark::Never},
        {"recommendation", "parent_fragrance_id", "fragrance", "id", NoneMark::Never},
        {"recommendation", "recommendation_fragrance_id", "fragrance", "id", NoneMark::Never},
        {"recommendation", "family_id", "family", "id", NoneMark::Null},
        {"recommendation", "note_id", "note", "id", NoneMark::Null},
        {"family_recommendation", "fragrance_id", "fragrance", "id", NoneMark::Never},
        {"family_recommendation", "family_id", "family", "id", NoneMark::Null},
        {"sub_family_recommendation", "fragrance_id", "fragrance", "id", NoneMark::Never},
        {"sub_family_recommendation", "family_id", "family", "id", NoneMark::Null},
        {"style_recommendation", "fragrance_id", "fragrance", "id", NoneMark::Never},
        {"style_recommendation", "style_id", "style", "id", NoneMark::Never},
    };
    return rules;
}

// Both ends count: 0 to 13 gives fourteen families, 1 to 8 eight styles, so a style 0 is out of
// range. The range of an id is repeated for the columns that refer to it, so a fifteenth family
// means changing all five "family" rows together. NULL passes here; where it must not,
// referenceRules() (NoneMark::Never) or requiredRules() says so.
const std::vector<RangeRule>& rangeRules()
{
    // The fourteen families, eight styles and three pyramid levels are fixed by the app
    // (wheel segments, style pictures, pyramid rows); so are the gender codes of its icons.
    static const std::vector<RangeRule> rules = {
        {"family", "id", 0, 13, "family"},
        {"fragrance", "family_id", 0, 13, "family"},
        {"recommendation", "family_id", 0, 13, "family"},
        {"family_recommendation", "family_id", 0, 13, "family"},
        {"sub_family_recommendation", "family_id", 0, 13, "family"},
        {"style", "id", 1, 8, "style"},
        {"style_recommendation", "style_id", 1, 8, "style"},
        {"pyramid_type", "id", 1, 3, "pyramid level"},
        {"pyramid_fragrance_link", "pyramid_type_id", 1, 3, "pyramid level"},
        {"gender", "id", 0, 3, "gender code"},
        {"fragrance", "gender_id", 0, 3, "gender code"},
        {"recommendation", "gender", 0, 3, "gender code"},
        {"family_recommendation", "gender", 0, 3, "gender code"},
        {"sub_family_recommendation", "gender", 0, 3, "gender code"},
        {"style_recommendation", "gender", 0, 3, "gender code"},
    };
    return rules;
}

// Closes the gap the range rule leaves: pyramid_type_id must be 1 to 3 where given, but NULL would
// pass, and referenceRules() has no entry for this column.
const std::vector<RequiredRule>& requiredRules()
{
    // The pyramid screen files every entry under its level.
    static const std::vector<RequiredRule> rules = {
        {"pyramid_fragrance_link", "pyramid_type_id"},
    };
    return rules;
}

const std::vector<ColumnRule>& pictureColumns()
{
    // The three sizes are separate columns, each with a file name of its own, so a further size
    // needs its own entry here.
    static const std::vector<ColumnRule> columns = {
        {"fragrance", "large_image"},
        {"fragrance", "medium_image"},
        {"fragrance", "small_image"},
    };
    return columns;
}

const std::vector<ColumnRule>& productCodeColumns()
{
    // keyRules() has no entry for this column, so two fragrances with the same code break no key
    // rule.
    static const std::vector<ColumnRule> columns = {
        {"fragrance", "external_product_id"},
    };
    return columns;
}

// In a key of several columns only the whole combination must be unique. A pyramid entry may stand
// at two levels of one fragrance: (7, 12, 1) and (7, 12, 3) are both fine, a second (7, 12, 1) is
// not. An accord, in contrast, occurs once per fragrance whatever its accord type, as the type is
// not in that key. The key of creative_direction is the fragrance itself, which allows one
// direction for each.
const std::vector<KeyRule>& keyRules()
{
    static const std::vector<KeyRule> rules = {
        {"fragrance", {"id"}},
        {"brand", {"id"}},
        {"consolidated_brand", {"id"}},
        {"family", {"id"}},
        {"gender", {"id"}},
        {"note", {"id"}},
        {"sub_note", {"id"}},
        {"story", {"id"}},
        {"owner", {"id"}},
        {"supplier", {"id"}},
        {"perfumer", {"id"}},
        {"bottle_designer", {"id"}},
        {"creative_direction", {"fragrance_id"}},
        {"accord_type", {"id"}},
        {"pyramid_type", {"id"}},
        {"accord", {"id"}},
        {"accord_fragrance_link", {"fragrance_id", "accord_id"}},
        {"pyramid", {"id"}},
        {"pyramid_fragrance_link", {"fragrance_id", "pyramid_id", "pyramid_type_id"}},
        {"bottle_designer_fragrance_link", {"fragrance_id", "bottle_designer_id"}},
        {"supplier_fragrance_link", {"supplier_id", "fragrance_id"}},
        {"perfumer_fragrance_link", {"perfumer_id", "fragrance_id"}},
        {"note_consolidated", {"id"}},
        {"note_consolidated_fragrance_link", {"note_consolidated_id", "fragrance_id"}},
        {"recommendation", {"parent_fragrance_id", "recommendation_fragrance_id"}},
        {"family_recommendation", {"fragrance_id", "family_id", "gender"}},
        {"sub_family_recommendation", {"fragrance_id", "family_id", "sub_family_id", "gender"}},
        {"style_recommendation", {"style_id", "fragrance_id"}},
        {"style", {"id"}},
    };
    return rules;
}

// The bound is in bytes, not characters: 4096 for short texts and 65536 for the long ones. In
// UTF-8 an accented letter takes two bytes, so 3000 of them (6000 bytes) exceed the short bound.
// The checker reports only lengths above the bound, so a text of exactly 4096 bytes passes. A
// column that is not in the set gets the short bound, so a new column for long texts must be added
// to it.
qint64 textBound(const QString& table, const QString& column)
{
    constexpr qint64 kShortText = qint64(4) << 10;
    constexpr qint64 kLongText = qint64(64) << 10;
    static const QSet<QString> longTexts = {
        QStringLiteral("fragrance.sales_text"),
        QStringLiteral("story.story"),
        QStringLiteral("story.fr_story"),
        QStringLiteral("story.nl_story"),
        QStringLiteral("creative_direction.direction"),
    };
    return longTexts.contains(table + QLatin1Char('.') + column) ? kLongText : kShortText;
}

QString updateTimeProblem(double seconds, qint64 nowSeconds)
{
    // 2000-01-01 00:00 UTC, and how far ahead of the clock a time may be: a day covers any
    // kiosk's time zone and drift.
    constexpr double kEarliest = 946684800.0;
    constexpr double kAheadSeconds = 86400.0;
    // This test has to come first: NaN compares false with everything, so it would pass both
    // comparisons below and count as a valid time.
    if (!std::isfinite(seconds))
        return QStringLiteral("data_update.last_update is not a finite time");
    // Compared as doubles, so that no value is cast beyond what a 64-bit integer holds.
    const auto shown = [seconds] {
        // Within these limits the cast to qint64 is exact but for the dropped fraction, and the
        // year has at most four digits. Anything beyond is shown as a plain number, 1e300 as
        // "1e+300".
        constexpr double kYear9999 = 253402300799.0;
        return seconds >= -kYear9999 && seconds <= kYear9999
            ? QDateTime::fromSecsSinceEpoch(qint64(seconds), QTimeZone::utc()).toString(Qt::ISODate)
            : QString::number(seconds, 'g', 6);
    };
    // Midnight of 2000-01-01 itself is accepted; one second earlier is not.
    if (seconds < kEarliest)
        return QStringLiteral("data_update.last_update is %1, before 2000-01-01").arg(shown());
    // With the clock at 1700000000, a time of 1700086400 still passes and 1700086401 is refused.
    if (seconds > double(nowSeconds) + kAheadSeconds)
        return QStringLiteral("data_update.last_update is %1, more than a day from now").arg(shown());
    return {};
}

// For these tables the checker wants each expected column at its own index, so a column inserted
// in the middle is a fault while extra ones at the end are not. For other tables it looks columns
// up by name, in any order. A table newly read with "select *" must be added here, or a shifted
// column would go unnoticed.
bool isReadByPosition(const QString& table)
{
    static const QSet<QString> tables = {
        QStringLiteral("fragrance"), QStringLiteral("family"), QStringLiteral("gender"),
        QStringLiteral("perfumer"), QStringLiteral("consolidated_brand"), QStringLiteral("note_consolidated"),
        QStringLiteral("bottle_designer_fragrance_link"), QStringLiteral("supplier_fragrance_link"),
        QStringLiteral("perfumer_fragrance_link"), QStringLiteral("recommendation"),
        QStringLiteral("family_recommendation"), QStringLiteral("sub_family_recommendation"),
        QStringLiteral("style_recommendation"), QStringLiteral("style"), QStringLiteral("data_update"),
    };
    return tables.contains(table);
}

// Only the absence of the table is excused: when it is there, the checker tests its columns and
// stored types like those of any other.
bool isOptionalTable(const QString& table)
{
    return table == QLatin1String(kLocalizedTextTable);
}

// An empty language list means the table has no columns for further languages, so such texts can
// come from the side table alone. Otherwise the language is a prefix to the column: "story" with
// "fr" is fr_story.
const std::vector<LocalizableColumn>& localizableColumns()
{
    static const std::vector<LocalizableColumn> columns = {
        {"fragrance", "id", "name", {"fr", "nl"}},
        {"family", "id", "name", {"fr", "nl"}},
        {"note", "id", "name", {"fr", "nl"}},
        {"note_consolidated", "id", "name", {"fr", "nl"}},
        {"sub_note", "id", "sub_note", {}},
        {"story", "id", "story", {"fr", "nl"}},
        {"style", "id", "name", {"fr", "nl"}},
        {"accord", "id", "name", {}},
        {"pyramid", "id", "name", {}},
    };
    return columns;
}

const LocalizableColumn* localizableColumn(const QString& table, const QString& column)
{
    // The pointer leads into the static list above, so it stays valid while the program runs and
    // the caller must not delete it.
    for (const LocalizableColumn& localizable : localizableColumns()) {
        if (table == QLatin1String(localizable.table) && column == QLatin1String(localizable.column))
            return &localizable;
    }
    return nullptr;
}

} // namespace olvy::catalog
