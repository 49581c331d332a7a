// The bundled sample catalogue keeps the promises the screens rely on: every family filled,
// unstocked fragrances to lead to alternatives, suggestions of both genders, and a picture
// for every name the catalogue gives, either in the bundle or on the image server.

#include "data/TextFolding.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace {

const QString kCataloguePath = QStringLiteral(OLVY_BUILT_BUNDLE_DIR "/perfume_database.sqlite");

class SampleCatalogue {
public:
    SampleCatalogue()
    {
        if (sqlite3_open_v2(kCataloguePath.toUtf8().constData(), &m_database, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK) {
            sqlite3_close(m_database);
            m_database = nullptr;
        }
    }
    ~SampleCatalogue() { sqlite3_close(m_database); }
    SampleCatalogue(const SampleCatalogue&) = delete;
    SampleCatalogue& operator=(const SampleCatalogue&) = delete;

    bool isOpen() const { return m_database != nullptr; }

    // The first column of every row of `sql`, as text; a statement that fails is reported.
    QStringList column(const char* sql) const
    {
        QStringList values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_database, sql, -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(m_database) << " in: " << sql;
            return values;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            values.append(QString::fromUtf8(text ? text : "(null)"));
        }
        sqlite3_finalize(statement);
        return values;
    }

private:
    sqlite3* m_database = nullptr;
};

// One promise of the sample: a query that lists what breaks it, so a failure names the culprits.
struct Promise {
    const char* name;
    const char* violations;
};

void PrintTo(const Promise& promise, std::ostream* out)
{
    *out << promise.name;
}

