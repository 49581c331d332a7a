// olvy-catalog query: runs one data-layer operation on a catalogue file and prints what the
// kiosk would get: each record's description, then the number of records.

#include "CatalogueValues.h"
#include "Command.h"

#include "data/AccordManager.h"
#include "data/BrandManager.h"
#include "data/DatabaseHelper.h"
#include "data/FragranceLinkManager.h"
#include "data/FragranceManager.h"
#include "data/NoteConsolidatedManager.h"
#include "data/PyramidManager.h"
#include "data/ReferenceManagers.h"
#include "data/UserLanguage.h"
#include "discovery/ExploreManager.h"
#include "discovery/RecommendationManager.h"
#include "discovery/StyleManager.h"

#include <QFileInfo>
#include <QTextStream>

#include <functional>

namespace olvy::catalog {

namespace {

// One stream shared by the print overloads, built on first use. It buffers, so runQuery flushes it
// once the operation has run.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// print picks between the describe overloads by record type. It writes nothing between records, so
// the text returned here has to bring its own line end.
QString describe(const OlvyObject& record) { return record.description(); }

// Overload that spells a Recommendation out field by field. Its text ends in a line break because
// print adds none.
QString describe(const Recommendation& r)
{
    // Each arg() fills the lowest marker still left, so the order of the calls has to follow %1 to
    // %9 in the text.
    return QStringLiteral("Recommendation parentFragranceId=%1 recommendationFragranceId=%2 familyId=%3 subFamilyId=%4 noteId=%5 "
                          "subNoteId=%6 line=%7 priority=%8 genderId=%9\n")
        .arg(r.parentFragranceId).arg(r.recommendationFragranceId).arg(r.familyId).arg(r.subFamilyId).arg(r.noteId)
        .arg(r.subNoteId).arg(r.line).arg(r.priority).arg(r.genderId);
}

// Prints a list of any type that has a describe overload. The two overloads below end up here as
// well, so the format of records is decided in this one place.
template <class Record>
void print(const QList<Record>& records)
{
    for (const Record& record : records)
        out() << describe(record);
    // The count is written for an empty list too, as "0 records", so a search without hits still
    // gives output.
    out() << records.size() << " records\n";
}

// For lookups of a single record. One that was found goes through the list overload and ends in "1
// records"; an empty result prints "none" and no count.
template <class Record>
void print(const std::optional<Record>& record)
{
    if (record)
        print(QList<Record>{*record});
    else
        out() << "none\n";
}

// For operations whose result may be one of several types. The generic lambda calls print again
// with the alternative held at run time, so each alternative needs a matching overload or the call
// does not compile.
template <class... Records>
void print(const std::variant<Records...>& records)
{
    std::visit([](const auto& list) { print(list); }, records);
}

// The parsed arguments of one operation.
struct Arguments {
    // The positional arguments after the operation's name, one for each letter of
    // Operation::parameters. runQuery fills this only once their number and form have been
    // checked.
    QStringList values;
    QString language;
    // Stays false for operations that do not list --consolidated, since runQuery rejects the
    // option for them.
    bool consolidated = false;
    // Unset means that no --gender was given, which is different from a given code of 0.
    std::optional<qint64> gender;

