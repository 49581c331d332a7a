/*
 * Checks the two steps from a scanned or typed link to fragrances: taking the product code out of
 * a URL, and keeping the rows whose code begins with it. Both run through tables of cases, each
 * traced by its own input on failure. The second step is a check on rows already fetched, stricter
 * than the SQL LIKE pattern it is compared with.
 */
#include "app/ProductCode.h"

#include <gtest/gtest.h>

using namespace olvy;

namespace {

TEST(ProductCodeTest, TheCodeIsTheTextAfterTheFirstEqualsSignUpToTheNextOrAnAmpersand)
{
    const struct {
        const char* url;
        // No value stands for every URL without a usable code, including one whose code is empty:
        // in "code==8710" the second "=" ends the code before it has a character.
        std::optional<QString> code;
    } cases[] = {
        {"olvy:open?code=8710000000028", QStringLiteral("8710000000028")},
        {"olvy:open?anything=AB12", QStringLiteral("AB12")},
        {"olvy:open?code=8710=tail", QStringLiteral("8710")},
        {"olvy:open?code==8710", std::nullopt},
        {"olvy:open?code=", std::nullopt},
        {"olvy:open?code8710", std::nullopt},
        {"olvy:open", std::nullopt},
        {"olvy:open?", std::nullopt},
        // Percent-encoded text comes back as typed; an encoded "=" belongs to the code.
        {"olvy:open?code=87%2510", QStringLiteral("87%10")},
        {"olvy:open?code=AB%3D12=x", QStringLiteral("AB=12")},
        // More parameters after the code: it ends at the first "&" (an encoded one is its own).
        {"olvy://till/open?c=4401&user=7", QStringLiteral("4401")},
        {"olvy:open?code=ABC&store=12", QStringLiteral("ABC")},
        {"olvy:open?code=ABC&", QStringLiteral("ABC")},
        {"olvy:open?code=&store=12", std::nullopt},
        {"olvy:open?code=A%26B&store=12", QStringLiteral("A&B")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(productCodeFromURL(QUrl(QString::fromUtf8(c.url))), c.code) << c.url;
}

Fragrance withCode(const char* name, std::optional<QString> code)
{
    Fragrance fragrance;
    fragrance.name = QString::fromUtf8(name);
    fragrance.externalProductId = std::move(code);
    return fragrance;
}

TEST(ProductCodeTest, OnlyRowsThatReallyBeginWithTheCodeAreKept)
{
    // "Wild" is there to catch wildcards: as a LIKE pattern, 87%1 followed by anything would also
    // match 87X10, but only 87%10 truly begins with it. "None" has no code and must match nothing.
    const QList<Fragrance> rows = {withCode("Lower", QStringLiteral("ab12-x")), withCode("Upper", QStringLiteral("AB12-Y")),
        withCode("Wild", QStringLiteral("87X10")), withCode("Literal", QStringLiteral("87%10")), withCode("None", std::nullopt),
        withCode("Accent", QStringLiteral("é1"))};
    const struct {
        const char* code;
        QStringList names;
    } cases[] = {
        {"AB12", {"Lower", "Upper"}},
        {"ab12-y", {"Upper"}},
        {"87%1", {"Literal"}},
        {"87_10", {}},
        // LIKE folds ASCII letters only, and so does the check.
        {"É1", {}},
        {"é1", {"Accent"}},
    };
    for (const auto& c : cases) {
        QStringList names;
        for (const Fragrance& fragrance : fragrancesWithProductCodePrefix(rows, QString::fromUtf8(c.code)))
            names.append(*fragrance.name);
        EXPECT_EQ(names, c.names) << c.code;
    }
}

} // namespace