const Promise kPromises[] = {
    {"all_fourteen_families_with_three_names",
     "with recursive ids(i) as (select 0 union all select i + 1 from ids where i < 13) "
     "select 'family ' || i from ids where i not in "
     "(select id from family where name <> '' and fr_name <> '' and nl_name <> '')"},
    {"every_family_has_eight_fragrances",
     "select 'family ' || f.id || ': ' || count(x.id) from family f left join fragrance x on x.family_id = f.id "
     "group by f.id having count(x.id) < 8"},
    {"at_least_240_fragrances", "select count(*) from fragrance having count(*) < 240"},
    {"at_least_15_unstocked", "select count(*) from fragrance where stocked = 0 having count(*) < 15"},
    {"every_gender_is_known", "select id from fragrance where gender_id not in (1, 2, 3)"},
    {"eight_suggestions_of_both_genders",
     "select f.id from fragrance f left join recommendation r on r.parent_fragrance_id = f.id group by f.id "
     "having count(distinct r.recommendation_fragrance_id) < 8 or sum(r.gender = 1) = 0 or sum(r.gender = 2) = 0"},
    // The not-stocked screen offers four suggestions of the fragrance's own gender.
    {"four_suggestions_of_the_own_gender",
     "select f.id from fragrance f join recommendation r on r.parent_fragrance_id = f.id "
     "where f.gender_id in (1, 2) group by f.id having sum(r.gender = f.gender_id) < 4"},
    // Every screen's cards are the editorial ones: four of the gender rule, distinct, so no
    // computed suggestion ever shows on the sample's screens.
    {"four_editorial_cards_for_every_screen",
     "select f.id from fragrance f left join recommendation r on r.parent_fragrance_id = f.id "
     "and (f.gender_id not in (1, 2) or r.gender = f.gender_id) group by f.id "
     "having count(distinct r.recommendation_fragrance_id) < 4"},
    // The catalogue tools' computed suggestions are there all the same, eight for each fragrance,
    // stocked, of the gender rule, never the fragrance itself.
    {"eight_computed_suggestions_for_every_fragrance",
     "select f.id from fragrance f left join computed_recommendation c on c.parent_fragrance_id = f.id "
     "group by f.id having count(c.rank) < 8"},
    {"computed_suggestions_are_stocked_fragrances_of_the_gender_rule",
     "select c.parent_fragrance_id || ' -> ' || c.recommendation_fragrance_id from computed_recommendation c "
     "join fragrance p on p.id = c.parent_fragrance_id left join fragrance f on f.id = c.recommendation_fragrance_id "
     "where f.id is null or f.stocked = 0 or f.id = p.id or f.gender_id <> c.gender "
     "or (p.gender_id in (1, 2) and f.gender_id <> p.gender_id)"},
    {"suggestions_are_stocked_fragrances_of_their_gender",
     "select r.parent_fragrance_id || ' -> ' || r.recommendation_fragrance_id from recommendation r "
     "left join fragrance f on f.id = r.recommendation_fragrance_id "
     "where f.id is null or f.stocked = 0 or f.gender_id <> r.gender or r.parent_fragrance_id = f.id"},
    {"every_story_in_three_languages",
     "select f.id from fragrance f left join story s on s.id = f.story_id "
     "where s.id is null or s.story = '' or s.fr_story = '' or s.nl_story = '' or s.fr_story is null "
     "or s.nl_story is null"},
    {"unique_thirteen_digit_product_codes",
     "select id from fragrance where external_product_id is null or length(external_product_id) <> 13 "
     "or external_product_id glob '*[^0-9]*' or external_product_id in "
     "(select external_product_id from fragrance group by external_product_id having count(*) > 1)"},
    {"pyramids_have_three_levels",
     "select f.id from fragrance f where f.show_notes = 1 and "
     "(select count(distinct pyramid_type_id) from pyramid_fragrance_link l where l.fragrance_id = f.id) < 3"},
    {"accords_for_the_rest",
     "select f.id from fragrance f where f.show_notes = 0 and "
     "not exists (select 1 from accord_fragrance_link l where l.fragrance_id = f.id)"},
    {"most_fragrances_show_a_pyramid",
     "select sum(show_notes = 1) || ' of ' || count(*) from fragrance having sum(show_notes = 1) * 2 <= count(*)"},
    {"every_fragrance_is_found_by_scent",
     "select id from fragrance where id not in (select fragrance_id from note_consolidated_fragrance_link)"},
    // Whichever note the customer picks in the scent search, the list shows a fragrance in stock.
    {"every_note_lists_a_stocked_fragrance_by_scent",
     "select n.name from note_consolidated n where not exists (select 1 from note_consolidated_fragrance_link l "
     "join fragrance f on f.id = l.fragrance_id where l.note_consolidated_id = n.id and f.stocked = 1)"},
    {"pyramid_entries_name_consolidated_notes",
     "select p.id from pyramid p left join note_consolidated n on n.id = p.note_consolidated_id where n.id is null"},
    {"eight_styles_each_with_fragrances",
     "with recursive ids(i) as (select 1 union all select i + 1 from ids where i < 8) "
     "select 'style ' || i from ids where i not in (select s.id from style s join style_recommendation r "
     "on r.style_id = s.id join fragrance f on f.id = r.fragrance_id and f.stocked = 1 "
     "where s.fr_name <> '' and s.nl_name <> '')"},
    {"thirty_six_brands_some_grouped_some_celebrity",
     "select count(*) from brand having count(*) < 36 or sum(celebrity) = 0 or not exists "
     "(select 1 from brand group by consolidated_brand_id having count(*) > 1)"},
    // The header line reads family then main note: never the same word twice, in any language.
    {"the_main_note_is_not_the_family_again",
     "select x.name from fragrance x join family f on f.id = x.family_id join note n on n.id = x.note_id "
     "where f.name = n.name or f.fr_name = n.fr_name or f.nl_name = n.nl_name"},
    {"every_fragrance_has_its_brand",
     "select f.id from fragrance f left join brand b on b.id = f.brand_id where b.id is null"},
    {"one_hundred_twenty_consolidated_notes", "select count(*) from note_consolidated having count(*) < 120"},
    // Missing French and Dutch names show the fall-back rules on screen.
    {"some_names_missing_in_french_and_dutch",
     "select 'fragrance' where not exists (select 1 from fragrance where fr_name is null) "
     "or not exists (select 1 from fragrance where nl_name is null) "
     "union all select 'note' where not exists "
     "(select 1 from note_consolidated where fr_name is null or nl_name is null)"},
};

class SamplePromise : public testing::TestWithParam<Promise> {};

TEST_P(SamplePromise, Holds)
{
    const SampleCatalogue catalogue;
    ASSERT_TRUE(catalogue.isOpen()) << qPrintable(kCataloguePath);
    const QStringList violations = catalogue.column(GetParam().violations);
    EXPECT_TRUE(violations.isEmpty()) << "broken by: " << qPrintable(violations.mid(0, 20).join(u", "));
}

