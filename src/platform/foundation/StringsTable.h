#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace olvy {

// A parsed string table ("Localizable.strings"): lines of  "key" = "value";
// with // and /* */ comments and the escapes \" \\ \n \t \r \uXXXX \UXXXX, in UTF-8 or in
// UTF-16 with a byte-order mark. A malformed entry is skipped up to the next line and
// reported once, with its line number; every entry before and after it is still read.
class StringsTable {
public:
    static StringsTable parse(const QByteArray& data);
    // Reads and parses `path`; one log line naming the file when it is missing or malformed.
    static StringsTable readFile(const QString& path);

    std::optional<QString> value(const QString& key) const;
    qsizetype size() const { return m_entries.size(); }
    // Every key, sorted.
    QStringList keys() const;

    // The line of the first malformed entry and what was wrong, when there was one.
    std::optional<int> errorLine() const { return m_errorLine; }
    QString errorMessage() const { return m_errorMessage; }

private:
    QHash<QString, QString> m_entries;
    std::optional<int> m_errorLine;
    QString m_errorMessage;
};

} // namespace olvy
