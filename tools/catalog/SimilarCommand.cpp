// olvy-catalog similar FILE NAME|ID [--lang L]

#include "Command.h"
#include "CommandLine.h"
#include "ComputedRecommendations.h"
#include "SimilarityModel.h"
#include "data/ComputedRecommendationTable.h"
#include "data/TextFolding.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QFileInfo>
#include <QTextStream>

#include <map>

namespace olvy::catalog {

namespace {

// The names the explanation prints, in one language (French and Dutch fall back to English).
class Names {
public:
    // Reads all the names into maps at once, so the database is not needed afterwards. The
    // language only selects one of three fixed column expressions and never becomes part of the
    // SQL itself; a language other than fr or nl gives the English names.
    Names(const SqliteDatabase& database, const QString& language)
    {
        const QString column = language == QLatin1String("fr") ? QStringLiteral("coalesce(fr_name, name)")
            : language == QLatin1String("nl")                  ? QStringLiteral("coalesce(nl_name, name)")
                                                               : QStringLiteral("name");
        read(database, QStringLiteral("select id, %1 from fragrance").arg(column), m_fragrances);
        read(database, QStringLiteral("select id, %1 from family").arg(column), m_families);
        read(database, QStringLiteral("select id, %1 from note").arg(column), m_notes);
        read(database, QStringLiteral("select id, %1 from note_consolidated").arg(column), m_scents);
        // Accords are read by their one `name` column, so they print the same in every language.
        read(database, QStringLiteral("select id, name from accord"), m_accords);
        SqliteStatement subNotes(database, "select id, sub_note from sub_note");
        while (subNotes.step())
            m_subNotes[subNotes.text(0)] = subNotes.text(1);
    }

    QString fragrance(qint64 id) const { return named(m_fragrances, id); }

    QString term(const SimilarityModel& model, const Term& term) const
    {
        switch (term.kind) {
        case TermKind::Family: return named(m_families, term.value);
        case TermKind::MainNote: return named(m_notes, term.value);
        // The term carries a number, which the model turns back into the sub-note's text key.
        // Without a name for it, the key itself is printed.
        case TermKind::SubNote: {
            const QString& key = model.subNoteKey(term.value);
            const auto found = m_subNotes.find(key);
            return found == m_subNotes.end() || found->second.isEmpty() ? key : found->second;
        }
        case TermKind::Accord: return named(m_accords, term.value);
        case TermKind::TopNote:
        case TermKind::HeartNote:
        case TermKind::BaseNote:
        case TermKind::Scent:
            // Negative values have no row in the names map and are printed by their positive
            // number, so -12 becomes "pyramid 12".
            return term.value < 0 ? QStringLiteral("pyramid %1").arg(-term.value) : named(m_scents, term.value);
        }
        return {};
    }

private:
    static void read(const SqliteDatabase& database, const QString& sql, std::map<qint64, QString>& names)
    {
        SqliteStatement rows(database, sql);
        while (rows.step())
            names[rows.integer(0)] = rows.text(1);
    }
    // A missing or empty name still prints something that can be looked up: identifier 17 becomes
    // "#17".
    static QString named(const std::map<qint64, QString>& names, qint64 id)
    {
        const auto found = names.find(id);
        return found == names.end() || found->second.isEmpty() ? QStringLiteral("#%1").arg(id) : found->second;
    }