INSTANTIATE_TEST_SUITE_P(Sample, SamplePromise, testing::ValuesIn(kPromises),
                         [](const testing::TestParamInfo<Promise>& info) { return info.param.name; });

// The search texts are composed by the catalogue tools: every name of the fragrance in the three
// languages and its brand's name, folded (capitals, no accents), so that a French or Dutch name
// finds its fragrance; a brand's search text is its folded name.
TEST(SampleSearchText, HoldsEveryNameAndTheBrandFolded)
{
    const SampleCatalogue catalogue;
    ASSERT_TRUE(catalogue.isOpen()) << qPrintable(kCataloguePath);
    const QStringList rows = catalogue.column(
        "select f.eng_search || char(9) || f.name || char(9) || ifnull(f.fr_name, '') || char(9) || ifnull(f.nl_name, '') || "
        "char(9) || b.name from fragrance f join brand b on b.id = f.brand_id "
        "union all select eng_search || char(9) || name from brand");
    ASSERT_FALSE(rows.isEmpty());
    QStringList unmatched;
    for (const QString& row : rows) {
        QStringList fields = row.split(u'\t');
        const QString text = fields.takeFirst();
        for (const QString& name : fields) {
            if (!text.contains(olvy::TextFolding::fold(name)) || olvy::TextFolding::fold(text) != text)
                unmatched.append(fields.first());
        }
    }
    EXPECT_TRUE(unmatched.isEmpty()) << "not found by their own names: " << qPrintable(unmatched.join(u", "));
}

TEST(SamplePictures, EveryNamedPictureIsInTheBundleOrOnTheServer)
{
    const SampleCatalogue catalogue;
    ASSERT_TRUE(catalogue.isOpen()) << qPrintable(kCataloguePath);
    const QDir bundle(QStringLiteral(OLVY_BUILT_BUNDLE_DIR "/fragrance images"));
    const QDir server(QStringLiteral(OLVY_CONTENT_SERVER_IMAGES_DIR));
    const QStringList names = catalogue.column(
        "select large_image from fragrance where large_image is not null "
        "union all select medium_image from fragrance where medium_image is not null");
    ASSERT_FALSE(names.isEmpty());
    int inBundle = 0;
    QStringList missing, twice;
    for (const QString& name : names) {
        const bool here = QFileInfo(bundle.filePath(name)).size() > 0;
        const bool there = QFileInfo(server.filePath(name)).size() > 0;
        inBundle += here;
        if (!here && !there)
            missing.append(name);
        if (here && there)
            twice.append(name);
    }
    EXPECT_TRUE(missing.isEmpty()) << "missing: " << qPrintable(missing.mid(0, 20).join(u", "));
    // A fresh installation downloads the rest, so the server alone holds about a third.
    EXPECT_TRUE(twice.isEmpty()) << "in both places: " << qPrintable(twice.mid(0, 20).join(u", "));
    const double share = double(inBundle) / double(names.size());
    EXPECT_GT(share, 0.55);
    EXPECT_LT(share, 0.75);
}

TEST(SamplePictures, UnstockedFragrancesShipTheirPicturesInTheBundle)
{
    // The image store fetches pictures of stocked fragrances only, so an unstocked one that a
    // search or the not-stocked screen shows must bring its own.
    const SampleCatalogue catalogue;
    ASSERT_TRUE(catalogue.isOpen()) << qPrintable(kCataloguePath);
    const QDir bundle(QStringLiteral(OLVY_BUILT_BUNDLE_DIR "/fragrance images"));
    const QStringList names = catalogue.column(
        "select large_image from fragrance where stocked = 0 and large_image is not null "
        "union all select medium_image from fragrance where stocked = 0 and medium_image is not null");
    ASSERT_FALSE(names.isEmpty());
    QStringList missing;
    for (const QString& name : names) {
        if (QFileInfo(bundle.filePath(name)).size() == 0)
            missing.append(name);
    }
    EXPECT_TRUE(missing.isEmpty()) << "not in the bundle: " << qPrintable(missing.mid(0, 20).join(u", "));
}

} // namespace
