#include "CatalogueSynthesizer.h"

#include "data/CatalogueSchema.h"
#include "CatalogueWriter.h"
#include "ConsistencyCheck.h"
#include "RowValidator.h"
#include "SynthVocabulary.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace olvy::catalog {

namespace v = vocabulary;

namespace {

// splitmix64: small, fast and the same on every platform, unlike the standard distributions.
class Random {
public:
    explicit Random(quint64 seed) : m_state(seed) {}

    // Every draw advances the single state, so inserting, removing or reordering a draw changes
    // what is generated after it, even in unrelated tables.
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // `n` must be positive: 0 would divide by zero. The remainder favours low results slightly, by
    // a margin that is negligible for an int-sized `n` against 64 random bits.
    int below(int n) { return int(next() % quint64(n)); }
    // Both ends are included: between(1, 3) is 1 + below(3), so 1, 2 or 3.
    int between(int low, int high) { return low + below(high - low + 1); }
    // The top 53 bits, as many as a double holds exactly, are divided by 2^53 to give a value from
    // 0 up to but not including 1. Hence chance(0) never holds and chance(1) always does.
    bool chance(double p) { return double(next() >> 11) * (1.0 / 9007199254740992.0) < p; }
    template <typename List>
    const auto& pick(const List& list) { return list[size_t(below(int(std::size(list))))]; }

private:
    quint64 m_state;
};

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString capitalised(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

// The text without accents, for search keys that must also match a plain keyboard.
QString folded(const QString& s)
{
    // Decomposition splits é into e and a combining accent, and the accent is dropped. The
    // ligature œ has no such decomposition and is spelt out separately.
    QString result;
    for (const QChar c : s.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            result += c;
    }
    return result.replace(QChar(0x0153), QLatin1String("oe")).replace(QChar(0x0152), QLatin1String("OE"));
}

QString slug(const QString& s)
{
    // A run of other characters becomes one hyphen: `Rose & Co.` gives `rose-co-`, and the loop
    // below cuts the trailing hyphen.
    QString result;
    for (const QChar c : folded(s).toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            result += c;
        else if (!result.endsWith(QLatin1Char('-')))
            result += QLatin1Char('-');
    }
    while (result.endsWith(QLatin1Char('-')))
        result.chop(1);
    return result;
}

// French "de" before a noun: "d'" before a vowel.
QString frenchOf(const QString& noun)
{
    static const QString vowels = QStringLiteral("AEIOUYÉÈÊÎÔaeiouyéèêîô");
    // The vowel is tested on the original spelling, hence both cases in the list, and the noun is
    // then lowercased: `Ambre` gives `d'ambre`, `Rose` gives `de rose`.
    return (!noun.isEmpty() && vowels.contains(noun[0]) ? QStringLiteral("d'") : QStringLiteral("de ")) + noun.toLower();
}

// EAN-13 in the restricted-circulation range 20, so no code can be a real product's.
QString productCode(qint64 fragranceId)
{
    // The id is padded to ten digits, so it must have no more than that. For 1000 the digits are
    // 200000001000, the weighted sum is 2 + 1 = 3 and the check digit is 10 - 3 = 7. The outer
    // remainder turns a 10 into 0 when the sum is already a multiple of ten.
    const QString digits = QStringLiteral("20") + QStringLiteral("%1").arg(fragranceId, 10, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits[i].unicode() - '0') * (i % 2 ? 3 : 1);
    return digits + QChar(u'0' + (10 - sum % 10) % 10);
}

struct Names {
    QString en;
    std::optional<QString> fr;
    std::optional<QString> nl;
};

// What the recommendations need to know of a fragrance, kept in memory so that nothing has to be
// read back from the database.
struct FragranceFacts {
    qint64 id;
    int family;
    int gender;
    qint64 note;
};

class Synthesis {
public:
    Synthesis(const CatalogueSynthesizer::Options& options, CatalogueWriter& writer, Problems& problems)
        : m_options(options)
        , m_random(options.seed)
        , m_writer(writer)
        , m_problems(problems)
        , m_modified(options.lastUpdate)
    {
    }

    void run();

private:
    // Inserts through a validator, so that synthetic rows obey the same rules as built ones.
    class Table {
    public:
        // `name` must be a table of the shipped schema, because the lookup is dereferenced without
        // a test. Members initialise in the order of their declaration, and the inserter and
        // validator both use m_name, so it has to stay declared before them.
        Table(Synthesis& owner, const char* name, const QStringList& columns)
            : m_owner(owner)
            , m_name(QString::fromLatin1(name))
            , m_inserter(owner.m_writer.inserter(m_name, columns))
            , m_validator(*CatalogueSchema::shipped().table(m_name), positions(m_name, columns))
        {
        }
        // `values` must follow the order of the `columns` given to the constructor. A row that
        // draws a message from the validator is not inserted, even if it counts as storable, and
        // an insert that returns 0 is a failure too; either way the texts are joined into one
        // problem for the table.
        void add(const std::vector<SqliteValue>& values)
        {
            m_messages.clear();
            const bool storable = m_validator.validate(values, {}, &m_messages);
            QString error;
            if (storable && m_messages.isEmpty() && m_inserter.insert(values, &error) != 0)
                return;
            m_messages << error;
            m_owner.m_problems.push_back({m_name, 0, m_messages.join(QLatin1String("; "))});
        }

    private:
        static std::vector<int> positions(const QString& table, const QStringList& columns)
        {
            std::vector<int> result;
            for (const QString& column : columns)
                result.push_back(CatalogueSchema::shipped().table(table)->indexOf(column));
            return result;
        }
        Synthesis& m_owner;
        QString m_name;
        TableInserter& m_inserter;
        RowValidator m_validator;
        QStringList m_messages;
    };

    static SqliteValue optional(const std::optional<QString>& s) { return s ? SqliteValue(*s) : SqliteValue(); }
    // A time within the three years (94,608,000 seconds) up to lastUpdate, never later than it.
    double modified() { return m_modified - double(m_random.below(3 * 365 * 86400)); }
    QString uniqueName(QSet<QString>& used, const std::function<QString()>& make);

    void writeReferenceTables();
    void writeBrands();
    void writeNotes();
    void writePeople();
    void writeFragrances();
    Names fragranceName();
    void writeFragranceLinks(const FragranceFacts& fragrance, bool showNotes, std::optional<qint64> storyId, const Names& names);
    void writeRecommendations();

    CatalogueSynthesizer::Options m_options;
    Random m_random;
    CatalogueWriter& m_writer;
    Problems& m_problems;
    double m_modified;

    std::vector<QString> m_brandNames;  // by brand id - 1
    int m_perfumers = 0;
    int m_designers = 0;
    int m_suppliers = 0;
    std::vector<int> m_noteIngredient;              // consolidated note id - 1 → ingredient
    std::vector<std::vector<qint64>> m_pyramidsByLevel;  // level - 1 → pyramid ids
    std::vector<qint64> m_pyramidNote;              // pyramid id - 1 → consolidated note id
    std::vector<qint64> m_accordNote;               // accord id - 1 → consolidated note id
    std::vector<FragranceFacts> m_fragrances;
    std::vector<std::vector<std::vector<size_t>>> m_byFamilyAndGender;  // family → gender → fragrance index

    // The German texts, in the side table of further languages.
    std::optional<Table> m_german;
    void addGerman(const char* table, const char* column, qint64 rowId, const char* german)
    {
        m_german->add({QString::fromLatin1(table), QString::number(rowId), QString::fromLatin1(column), QStringLiteral("de"),
            QString::fromUtf8(german)});
    }
    std::optional<Table> m_story, m_pyramidLinks, m_accordLinks, m_noteLinks, m_perfumerLinks, m_designerLinks,
        m_supplierLinks, m_styleLinks;
};

// Draws again up to 20 times while the name is taken, then numbers the last draw: II to X, and
// from i = 9 plain numbers starting at 11. The numbers keep growing, so a free name is found even
// when the vocabulary is far smaller than the number of names asked for. The result is entered in
// `used`, so calls that share a set never return the same name twice.
QString Synthesis::uniqueName(QSet<QString>& used, const std::function<QString()>& make)
{
    QString name = make();
    for (int attempt = 0; used.contains(name) && attempt < 20; ++attempt)
        name = make();
    static const char* const suffixes[] = {" II", " III", " IV", " V", " VI", " VII", " VIII", " IX", " X"};
    const QString base = name;
    for (int i = 0; used.contains(name); ++i)
        name = base + (i < 9 ? QLatin1String(suffixes[i]) : QStringLiteral(" %1").arg(i + 2));
    used.insert(name);
    return name;
}

void Synthesis::writeReferenceTables()
{
    Table family(*this, "family", {"id", "name", "family_group", "sort_order", "fr_name", "nl_name", "last_modified"});
    for (size_t id = 0; id < v::families.size(); ++id) {
        const v::Triple& f = v::families[id];
        family.add({qint64(id), text(f.en), text(v::familyGroups[id]), qint64(id + 1), text(f.fr), text(f.nl), modified()});
        addGerman("family", "name", qint64(id), v::germanFamilies[id]);
    }
    Table gender(*this, "gender", {"id", "name", "last_modified"});
    gender.add({qint64(1), QStringLiteral("Feminine"), modified()});
    gender.add({qint64(2), QStringLiteral("Masculine"), modified()});
    gender.add({qint64(3), QStringLiteral("Unisex"), modified()});
    Table style(*this, "style", {"id", "name", "fr_name", "nl_name"});
    for (size_t i = 0; i < v::styles.size(); ++i) {
        style.add({qint64(i + 1), text(v::styles[i].en), text(v::styles[i].fr), text(v::styles[i].nl)});
        addGerman("style", "name", qint64(i) + 1, v::germanStyles[i]);
    }
    Table pyramidType(*this, "pyramid_type", {"id", "type", "last_modified"});
    pyramidType.add({qint64(1), QStringLiteral("Top"), modified()});
    pyramidType.add({qint64(2), QStringLiteral("Middle"), modified()});
    pyramidType.add({qint64(3), QStringLiteral("Base"), modified()});
    Table accordType(*this, "accord_type", {"id", "accord_type"});
    accordType.add({qint64(1), QStringLiteral("Main accord")});
    accordType.add({qint64(2), QStringLiteral("Supporting accord")});
}

void Synthesis::writeBrands()
{
    // About 7000 brands for 120000 fragrances; one in twenty is a group of brands.
    const int brands = std::max(8, int(std::lround(m_options.fragrances * 7000.0 / 120000.0)));
    // The minimums serve tiny catalogues: 100 fragrances give lround(5.83) = 6, raised to 8
    // brands, with 2 groups and 2 owners, so the draws below always have a range to choose from.
    const int groups = std::max(2, brands / 20);
    const int owners = std::max(2, brands / 30);
    auto surname = [this] {
        switch (m_random.below(3)) {
        case 0: return text(m_random.pick(v::frenchSurnames));
        case 1: return text(m_random.pick(v::dutchSurnames));
        default: return text(m_random.pick(v::otherSurnames));
        }
    };
    // Shared by groups, owners and brands, so that no name occurs in two of the three tables.
    QSet<QString> used;
    Table group(*this, "consolidated_brand", {"id", "name"});
    for (int id = 1; id <= groups; ++id) {
        static const char* const forms[] = {"%1 Group", "%1 Beauté", "Maison %1 Collective", "%1 & Co", "%1 Parfums"};
        group.add({qint64(id), uniqueName(used, [&] { return QString::fromUtf8(forms[m_random.below(5)]).arg(surname()); })});
    }
    Table owner(*this, "owner", {"id", "name", "url", "last_modified"});
    for (int id = 1; id <= owners; ++id) {
        static const char* const forms[] = {"%1 Holding", "%1 Beauty Group", "%1 B.V.", "%1 SA", "%1 Fragrance House"};
        const QString name = uniqueName(used, [&] { return QString::fromUtf8(forms[m_random.below(5)]).arg(surname()); });
        owner.add({qint64(id), name, QStringLiteral("https://%1.example").arg(slug(name)), modified()});
    }
    Table brand(*this, "brand", {"id", "name", "niche", "selective", "mass", "masstige", "direct_retail", "artist", "automobile",
                                 "celebrity", "fashion_designer", "fashion_retailer", "luxury", "sporty", "owner_id",
                                 "last_modified", "eng_search", "consolidated_brand_id"});
    for (int id = 1; id <= brands; ++id) {
        // Drawn before the name because it decides both the name's form, a given name and a
        // surname, and the celebrity flag in the row.
        const bool celebrity = m_random.chance(0.06);
        const QString name = uniqueName(used, [&] {
            if (celebrity)
                return text(m_random.pick(v::givenNames)) + QLatin1Char(' ') + surname();
            switch (m_random.below(6)) {
            case 0: return text(m_random.pick(v::brandWords)) + QLatin1Char(' ') + surname();
            case 1: return surname() + QStringLiteral(" & ") + surname();
            case 2: return text(m_random.pick(v::givenNames)) + QLatin1Char(' ') + surname();
            case 3: return text(m_random.pick(v::brandWords)) + QLatin1Char(' ') + text(m_random.pick(v::invented));
            case 4: return surname() + QStringLiteral(" Parfums");
            default: return text(m_random.pick(v::invented)) + QLatin1Char(' ') + surname();
            }
        });
        m_brandNames.push_back(name);
        auto flag = [this](double p) { return qint64(m_random.chance(p) ? 1 : 0); };
        const SqliteValue ownerId = m_random.chance(0.7) ? SqliteValue(qint64(m_random.between(1, owners))) : SqliteValue();
        const SqliteValue groupId = m_random.chance(0.35) ? SqliteValue(qint64(m_random.between(1, groups))) : SqliteValue();
        // The search key is left to the writer, which composes it as a build does.
        brand.add({qint64(id), name, flag(0.15), flag(0.5), flag(0.2), flag(0.15), flag(0.05), flag(0.03), flag(0.01),
                   qint64(celebrity ? 1 : 0), flag(0.2), flag(0.05), flag(0.1), flag(0.05), ownerId, modified(), SqliteValue(), groupId});
    }
}

void Synthesis::writeNotes()
{
    // Consolidated notes: each ingredient on its own, then qualified ("Sicilian Bergamot"),
    // up to 2500 for the largest catalogues.
    const auto& ingredients = v::ingredients;
    const int wanted = std::clamp(m_options.fragrances / 48, int(ingredients.size()), 2500);
    Table consolidated(*this, "note_consolidated", {"id", "name", "fr_name", "nl_name", "last_modified"});
    Table pyramid(*this, "pyramid", {"id", "name", "last_modified", "note_consolidated_id"});
    m_pyramidsByLevel.assign(3, {});
    const int combinations = int(ingredients.size() * (v::qualifiers.size() + 1));
    for (int k = 0; k < std::min(wanted, combinations); ++k) {
        const int i = k % int(ingredients.size());
        const int q = k / int(ingredients.size()) - 1;
        const v::Ingredient& ingredient = ingredients[size_t(i)];
        Names names{text(ingredient.en), capitalised(text(ingredient.fr)), capitalised(text(ingredient.nl))};
        if (q >= 0) {
            const v::Qualifier& qualifier = v::qualifiers[size_t(q)];
            names.en = text(qualifier.en) + QLatin1Char(' ') + names.en;
            names.fr = capitalised(text(ingredient.fr) + QLatin1Char(' ') + text(qualifier.fr));
            names.nl = capitalised(text(qualifier.nl) + QLatin1Char(' ') + text(ingredient.nl));
        }
        // A few notes lack a translation, as in real content.
        if (m_random.chance(0.03))
            names.fr.reset();
        if (m_random.chance(0.04))
            names.nl.reset();
        const qint64 id = k + 1;
        consolidated.add({id, names.en, optional(names.fr), optional(names.nl), modified()});
        // Qualified notes have no German name: the German scent search shows them in English.
        if (q < 0)
            addGerman("note_consolidated", "name", id, v::germanIngredients[size_t(i)]);
        m_noteIngredient.push_back(i);
        // The raw names under which a note appears in pyramids: its own, and sometimes a variant.
        static const char* const variants[] = {" Oil", " Absolute", " Heart", " CO2", " Accord"};
        const int entries = m_random.chance(0.3) ? 2 : 1;
        for (int e = 0; e < entries; ++e) {
            const qint64 pyramidId = qint64(m_pyramidNote.size()) + 1;
            pyramid.add({pyramidId, e == 0 ? names.en : names.en + QLatin1String(variants[m_random.below(5)]), modified(), id});
            if (q < 0 && e == 0)
                addGerman("pyramid", "name", pyramidId, v::germanIngredients[size_t(i)]);
            m_pyramidNote.push_back(id);
            m_pyramidsByLevel[size_t(ingredient.level - 1)].push_back(pyramidId);
        }
    }
    Table accord(*this, "accord", {"id", "name", "last_modified", "note_consolidated_id"});
    for (size_t a = 0; a < v::accords.size(); ++a) {
        const qint64 noteId = qint64(m_random.between(1, int(m_noteIngredient.size())));
        accord.add({qint64(a + 1), text(v::accords[a]), modified(), noteId});
        addGerman("accord", "name", qint64(a) + 1, v::germanAccords[a]);
        m_accordNote.push_back(noteId);
    }
    // Main notes: the plain ingredients.
    Table note(*this, "note", {"id", "name", "fr_name", "nl_name", "sort_order", "last_modified"});
    for (size_t i = 0; i < ingredients.size(); ++i) {
        // Named, not temporaries in the row: GCC 12 at -O3 takes those for uninitialised.
        const QString fr = capitalised(text(ingredients[i].fr));
        const QString nl = capitalised(text(ingredients[i].nl));
        note.add({qint64(i + 1), text(ingredients[i].en), fr, nl, qint64(i + 1), modified()});
        addGerman("note", "name", qint64(i) + 1, v::germanIngredients[i]);
    }
}

void Synthesis::writePeople()
{
    // For 120000 fragrances this gives 800 perfumers, 120 designers and 24 suppliers; the minimums
    // apply to small catalogues. The counts stay in members because the link rows draw ids from 1
    // up to them.
    m_perfumers = std::max(5, m_options.fragrances / 150);
    m_designers = std::max(3, m_options.fragrances / 1000);
    m_suppliers = std::max(3, m_options.fragrances / 5000);
    QSet<QString> used;
    auto person = [this] {
        using Names = std::span<const char* const>;
        // The span gives the surname lists one type, which the conditional expression needs.
        // French surnames come up half the time, the other two lists a quarter each. `Names` is
        // this alias here, not the struct.
        const Names surnames = m_random.chance(0.5) ? Names(v::frenchSurnames)
                                                    : (m_random.chance(0.5) ? Names(v::dutchSurnames) : Names(v::otherSurnames));
        return text(m_random.pick(v::givenNames)) + QLatin1Char(' ') + text(m_random.pick(surnames));
    };
    Table perfumer(*this, "perfumer", {"id", "name", "last_modified"});
    for (int id = 1; id <= m_perfumers; ++id)
        perfumer.add({qint64(id), uniqueName(used, person), modified()});
    Table designer(*this, "bottle_designer", {"id", "name", "url", "last_modified"});
    for (int id = 1; id <= m_designers; ++id) {
        const QString name = uniqueName(used, [&] { return QStringLiteral("Studio ") + text(m_random.pick(v::otherSurnames)); });
        designer.add({qint64(id), name, QStringLiteral("https://%1.example").arg(slug(name)), modified()});
    }
    Table supplier(*this, "supplier", {"id", "name", "url", "last_modified"});
    for (int id = 1; id <= m_suppliers; ++id) {
        const QString name = uniqueName(used, [&] { return text(m_random.pick(v::dutchSurnames)) + QStringLiteral(" Aromatics"); });
        supplier.add({qint64(id), name, QStringLiteral("https://%1.example").arg(slug(name)), modified()});
    }
}

// Two of the six cases give adjective and noun; noun of noun, a numbered noun, a French name and
// an invented word have one each. Names are not made unique, so two fragrances can share one and
// only their ids tell them apart.
Names Synthesis::fragranceName()
{
    const v::Noun& noun = m_random.pick(v::nouns);
    const v::Adjective& adjective = m_random.pick(v::adjectives);
    Names names;
    switch (m_random.below(6)) {
    case 0:
    case 1:
        names = {text(adjective.en) + QLatin1Char(' ') + text(noun.en),
                 text(noun.fr) + QLatin1Char(' ') + text(noun.feminine ? adjective.frFeminine : adjective.frMasculine),
                 text(adjective.nl) + QLatin1Char(' ') + text(noun.nl)};
        break;
    case 2: {
        const v::Noun& second = m_random.pick(v::nouns);
        names = {text(noun.en) + QStringLiteral(" of ") + text(second.en), text(noun.fr) + QLatin1Char(' ') + frenchOf(text(second.fr)),
                 text(noun.nl) + QStringLiteral(" van ") + text(second.nl).toLower()};
        break;
    }
    case 3: {
        const int number = m_random.between(1, 99);
        names = {text(noun.en) + QStringLiteral(" No. %1").arg(number), text(noun.fr) + QStringLiteral(" N° %1").arg(number),
                 text(noun.nl) + QStringLiteral(" Nr. %1").arg(number)};
        break;
    }
    case 4: {
        // A French name the house keeps in every language.
        const QString name = text(m_random.chance(0.5) ? "Eau " : "L'Heure ") + frenchOf(text(noun.fr)).replace(0, 1, QStringLiteral("d"));
        names = {name, std::nullopt, std::nullopt};
        // An untranslated name thus occurs in two forms: repeated as the French name, or with no
        // French name at all.
        if (m_random.chance(0.5))
            names.fr = name;
        break;
    }
    default:
        names = {text(m_random.pick(v::invented)), std::nullopt, std::nullopt};
        break;
    }
    if (m_random.chance(0.3)) {
        const QString edition = text(m_random.pick(v::editions));
        names.en += edition;
        if (names.fr)
            *names.fr += edition;
        if (names.nl)
            *names.nl += edition;
    }
    // Some translations are missing, so that the app's fall-back to English shows.
    if (names.fr && m_random.chance(0.08))
        names.fr.reset();
    if (names.nl && m_random.chance(0.1))
        names.nl.reset();
    return names;
}

void Synthesis::writeFragrances()
{
    Table fragrance(*this, "fragrance", {"id", "name", "pronunciation", "brand_id", "gender_id", "family_id", "note_id",
                                         "sales_text", "country", "month", "year", "large_image", "medium_image", "small_image",
                                         "eng_search", "show_notes", "story_id", "last_modified", "stocked",
                                         "external_product_id", "fr_name", "nl_name"});
    m_story.emplace(*this, "story", QStringList{"id", "story", "fr_story", "nl_story", "last_modified"});
    m_pyramidLinks.emplace(*this, "pyramid_fragrance_link", QStringList{"fragrance_id", "pyramid_id", "pyramid_type_id", "dominant",
                                                                        "impressions", "last_modified", "note_consolidated_id"});
    m_accordLinks.emplace(*this, "accord_fragrance_link", QStringList{"fragrance_id", "accord_id", "accord_type_id", "dominant",
                                                                      "impressions", "last_modified", "note_consolidated_id"});
    m_noteLinks.emplace(*this, "note_consolidated_fragrance_link", QStringList{"note_consolidated_id", "fragrance_id"});
    m_perfumerLinks.emplace(*this, "perfumer_fragrance_link", QStringList{"perfumer_id", "fragrance_id", "last_modified"});
    m_designerLinks.emplace(*this, "bottle_designer_fragrance_link", QStringList{"fragrance_id", "bottle_designer_id", "last_modified"});
    m_supplierLinks.emplace(*this, "supplier_fragrance_link", QStringList{"supplier_id", "fragrance_id", "last_modified"});
    m_styleLinks.emplace(*this, "style_recommendation", QStringList{"gender", "fragrance_id", "style_id", "priority"});

    static const char* const salesLines[] = {
        "A radiant signature for every day.", "Made to be noticed, from the first spray.", "Fresh, clean and effortless.",
        "A warm trail for evenings out.", "The house's most-loved creation.", "Light enough for the office, bold enough for after.",
    };
    // Four gender slots, so that the ids 1 to 3 index them directly; slot 0 stays empty.
    m_byFamilyAndGender.assign(v::families.size(), std::vector<std::vector<size_t>>(4));
    for (int n = 0; n < m_options.fragrances; ++n) {
        const qint64 id = 1000 + n;
        const Names names = fragranceName();
        const int brandIndex = m_random.below(int(m_brandNames.size()));
        const int family = m_random.below(int(v::families.size()));
        // About 45 percent are feminine; 70 percent of the rest, or 38.5 percent overall,
        // masculine; and the remaining 16.5 percent unisex.
        const int gender = m_random.chance(0.45) ? 1 : (m_random.chance(0.7) ? 2 : 3);
        const qint64 note = m_random.between(1, int(v::ingredients.size()));
        const bool showNotes = m_random.chance(0.85);
        // The story reuses the fragrance's id, so each story belongs to one fragrance and needs no
        // counter of its own.
        const std::optional<qint64> storyId = m_random.chance(0.4) ? std::optional<qint64>(id) : std::nullopt;
        // The id keeps file names distinct when two fragrances have the same name.
        const QString file = slug(names.en) + QStringLiteral("-%1").arg(id);
        const SqliteValue pronunciation = !names.fr && !names.nl && m_random.chance(0.3) ? SqliteValue(folded(names.en).toLower()) : SqliteValue();
        // The square root favours recent years: draws below 625, a quarter of them, give 1975 to
        // 1999, and the rest give 2000 to 2024. A braced list is evaluated from left to right, so
        // the draws happen in column order.
        fragrance.add({id, names.en, pronunciation, qint64(brandIndex + 1), qint64(gender), qint64(family), note,
                       m_random.chance(0.5) ? SqliteValue(text(salesLines[m_random.below(6)])) : SqliteValue(), text(m_random.pick(v::countries)),
                       qint64(m_random.between(1, 12)), qint64(1975 + int(std::sqrt(double(m_random.below(2500))))),
                       file + QStringLiteral("-large.jpg"), file + QStringLiteral("-medium.jpg"), file + QStringLiteral("-small.jpg"),
                       SqliteValue() /* search text: composed by the writer */, qint64(showNotes ? 1 : 0),
                       storyId ? SqliteValue(*storyId) : SqliteValue(), modified(), qint64(m_random.chance(0.05) ? 0 : 1), productCode(id),
                       optional(names.fr), optional(names.nl)});
        const FragranceFacts facts{id, family, gender, note};
        // The size is read before the push, so it is the index this fragrance is about to get in
        // m_fragrances.
        m_byFamilyAndGender[size_t(family)][size_t(gender)].push_back(m_fragrances.size());
        m_fragrances.push_back(facts);
        writeFragranceLinks(facts, showNotes, storyId, names);
    }
}

void Synthesis::writeFragranceLinks(const FragranceFacts& fragrance, bool showNotes, std::optional<qint64> storyId, const Names& names)
{
    std::vector<qint64> notes;
    std::vector<QString> noteNames[3];
    if (showNotes) {
        for (int level = 1; level <= 3; ++level) {
            const auto& candidates = m_pyramidsByLevel[size_t(level - 1)];
            const int count = m_random.between(2, level == 3 ? 4 : 5);
            std::vector<qint64> chosen;
            for (int c = 0; c < count; ++c) {
                const qint64 pyramidId = m_random.pick(candidates);
                if (std::find(chosen.begin(), chosen.end(), pyramidId) != chosen.end())
                    continue;
                chosen.push_back(pyramidId);
                const qint64 noteId = m_pyramidNote[size_t(pyramidId - 1)];
                m_pyramidLinks->add({fragrance.id, pyramidId, qint64(level), qint64(c == 0 ? 1 : 0), qint64(0), modified(), noteId});
                notes.push_back(noteId);
                noteNames[level - 1].push_back(text(v::ingredients[size_t(m_noteIngredient[size_t(noteId - 1)])].en).toLower());
            }
        }
    } else {
        std::vector<qint64> chosen;
        const int count = m_random.between(3, 6);
        for (int c = 0; c < count; ++c) {
            const qint64 accordId = m_random.between(1, int(m_accordNote.size()));
            if (std::find(chosen.begin(), chosen.end(), accordId) != chosen.end())
                continue;
            chosen.push_back(accordId);
            const qint64 noteId = m_accordNote[size_t(accordId - 1)];
            m_accordLinks->add({fragrance.id, accordId, qint64(c == 0 ? 1 : 2), qint64(c == 0 ? 1 : 0), qint64(0), modified(), noteId});
            notes.push_back(noteId);
        }
    }
    std::sort(notes.begin(), notes.end());
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    for (const qint64 noteId : notes)
        m_noteLinks->add({noteId, fragrance.id});

    if (storyId) {
        const v::Triple& closing = m_random.pick(v::storyClosings);
        const bool pyramid = !noteNames[0].empty() && !noteNames[2].empty();
        const QString top = pyramid ? noteNames[0].front() : QString();
        const QString base = pyramid ? noteNames[2].front() : QString();
        const QString en = pyramid ? QStringLiteral("%1 opens on %2 and settles into %3. ").arg(names.en, top, base)
                                   : QStringLiteral("%1 is a portrait in a few strokes. ").arg(names.en);
        const QString fr = QStringLiteral("%1 est un portrait en quelques traits. ").arg(names.fr.value_or(names.en));
        const QString nl = QStringLiteral("%1 is een portret in een paar streken. ").arg(names.nl.value_or(names.en));
        m_story->add({*storyId, en + text(closing.en), m_random.chance(0.95) ? SqliteValue(fr + text(closing.fr)) : SqliteValue(),
                      m_random.chance(0.95) ? SqliteValue(nl + text(closing.nl)) : SqliteValue(), modified()});
        const QString de = QStringLiteral("%1 ist ein Porträt in wenigen Strichen. ").arg(names.en);
        const QByteArray german = (de + QString::fromUtf8(v::germanStoryClosings[size_t(&closing - v::storyClosings.data())])).toUtf8();
        addGerman("story", "story", *storyId, german.constData());
    }
    const int perfumers = m_random.between(1, 2);
    const qint64 firstPerfumer = m_random.between(1, m_perfumers);
    for (int p = 0; p < perfumers && p < m_perfumers; ++p)
        m_perfumerLinks->add({(firstPerfumer + p - 1) % m_perfumers + 1, fragrance.id, modified()});
    if (m_random.chance(0.7))
        m_designerLinks->add({fragrance.id, qint64(m_random.between(1, m_designers)), modified()});
    m_supplierLinks->add({qint64(m_random.between(1, m_suppliers)), fragrance.id, modified()});
    m_styleLinks->add({qint64(fragrance.gender), fragrance.id, qint64(m_random.between(1, 8)), qint64(m_random.between(1, 50))});
}

void Synthesis::writeRecommendations()
{
    // 8 to 16 suggestions each: about half of the fragrance's own gender (similar ones), a
    // quarter of the other (the details screen's scent button) and the rest shared, mostly
    // from its own family.
    Table recommendation(*this, "recommendation", {"parent_fragrance_id", "recommendation_fragrance_id", "family_id", "note_id",
                                                   "sub_note_id", "line", "priority", "gender"});
    std::vector<size_t> chosen;
    for (size_t index = 0; index < m_fragrances.size(); ++index) {
        const FragranceFacts& parent = m_fragrances[index];
        const int count = m_random.between(8, 16);
        // A unisex fragrance has no opposite, so it draws feminine or masculine once for all its
        // slots.
        const int opposite = parent.gender == 1 ? 2 : (parent.gender == 2 ? 1 : (m_random.chance(0.5) ? 1 : 2));
        chosen.clear();
        // The number already chosen is the slot, so a failed attempt tries the same slot again
        // with a new draw. The cap of four attempts per suggestion ends the loop when the pools
        // are too small; the fragrance then gets fewer suggestions, possibly none.
        for (int attempt = 0; int(chosen.size()) < count && attempt < count * 4; ++attempt) {
            const int slot = int(chosen.size());
            // For a count of 8, slots 0 to 3 take the fragrance's own gender, 4 and 5 the
            // opposite, and 6 and 7 the shared gender 3. For a unisex parent the first and last
            // groups coincide.
            const int gender = slot < count / 2 ? (parent.gender == 3 ? 3 : parent.gender) : (slot < count * 3 / 4 ? opposite : 3);
            const int family = m_random.chance(0.75) ? parent.family : m_random.below(int(v::families.size()));
            const auto& pool = m_byFamilyAndGender[size_t(family)][size_t(gender)];
            if (pool.empty())
                continue;
            const size_t candidate = m_random.pick(pool);
            if (candidate == index || std::find(chosen.begin(), chosen.end(), candidate) != chosen.end())
                continue;
            chosen.push_back(candidate);
        }
        for (size_t c = 0; c < chosen.size(); ++c) {
            const FragranceFacts& target = m_fragrances[chosen[c]];
            recommendation.add({parent.id, target.id, qint64(target.family), target.note, SqliteValue(), qint64(c < 4 ? 1 : 2),
                                qint64(c + 1), qint64(target.gender)});
        }
    }
}

void Synthesis::run()
{
    m_german.emplace(*this, "localized_text", QStringList{"table_name", "row_id", "column_name", "language", "text"});
    writeReferenceTables();
    writeBrands();
    writeNotes();
    writePeople();
    writeFragrances();
    writeRecommendations();
}

} // namespace

Problems CatalogueSynthesizer::synthesize(const Options& options, const QString& destination)
{
    Problems problems;
    CatalogueWriter writer(destination);
    QString error;
    if (!writer.open(&error)) {
        problems.push_back({destination, 0, error});
        return problems;
    }
    Synthesis(options, writer, problems).run();
    if (problems.empty()) {
        // Runs only when each row was accepted, so its findings cannot be consequences of a
        // refused row. Synthetic rows have no source line, so a fault is located by its rowid,
        // both in the texts and in the problem's number.
        const ConsistencyCheck check(writer.database(), [](const QString&, qint64 rowid) { return QStringLiteral("row %1").arg(rowid); });
        for (const RowFault& fault : check.run({}, &error))
            problems.push_back({fault.table, int(fault.rowid), fault.message});
        if (!error.isEmpty())
            problems.push_back({destination, 0, error});
    }
    // With any problem recorded, finish() is not called and the list is returned as it stands.
    if (problems.empty() && !writer.finish(options.lastUpdate, &error))
        problems.push_back({destination, 0, error});
    return problems;
}

} // namespace olvy::catalog