    // Does no checking of its own. The index must be below the number of parameter letters, and
    // the letter there must be I: toLongLong would turn a text that is no number into 0, so
    // runQuery tests such arguments beforehand.
    qint64 id(int index) const { return values[index].toLongLong(); }
    const QString& text(int index) const { return values[index]; }
};

// What an operation takes: identifiers (I) or texts (T), in order, and its options.
struct Operation {
    // Matched exactly, including case. Where two managers have a method of the same name, the
    // manager's name is put in front, as in "SupplierFragranceLinkManager.find" and
    // "PerfumerFragranceLinkManager.find"; two equal names would leave the second out of reach.
    const char* name;
    const char* parameters;
    std::function<void(const Arguments&)> run;
    // Serves both as help text and as the list of permitted options: runQuery looks for
    // "--consolidated" or "--gender" inside it, so the spelling here must be that of the command
    // line.
    const char* options = "";
};

// Many lookups take a whole record although the command line gives only an identifier. This makes
// a default record and sets the one field through a member pointer, from which the record type is
// deduced: with(&Brand::brandId, 7) yields a Brand whose brandId is 7.
template <class Record, class Field>
Record with(Field Record::*field, qint64 value)
{
    Record record;
    record.*field = value;
    return record;
}

// Short form for the many entries that start from a fragrance.
Fragrance fragranceWith(qint64 id) { return with(&Fragrance::fragranceId, id); }

// The table behind both the dispatch in runQuery and the list in usage. To add an operation, add
// one entry; its lambda may read only as many values as its parameters have letters. The vector is
// static, so iterators from separate calls belong together and stay valid.
const std::vector<Operation>& operations()
{
    using A = const Arguments&;
    // The managers are created inside the lambdas, so none exists until runQuery has set the
    // database file and the language.
    static const std::vector<Operation> all = {
        // Fragrances
        {"findFragrance", "I", [](A a) { print(FragranceManager().findFragrance(a.id(0), a.language)); }},
        {"findFragrancesForFamily", "I", [](A a) { print(FragranceManager().findFragrancesForFamily(with(&Family::familyId, a.id(0)), a.language)); }},
        {"findFragrancesForBrand", "I", [](A a) { print(FragranceManager().findFragrancesForBrand(with(&Brand::brandId, a.id(0)), a.language)); }},
        {"findFragrancesForNote", "I", [](A a) { print(FragranceManager().findFragrancesForNote(with(&Note::noteId, a.id(0)), a.language)); }},
        {"findFragrancesForFragranceStyle", "I",
         [](A a) { print(FragranceManager().findFragrancesForFragranceStyle(with(&FragranceStyle::styleId, a.id(0)), a.language)); }},
        {"findFragrancesForSearchTerm", "T", [](A a) { print(FragranceManager().findFragrancesForSearchTerm(a.text(0), a.language)); }},
        {"allFragrancesForLanguage", "", [](A a) { print(FragranceManager().allFragrancesForLanguage(a.language)); }},
        {"findFragrancesForEpos", "T", [](A a) { print(FragranceManager().findFragrancesForEpos(a.text(0), a.language)); }},
        // Reference tables
        {"findFamily", "I", [](A a) { print(FamilyManager().findFamily(a.id(0), a.language)); }},
        {"findGender", "I", [](A a) { print(GenderManager().findGender(a.id(0))); }},
        {"findNote", "I", [](A a) { print(NoteManager().findNote(a.id(0), a.language)); }},
        {"findSubNote", "T", [](A a) { print(SubNoteManager().findSubNote(a.text(0))); }},
        {"findStory", "I", [](A a) { print(StoryManager().findStory(a.id(0), a.language)); }},
        {"findOwner", "I", [](A a) { print(OwnerManager().findOwner(a.id(0))); }},
        {"findSupplier", "I", [](A a) { print(SupplierManager().findSupplier(a.id(0))); }},
        {"findPerfumer", "I", [](A a) { print(PerfumerManager().findPerfumer(a.id(0))); }},
        {"findPerfumersForSearchTerm", "T", [](A a) { print(PerfumerManager().findPerfumersForSearchTerm(a.text(0))); }},
        {"findBottleDesigner", "I", [](A a) { print(BottleDesignerManager().findBottleDesigner(a.id(0))); }},
        {"findCreativeDirection", "I", [](A a) { print(CreativeDirectionManager().findCreativeDirection(a.id(0))); }},
        {"findAccordType", "I", [](A a) { print(AccordTypeManager().findAccordType(a.id(0))); }},
        {"findPyramidType", "I", [](A a) { print(PyramidTypeManager().findPyramidType(a.id(0))); }},
        // Brands
        {"findBrand", "I", [](A a) { print(BrandManager().findBrand(a.id(0), a.language)); }},
        {"findBrandsForSearchTerm", "T", [](A a) { print(BrandManager().findBrandsForSearchTerm(a.text(0), a.language, a.consolidated)); },
         "[--consolidated]"},
        {"findBrandsForConsolidatedBrand", "I",
         [](A a) { print(BrandManager().findBrandsForConsolidatedBrand(with(&BrandConsolidated::consolidatedBrandId, a.id(0)))); }},
        {"findCelebrityBrands", "", [](A) { print(BrandManager().findCelebrityBrands()); }},
        {"findBrandConsolidated", "I", [](A a) { print(BrandManager().findBrandConsolidated(a.id(0), a.language)); }},
        // Accords and pyramids
        {"findAccord", "I", [](A a) { print(AccordManager().findAccord(a.id(0))); }},
        {"findAccordsForSearchTerm", "T", [](A a) { print(AccordManager().findAccordsForSearchTerm(a.text(0))); }},
        {"findFragrancesForAccord", "I", [](A a) { print(AccordManager().findFragrancesForAccord(with(&Accord::accordId, a.id(0)))); }},
        {"findAccordByName", "T", [](A a) { print(AccordManager().findAccordByName(a.text(0))); }},
        {"AccordFragranceLinkManager.find", "III", [](A a) { print(AccordFragranceLinkManager().find(a.id(0), a.id(1), a.id(2))); }},
        {"AccordFragranceLinkManager.findForFragrance", "I", [](A a) { print(AccordFragranceLinkManager().findForFragrance(fragranceWith(a.id(0)))); }},
        {"findForAccord", "I", [](A a) { print(AccordFragranceLinkManager().findForAccord(with(&Accord::accordId, a.id(0)))); }},
        {"AccordFragranceLinkManager.findAccordType", "I",
         [](A a) { print(AccordFragranceLinkManager().findAccordType(with(&AccordType::accordTypeId, a.id(0)))); }},
        {"findPyramid", "I", [](A a) { print(PyramidManager().findPyramid(a.id(0))); }},
        {"findFragrancesForPyramid", "I", [](A a) { print(PyramidManager().findFragrancesForPyramid(with(&Pyramid::pyramidId, a.id(0)))); }},
        {"findPyramidsForSearchTerm", "T", [](A a) { print(PyramidManager().findPyramidsForSearchTerm(a.text(0))); }},
        {"findPyramidByName", "T", [](A a) { print(PyramidManager().findPyramidByName(a.text(0))); }},
        {"PyramidFragranceLinkManager.findForFragrance", "I", [](A a) { print(PyramidFragranceLinkManager().findForFragrance(fragranceWith(a.id(0)))); }},
        {"findForPyramid", "I", [](A a) { print(PyramidFragranceLinkManager().findForPyramid(with(&Pyramid::pyramidId, a.id(0)))); }},
        {"findForPyramidType", "I",
         [](A a) { print(PyramidFragranceLinkManager().findForPyramidType(with(&PyramidType::pyramidTypeId, a.id(0)))); }},
        // People and firms behind a fragrance
        {"BottleDesignerFragranceLinkManager.find", "II", [](A a) { print(BottleDesignerFragranceLinkManager().find(a.id(0), a.id(1))); }},
        {"BottleDesignerFragranceLinkManager.findByFragrance", "I",
         [](A a) { print(BottleDesignerFragranceLinkManager().findByFragrance(fragranceWith(a.id(0)))); }},
        {"findByBottleDesigner", "I",
         [](A a) { print(BottleDesignerFragranceLinkManager().findByBottleDesigner(with(&BottleDesigner::bottleDesignerId, a.id(0)))); }},
        {"SupplierFragranceLinkManager.find", "II", [](A a) { print(SupplierFragranceLinkManager().find(a.id(0), a.id(1))); }},
        {"SupplierFragranceLinkManager.findByFragrance", "I",
         [](A a) { print(SupplierFragranceLinkManager().findByFragrance(fragranceWith(a.id(0)))); }},
        {"findBySupplier", "I", [](A a) { print(SupplierFragranceLinkManager().findBySupplier(with(&Supplier::supplierId, a.id(0)))); }},
        {"PerfumerFragranceLinkManager.find", "II", [](A a) { print(PerfumerFragranceLinkManager().find(a.id(0), a.id(1))); }},
        {"PerfumerFragranceLinkManager.findForFragrance", "I",
         [](A a) { print(PerfumerFragranceLinkManager().findForFragrance(fragranceWith(a.id(0)))); }},
        {"findForPerfumer", "I", [](A a) { print(PerfumerFragranceLinkManager().findForPerfumer(with(&Perfumer::perfumerId, a.id(0)))); }},
        // Consolidated notes
        {"findNoteConsolidated", "I", [](A a) { print(NoteConsolidatedManager().findNoteConsolidated(a.id(0), a.language)); }},
        {"findNotesConsolidatedForSearchTerm", "T",
         [](A a) { print(NoteConsolidatedManager().findNotesConsolidatedForSearchTerm(a.text(0), a.language)); }},
        {"findFragrancesForNoteConsolidated", "I",
         [](A a) {
             print(NoteConsolidatedManager().findFragrancesForNoteConsolidated(with(&NoteConsolidated::noteConsolidatedId, a.id(0)),
                                                                              a.language));
         }},
        {"findNotesConsolidatedForFragrance", "I",
         [](A a) { print(NoteConsolidatedManager().findNotesConsolidatedForFragrance(fragranceWith(a.id(0)), a.language)); }},
        // Recommendations, styles, explore collections
        {"findRecommendationsforFragrance", "I",
         [](A a) {
             // Both branches share this manager. The test asks whether a gender was given, not
             // what it is, so --gender 0 still selects the overload with a gender.
             RecommendationManager manager;
             print(a.gender ? manager.findRecommendationsforFragrance(fragranceWith(a.id(0)), *a.gender)
                            : manager.findRecommendationsforFragrance(fragranceWith(a.id(0))));
         },
         "[--gender CODE]"},
        {"findFamilyRecommendationsforFragrance", "I",
         [](A a) { print(RecommendationManager().findFamilyRecommendationsforFragrance(fragranceWith(a.id(0)))); }},
        {"findSubFamilyRecommendationsforFragrance", "I",
         [](A a) { print(RecommendationManager().findSubFamilyRecommendationsforFragrance(fragranceWith(a.id(0)))); }},
        {"findStyleRecommendationsforFragrance", "I",
         [](A a) { print(RecommendationManager().findStyleRecommendationsforFragrance(fragranceWith(a.id(0)))); }},
        {"findAllStyles", "", [](A) { print(StyleManager().findAllStyles()); }},
        {"styleForFragrance", "I", [](A a) { print(StyleManager().styleForFragrance(fragranceWith(a.id(0)))); }},
        {"findStyle", "I", [](A a) { print(StyleManager().findStyle(a.id(0))); }},
        {"findFragrancesUsingQuery", "T", [](A a) { print(ExploreManager().findFragrancesUsingQuery(a.text(0), a.language)); }},
    };
    return all;
}

// Returns the exit code so that a caller can report and leave in one statement. It writes to the
// error stream, which keeps standard output for records.
int usage(const QString& problem)
{
    QTextStream err(stderr);
    err << "olvy-catalog query: " << problem << "\n"
        << "usage: olvy-catalog query --db FILE --lang CODE OPERATION ARGS...\n"
        << "operations (I identifier, T text):\n";
    // Read from the table itself, so a new entry shows up in the help without further work.
    for (const Operation& operation : operations())
        err << "  " << operation.name << ' ' << operation.parameters << ' ' << operation.options << '\n';
    return kExitUsage;
}

// Accepts a text only if all of it is a number and that number fits in 32 bits: "12a" and "" fail
// the conversion, while 4294967296 converts but is too large.
bool isIdentifier(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && fitsIn32Bits(value);
}

// Works in stages: sort the arguments, check the file, find the operation, check what it is given,
// then run it. All usage errors return before the database is set, so they leave standard output
// empty. An operation that finds nothing still ends with kExitOk.
int runQuery(const QStringList& arguments)
{
    QString database;
    Arguments parsed;
    // The language used when --lang is absent.
    parsed.language = QStringLiteral("en");
    QStringList positional;
    // Options may stand before, between or after the positional arguments, and a repeated one
    // takes its last value. The loop counts by index because an option with a value consumes the
    // next argument through ++i. Only a double dash marks an option, so -5 is positional.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Guards the look at the next argument. An option that lacks its value matches none of the
        // branches for it and falls through to the "--" branch, which reports it; a --gender whose
        // value is no 32-bit number ends there too.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--db") && hasValue)
            database = arguments[++i];
        else if (argument == QLatin1String("--lang") && hasValue)
            parsed.language = arguments[++i];
        else if (argument == QLatin1String("--consolidated"))
            parsed.consolidated = true;
        else if (argument == QLatin1String("--gender") && hasValue && isIdentifier(arguments[i + 1]))
            parsed.gender = arguments[++i].toLongLong();
        else if (argument.startsWith(QLatin1String("--")))
            return usage(QStringLiteral("unknown or incomplete option \"%1\"").arg(argument));
        else
            positional.append(argument);
    }
    if (database.isEmpty())
        return usage(QStringLiteral("no --db FILE given"));
    // A directory or a missing path is reported here as a usage error, before the data layer is
    // given the path.
    if (!QFileInfo(database).isFile())
        return usage(QStringLiteral("no catalogue file at \"%1\"").arg(database));
    if (positional.isEmpty())
        return usage(QStringLiteral("no operation given"));

