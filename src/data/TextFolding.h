#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace olvy {

// The one folding every search applies to the term and to the searched text alike, so that a
// match ignores letter case and accents over all of Unicode: "é", "É" and "e" are one letter,
// "ß" is "SS", "œ" is "OE", ligatures and other compatibility forms are their plain letters.
// Folded text is upper case; plain ASCII text only changes case, so LIKE (which ignores ASCII
// case) matches plain ASCII terms exactly as it would without folding.
namespace TextFolding {

// The version of the rules above; an index of folded text built under other rules is stale.
inline constexpr int kVersion = 1;

QString fold(const QString& text);
// The folding of UTF-8 `text`, appended to `folded` as UTF-8.
void appendFolded(const char* text, qsizetype size, QByteArray& folded);

// Registers the SQL function fold(text) on `database` (NULL stays NULL). Returns false when SQLite
// refuses.
bool registerFunction(sqlite3* database);

} // namespace TextFolding
} // namespace olvy
