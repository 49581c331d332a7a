#pragma once

#include "data/Problem.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace olvy::catalog {

struct CsvField {
    QString text;
    bool quoted = false;  // "" is an empty text, an empty unquoted field is NULL
};

struct CsvRecord {
    int line = 0;  // where the record starts; a quoted field may run over several lines
    std::vector<CsvField> fields;
};

// Reads RFC 4180 CSV in UTF-8: fields separated by commas, records by LF or CRLF; a field in
// double quotes may hold commas, line breaks and doubled quotes. Empty lines are skipped.
class CsvReader {
public:
    // Parses `data`; every fault is added to `problems` under `fileName`, and the records that
    // could be read are returned.
    static std::vector<CsvRecord> parse(const QByteArray& data, const QString& fileName, Problems* problems);
};

} // namespace olvy::catalog