    // Taking the name out leaves only the operation's arguments, so that positional[i] lines up
    // with parameters[i] below.
    const QString name = positional.takeFirst();
    const auto found = std::find_if(operations().begin(), operations().end(),
                                    [&](const Operation& operation) { return name == QLatin1String(operation.name); });
    if (found == operations().end())
        return usage(QStringLiteral("unknown operation \"%1\"").arg(name));
    const QByteArray parameters(found->parameters);
    // Has to come before the loop, which reads positional at each index of parameters. For
    // example, "AccordFragranceLinkManager.find" with two arguments compares 2 with 3 and stops
    // here.
    if (positional.size() != parameters.size())
        return usage(QStringLiteral("%1 takes %2 argument(s)").arg(name).arg(parameters.size()));
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        if (parameters[i] == 'I' && !isIdentifier(positional[i]))
            return usage(QStringLiteral("\"%1\" is not a 32-bit identifier").arg(positional[i]));
    }
    // The options were read before the operation was known, so whether they suit it can only be
    // decided now. With findBrand, whose options are empty, --gender is refused instead of being
    // silently ignored. --lang is accepted for every operation.
    const QByteArray options(found->options);
    if ((parsed.consolidated && !options.contains("--consolidated")) || (parsed.gender && !options.contains("--gender")))
        return usage(QStringLiteral("%1 takes no such option").arg(name));
    parsed.values = positional;

    // The table's entries pass no database to the managers, so the file must be set on the shared
    // helper before run() is called.
    DatabaseHelper::sharedInstance().useFileReadOnly(database);
    // The lambda keeps its own copy of the language, so it does not depend on `parsed` staying
    // alive after this function returns.
    setUserLanguageSource([language = parsed.language] { return language; });
    found->run(parsed);
    // The stream is static and would otherwise hold its last output until the program ends.
    out().flush();
    DatabaseHelper::sharedInstance().closeDatabase();
    return kExitOk;
}

// Constructing this object is what hands runQuery to the command registry under the name "query";
// nothing else here refers to the function.
const CommandRegistration registration({"query", "--db FILE --lang CODE OPERATION ARGS...",
                                        "runs one data-layer operation and prints the records it returns", runQuery});

} // namespace
} // namespace olvy::catalog
