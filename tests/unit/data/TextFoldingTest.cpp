/*
 * Checks that folding removes case and accents, first through the C++ function and then through
 * the SQL function registered on an in-memory database. The second test compares a column value
 * folded in SQL with a term folded in C++, which match only if both sides fold alike.
 */
#include "data/TextFolding.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace olvy;

namespace {

TEST(TextFolding, CaseAndAccentsFoldAwayOverAllOfUnicode)
{
    struct Case { const char* text; const char* folded; };
    // Stripping combining marks is not enough: letters such as ø, ł and Þ have no Unicode
    // decomposition and need replacements of their own. Folding can also change the length, as
    // "cœur Œillet" grows from 11 characters to 13, so positions in the two texts need not agree.
    const std::vector<Case> cases = {
        {"Rose 50% _bleue_", "ROSE 50% _BLEUE_"},  // plain ASCII only changes case; wildcards stay
        {"Néroli NÉROLI neroli", "NEROLI NEROLI NEROLI"},
        {"pêche tubéreuse", "PECHE TUBEREUSE"},
        {"Straße STRASSE", "STRASSE STRASSE"},
        {"cœur Œillet", "COEUR OEILLET"},
        {"Ærø łódź Þór Đak", "AERO LODZ THOR DAK"},
        {"e\u0301te\u0301", "ETE"},                 // combining accents, as a decomposing keyboard types them
        {"\uFB01gue \u2460", "FIGUE 1"},             // ligature and circled digit: their plain forms
        {"Ελιά ΕΛΙΆ", "ΕΛΙΑ ΕΛΙΑ"},                  // Greek folds too
        {"Жасмин", "ЖАСМИН"},
        {"Ağaç İris ı", "AGAC IRIS I"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFolding::fold(QString::fromUtf8(c.text)), QString::fromUtf8(c.folded)) << c.text;
}

TEST(TextFolding, TheSqlFunctionFoldsAsTheTermIsFoldedAndKeepsNull)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // SQL functions belong to one connection, and preparing a statement that names an unknown one
    // fails, so this comes first.
    ASSERT_TRUE(TextFolding::registerFunction(db));
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "select fold(?1), fold(null) is null, fold(?1) like ?2", -1, &statement, nullptr), SQLITE_OK);
    const QByteArray text = QStringLiteral("Lune de gardénia, cœur").toUtf8();
    const QByteArray pattern = (QStringLiteral("%") + TextFolding::fold(QStringLiteral("GARDENIA, COEUR")) + QStringLiteral("%")).toUtf8();
    // SQLITE_STATIC makes SQLite read these bytes in place, so both arrays must stay unchanged
    // until the statement is done.
    sqlite3_bind_text(statement, 1, text.constData(), int(text.size()), SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // SQLite owns this text and frees it with the statement, so it is compared before the
    // finalize.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "LUNE DE GARDENIA, COEUR");
    EXPECT_EQ(sqlite3_column_int(statement, 1), 1);
    EXPECT_EQ(sqlite3_column_int(statement, 2), 1);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

} // namespace
