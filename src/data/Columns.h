#pragma once

#include "data/OlvyObject.h"

#include <type_traits>

struct sqlite3_stmt;

namespace olvy {

// The column reading rules every row mapping follows.

// NUL-terminated UTF-16 text as the database hands it out; no pointer (NULL) gives no text.
OptionalText stringFromDBString(const void* data);

OptionalText columnText(sqlite3_stmt* statement, int position);
// Integers and identifiers are read as 32-bit values and widened; NULL reads as 0.
qint64 columnInteger(sqlite3_stmt* statement, int position);
bool columnFlag(sqlite3_stmt* statement, int position);
// Seconds since 1970-01-01 00:00 UTC as a real number.
OptionalDate columnDate(sqlite3_stmt* statement, int position);

// The display text the language code selects: "fr" the French, "nl" the Dutch, else the English.
OptionalText textForLanguage(const QString& language, const OptionalText& english, const OptionalText& french,
                             const OptionalText& dutch);
// As textForLanguage, of the English, French and Dutch texts in columns `position` to `position` + 2.
OptionalText columnTextForLanguage(sqlite3_stmt* statement, int position, const QString& language);

// dominant, impressions, last_modified, note_consolidated_id from `position` on: the columns the
// accord and pyramid link tables share.
template <class Link>
void readLinkDetails(Link& link, sqlite3_stmt* row, int position)
{
    link.dominant = columnFlag(row, position);
    link.impressions = columnFlag(row, position + 1);
    link.lastModifiedOn = columnDate(row, position + 2);
    link.noteConsolidatedId = columnInteger(row, position + 3);
}

// name, last_modified, note_consolidated_id from `position` on: the columns the accord and pyramid
// tables share.
template <class Record>
void readScentDetails(Record& record, sqlite3_stmt* row, int position)
{
    record.name = columnText(row, position);
    record.lastModifiedOn = columnDate(row, position + 1);
    record.noteConsolidatedId = columnInteger(row, position + 2);
}

// The record of a lookup by key: `key` holds the value asked for, the text columns from `position`
// on fill `texts` in the order given, and last_modified follows them.
template <class Record, class Key, class... Texts>
auto keyedRecord(Key Record::*key, std::type_identity_t<Key> value, int position, Texts Record::*... texts)
{
    return [=](sqlite3_stmt* row) {
        Record record;
        record.*key = value;
        int column = position;
        ((record.*texts = columnText(row, column++)), ...);
        record.lastModifiedOn = columnDate(row, column);
        return record;
    };
}

} // namespace olvy