    std::map<qint64, QString> m_fragrances, m_families, m_notes, m_scents, m_accords;
    std::map<QString, QString> m_subNotes;
};

// Every value other than 1 and 2 counts as shared.
QString genderName(qint64 genderId)
{
    return genderId == 1 ? QStringLiteral("feminine") : genderId == 2 ? QStringLiteral("masculine")
                                                                      : QStringLiteral("shared");
}

// "family Citrus; main note Lemon; top Bergamot, Lemon; ..." in the order of the term kinds;
// a consolidated note already named at its level of the pyramid is not named again.
QString sharedText(const SimilarityModel& model, const Names& names, const std::vector<SimilarityModel::SharedTerm>& shared)
{
    // The order here is the order of the printed text, whatever order the shared terms come in.
    static const std::pair<TermKind, const char*> labels[] = {
        {TermKind::Family, "family"},
        {TermKind::MainNote, "main note"},
        {TermKind::SubNote, "sub-note"},
        {TermKind::TopNote, "top"},
        {TermKind::HeartNote, "heart"},
        {TermKind::BaseNote, "base"},
        {TermKind::Accord, "accords"},
        {TermKind::Scent, "notes elsewhere"},
    };
    QStringList parts;
    for (const auto& [kind, label] : labels) {
        QStringList terms;
        for (const SimilarityModel::SharedTerm& term : shared) {
            if (term.term.kind != kind)
                continue;
            // The same note can be shared both as a Scent and at a level of the pyramid. If value
            // 5 is there as a TopNote and as a Scent, it is printed under "top" and left out of
            // "notes elsewhere".
            const bool inPyramid = kind == TermKind::Scent && std::any_of(shared.begin(), shared.end(), [&term](const auto& other) {
                return other.term.value == term.term.value
                    && (other.term.kind == TermKind::TopNote || other.term.kind == TermKind::HeartNote || other.term.kind == TermKind::BaseNote);
            });
            if (!inPyramid)
                terms << names.term(model, term.term);
        }
        // Kinds without a term left to print get no label at all.
        if (!terms.isEmpty())
            parts << QLatin1String(label) + QLatin1Char(' ') + terms.join(QLatin1String(", "));
    }
    return parts.isEmpty() ? QStringLiteral("nothing") : parts.join(QLatin1String("; "));
}

// The fragrance an argument names: an identifier, or a name in any of the three languages,
// without regard to case or accents.
std::optional<int> chosenFragrance(const SimilarityModel& model, const SqliteDatabase& database, const QString& argument, QString* error)
{
    bool isNumber = false;
    // An argument that reads as a whole number is taken as an identifier and never tried as a
    // name, so a fragrance called "123" can be chosen only by its identifier. What is returned is
    // the model's index, not the identifier.
    const qint64 id = argument.toLongLong(&isNumber);
    if (isNumber) {
        if (const std::optional<int> fragrance = model.indexOf(id))
            return fragrance;
        *error = QStringLiteral("no fragrance has the identifier %1").arg(id);
        return std::nullopt;
    }
    // Both sides of the comparison are folded, the argument here and each stored name in the loop.
    const QString wanted = TextFolding::fold(argument.trimmed());
    SqliteStatement rows(database, "select id, name, fr_name, nl_name from fragrance order by id");
    std::vector<std::pair<qint64, QString>> found;
    while (rows.step()) {
        for (int column = 1; column <= 3; ++column) {
            if (!rows.isNull(column) && TextFolding::fold(rows.text(column)) == wanted) {
                found.push_back({rows.integer(0), rows.text(1)});
                // One match is enough: a fragrance with the same name in all three languages must
                // be counted once, or it would look ambiguous.
                break;
            }
        }
    }
    if (found.size() == 1)
        return model.indexOf(found.front().first);
    if (found.empty()) {
        *error = QStringLiteral("no fragrance is named \"%1\"").arg(argument);
    } else {
        // Several fragrances share the name, so the message lists each identifier with its `name`
        // column, even when the French or Dutch name was the one that matched.
        QStringList ids;
        for (const auto& [foundId, name] : found)
            ids << QStringLiteral("%1 %2").arg(foundId).arg(name);
        *error = QStringLiteral("%1 fragrances are named \"%2\"; give one identifier: %3").arg(found.size()).arg(argument, ids.join(QLatin1String(", ")));
    }
    return std::nullopt;
}

// Wrong arguments end with the usage status, while a file or fragrance that cannot be used ends
// with the problem status. Results go to standard output and faults to standard error, so the
// explanation can be redirected by itself.
int runSimilar(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption language(QStringLiteral("lang"), QStringLiteral("The language of the names (en, fr, nl; default en)."),
        QStringLiteral("L"), QStringLiteral("en"));
    parser.addOption(language);
    if (!parseCommandLine(parser, arguments, "similar"))
        return kExitUsage;
    if (parser.positionalArguments().size() != 2) {
        printUsageError("similar", QStringLiteral("needs a catalogue file and a fragrance's name or identifier"));
        return kExitUsage;
    }
    const QString path = parser.positionalArguments().at(0);
    SqliteDatabase database(QStringLiteral("olvy-catalog similar"), SqliteDatabase::Reporting::Silent);
    QString error;
    std::optional<SimilarityModel> model;
    if (!QFileInfo(path).isFile())
        error = QStringLiteral("no such file");
    else if (database.open(path, SqliteDatabase::Mode::ReadOnly, &error) && TextFolding::registerFunction(database.handle()))
        model = SimilarityModel::read(database, &error);
    // Stays empty if the file, the model or the choice of fragrance failed, so the single test
    // below covers all three and prints the error that the failing step left.
    std::optional<int> fragrance;
    if (model)
        fragrance = chosenFragrance(*model, database, parser.positionalArguments().at(1), &error);
    if (!fragrance) {
        printProblems({{path, 0, error}});
        return kExitProblems;
    }

    const Names names(database, parser.value(language));
    QTextStream out(stdout);
    const qint64 genderId = model->genderId(*fragrance);
    // The wording follows the gender: 1 and 2 are said to be compared within their own gender, any
    // other value with every gender.
    out << model->fragranceId(*fragrance) << ' ' << names.fragrance(model->fragranceId(*fragrance)) << " (" << genderName(genderId)
        << "): the stocked fragrances " << (genderId == 1 || genderId == 2 ? "of its gender" : "of every gender")
        << " most like it, by the notes, accords, family, main note and sub-note they share\n";
    SimilarityModel::Ranker ranker(*model);
    int rank = 0;
    // Uses the same limit as the stored table, so the list printed here can be compared with the
    // stored rows place by place.
    for (const SimilarityModel::Suggestion& suggestion : ranker.rank(*fragrance, kComputedPerFragrance)) {
        const qint64 id = model->fragranceId(suggestion.fragrance);
        out << QStringLiteral("%1. %2 %3 (%4)  score %5\n")
                   .arg(++rank)
                   .arg(id)
                   .arg(names.fragrance(id), genderName(model->genderId(suggestion.fragrance)))
                   .arg(suggestion.score, 0, 'f', 3)
            << "   shares " << sharedText(*model, names, model->sharedTerms(*fragrance, suggestion.fragrance)) << '\n';
    }
    // The loop body never ran, so the heading would otherwise stand alone.
    if (rank == 0)
        out << "no stocked fragrance to suggest\n";
    // The kiosk reads the stored table, not this ranking: say when the two may differ.
    const QString stored = ComputedRecommendationTable::describe(ComputedRecommendationTable::status(database.handle()), path);
    // An empty description can also mean that there is no table, which is why its existence is
    // tested separately. With a table and nothing to describe, no note is printed.
    if (!stored.isEmpty())
        out << "note: " << stored << '\n';
    else if (!ComputedRecommendationTable::exists(database.handle()))
        out << "note: the catalogue holds no computed recommendations (the kiosk shows its editorial rows only); add them with: "
               "olvy-catalog index "
            << path << '\n';
    // Having nothing to suggest, or a note about the stored table, still counts as success.
    return kExitOk;
}

// The constructor adds the command to the registry during static initialisation, so this object
// must stay even though nothing refers to it by name.
const CommandRegistration registration({"similar", "FILE NAME|ID [--lang L]",
    "explains the computed similar fragrances of one fragrance: scores and what they share",
    &runSimilar});

} // namespace

} // namespace olvy::catalog
