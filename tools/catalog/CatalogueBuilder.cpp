#include "CatalogueBuilder.h"

#include "data/CatalogueRules.h"
#include "data/CatalogueSchema.h"
#include "CatalogueValues.h"
#include "CatalogueWriter.h"
#include "ConsistencyCheck.h"
#include "CsvReader.h"
#include "RowValidator.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace olvy::catalog {

namespace {

// Where the rows of one loaded table came from: the side table's come from many files.
struct LoadedTable {
    struct Origin {
        QString file;
        int line = 0;
    };
    std::vector<Origin> originOfRow; // indexed by rowid

    void add(qint64 rowid, const QString& file, int line)
    {
        if (originOfRow.size() <= size_t(rowid))
            originOfRow.resize(size_t(rowid) + 1);
        originOfRow[size_t(rowid)] = {file, line};
    }
};

// A source column `<language>_<column>` that gives the side table's text of a localisable
// column in a further language ("de_name", "de_story"; "fr_name" of an accord).
struct SideTextField {
    size_t field;
    QString language;
    const LocalizableColumn* localizable;
};

// The localisable column of `table` that the header name `name` gives in a further language.
std::optional<SideTextField> sideTextField(const TableInfo& table, const QString& name, size_t field)
{
    static const QRegularExpression pattern(QStringLiteral("^([a-z]{2})_(.+)$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch() || match.captured(1) == QLatin1String("en"))
        return std::nullopt;
    const LocalizableColumn* localizable = localizableColumn(table.name, match.captured(2));
    if (!localizable)
        return std::nullopt;
    return SideTextField{field, match.captured(1), localizable};
}

class SourceLoader {
public:
    SourceLoader(CatalogueWriter& writer, double buildTime, Problems& problems)
        : m_writer(writer)
        , m_buildTime(buildTime)
        , m_problems(problems)
    {
    }

    void load(const QString& path, const TableInfo& table);
    void checkConsistency();

private:
    void add(const QString& file, int line, const QString& message) { m_problems.push_back({file, line, message}); }
    SqliteValue convert(const ColumnInfo& column, const CsvField& field, const QString& file, int line);
    void storeSideTexts(const std::vector<SideTextField>& sideFields, const CsvRecord& record, const QString& rowId,
        const QString& file);

    CatalogueWriter& m_writer;
    double m_buildTime;
    Problems& m_problems;
    QHash<QString, LoadedTable> m_loaded;
    // Tables from which no row was loaded because the file or its header failed; the consistency
    // check is told about them.
    QSet<QString> m_unreadable;
};

SqliteValue SourceLoader::convert(const ColumnInfo& column, const CsvField& field, const QString& file, int line)
{
    // Quoting tells NULL from empty text: nothing between two commas is NULL, while "" in a text
    // column stays an empty string.
    if (field.text.isEmpty() && !field.quoted)
        return std::monostate();
    switch (column.affinity) {
    case Affinity::Integer: {
        bool tooLarge = false;
        if (const auto number = parseWholeNumber(field.text.trimmed(), &tooLarge))
            return *number;
        // Both failures give NULL, but a number that is too large gets its own message.
        add(file, line, tooLarge ? RowValidator::notIn32BitsMessage(column.name, field.text.trimmed())
                                 : QStringLiteral("%1 %2 is not a whole number").arg(column.name, quoted(field.text)));
        return std::monostate();
    }
    // Real columns are read as times; there is no path for other fractional numbers.
    case Affinity::Real:
        if (const auto time = parseTime(field.text.trimmed()))
            return *time;
        add(file, line, QStringLiteral("%1 %2 is not a time (seconds since 1970 or ISO 8601)").arg(column.name, quoted(field.text)));
        return std::monostate();
    default:
        // Text is kept as written, spaces included, unlike the numbers and times above.
        return field.text;
    }
}

void SourceLoader::load(const QString& path, const TableInfo& table)
{
    const QString file = QFileInfo(path).fileName();
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        add(file, 0, QStringLiteral("cannot read: %1").arg(source.errorString()));
        m_unreadable.insert(table.name);
        return;
    }
    const size_t problemsBefore = m_problems.size();
    const std::vector<CsvRecord> records = CsvReader::parse(source.readAll(), file, &m_problems);
    if (records.empty()) {
        if (m_problems.size() == problemsBefore)
            add(file, 1, QStringLiteral("no header row"));
        m_unreadable.insert(table.name);
        return;
    }

    // The header: which schema column each field fills.
    const CsvRecord& header = records.front();
    std::vector<int> fieldColumn;  // schema position per field, -1 for a field to skip
    QStringList columns;
    std::vector<int> positions;
    std::vector<SideTextField> sideFields;
    QStringList sideNames;
    for (const CsvField& field : header.fields) {
        const QString name = field.text.trimmed();
        const int position = table.indexOf(name);
        const std::optional<SideTextField> side = position < 0 ? sideTextField(table, name, fieldColumn.size()) : std::nullopt;
        if (side) {
            if (sideNames.contains(name)) {
                add(file, header.line, QStringLiteral("column %1 is named twice").arg(name));
            } else {
                sideFields.push_back(*side);
                sideNames << name;
            }
        } else if (position < 0) {
            add(file, header.line, QStringLiteral("%1 has no column %2").arg(table.name, quoted(name)));
        } else if (columns.contains(name)) {
            add(file, header.line, QStringLiteral("column %1 is named twice").arg(name));
        } else {
            fieldColumn.push_back(position);
            columns << name;
            positions.push_back(position);
            continue;
        }
        fieldColumn.push_back(-1);
    }
    bool storable = true;
    for (const ColumnInfo& column : table.columns) {
        if (column.notNull && !column.hasDefault && !columns.contains(column.name)) {
            add(file, header.line, QStringLiteral("column %1 is missing; every row needs it").arg(column.name));
            storable = false;
        }
    }
    // The side table names a row by its key, which every such table requires.
    std::optional<size_t> keyField;
    for (size_t f = 0; f < fieldColumn.size() && !sideFields.empty(); ++f) {
        if (fieldColumn[f] >= 0 && table.columns[size_t(fieldColumn[f])].name == QLatin1String(sideFields.front().localizable->key))
            keyField = f;
    }
    if (!storable) {
        m_unreadable.insert(table.name);
        return;
    }
    // Columns the builder fills when the source leaves them out.
    std::vector<SqliteValue> defaults;
    for (const auto& [name, value] : {std::pair<const char*, SqliteValue>{kLastModifiedColumn, m_buildTime},
                                      std::pair<const char*, SqliteValue>{kStockedColumn, qint64(1)}}) {
        const int position = table.indexOf(QLatin1String(name));
        if (position >= 0 && !columns.contains(QLatin1String(name))) {
            columns << QLatin1String(name);
            positions.push_back(position);
            defaults.push_back(value);
        }
    }

    const RowValidator validator(table, positions);
    TableInserter& inserter = m_writer.inserter(table.name, columns);
    LoadedTable& loaded = m_loaded[table.name];
    std::vector<SqliteValue> values;
    std::vector<bool> unreadable;
    QStringList rowProblems;
    for (size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        if (record.fields.size() != header.fields.size()) {
            add(file, record.line, QStringLiteral("%1 fields, but the header names %2").arg(record.fields.size()).arg(header.fields.size()));
            continue;
        }
        values.clear();
        unreadable.clear();
        for (size_t f = 0; f < record.fields.size(); ++f) {
            if (fieldColumn[f] < 0)
                continue;
            const size_t before = m_problems.size();
            values.push_back(convert(table.columns[size_t(fieldColumn[f])], record.fields[f], file, record.line));
            unreadable.push_back(m_problems.size() > before);
        }
        values.insert(values.end(), defaults.begin(), defaults.end());
        unreadable.resize(values.size(), false);
        rowProblems.clear();
        // A value that could not be read is NULL now. The row is still stored when it can be,
        // so that the rows referring to it are not reported as well.
        const bool rowStorable = validator.validate(values, unreadable, &rowProblems);
        for (const QString& message : rowProblems)
            add(file, record.line, message);
        if (!rowStorable)
            continue;
        QString error;
        const qint64 rowid = inserter.insert(values, &error);
        if (rowid == 0) {
            add(file, record.line, error);
            continue;
        }
        loaded.add(rowid, file, record.line);
        if (keyField)
            storeSideTexts(sideFields, record, record.fields[*keyField].text.trimmed(), file);
    }
}

void SourceLoader::storeSideTexts(const std::vector<SideTextField>& sideFields, const CsvRecord& record, const QString& rowId,
    const QString& file)
{
    // Integer keys as the app names them: the number's own digits.
    bool integer = false;
    const qint64 number = rowId.toLongLong(&integer);
    const QString key = integer ? QString::number(number) : rowId;
    TableInserter& inserter = m_writer.inserter(QLatin1String(kLocalizedTextTable),
        {QStringLiteral("table_name"), QStringLiteral("row_id"), QStringLiteral("column_name"),
            QStringLiteral("language"), QStringLiteral("text")});
    LoadedTable& loaded = m_loaded[QLatin1String(kLocalizedTextTable)];
    for (const SideTextField& side : sideFields) {
        const CsvField& field = record.fields[side.field];
        if (field.text.isEmpty() && !field.quoted)
            continue; // no text in that language
        const QString name = side.language + QLatin1Char('_') + QLatin1String(side.localizable->column);
        if (field.text.trimmed().isEmpty()) {
            add(file, record.line, QStringLiteral("%1 is empty; leave the field empty (unquoted) for no text").arg(name));
            continue;
        }
        QString error;
        const qint64 rowid = inserter.insert({QString::fromLatin1(side.localizable->table), key,
                                                 QString::fromLatin1(side.localizable->column), side.language, field.text},
            &error);
        if (rowid == 0)
            add(file, record.line, QStringLiteral("%1: %2").arg(name, error));
        else
            loaded.add(rowid, file, record.line);
    }
}

void SourceLoader::checkConsistency()
{
    const ConsistencyCheck check(m_writer.database(), [this](const QString& table, qint64 rowid) {
        return QStringLiteral("line %1").arg(m_loaded[table].originOfRow.at(size_t(rowid)).line);
    });
    QString error;
    const std::vector<RowFault> faults = check.run(m_unreadable, &error);
    if (!error.isEmpty())
        add(QStringLiteral("olvy-catalog"), 0, error);
    for (const RowFault& fault : faults) {
        const LoadedTable::Origin& origin = m_loaded[fault.table].originOfRow.at(size_t(fault.rowid));
        add(origin.file, origin.line, fault.message);
    }
}

} // namespace

Problems CatalogueBuilder::build(const QString& sourceFolder, const QString& destination, double lastUpdate, double buildTime)
{
    Problems problems;
    const QDir folder(sourceFolder);
    if (!folder.exists()) {
        problems.push_back({sourceFolder, 0, QStringLiteral("no such folder")});
        return problems;
    }
    CatalogueWriter writer(destination);
    QString error;
    if (!writer.open(&error)) {
        problems.push_back({destination, 0, error});
        return problems;
    }
    SourceLoader loader(writer, buildTime, problems);
    // Sorting by name makes the load order the same on each run.
    const QStringList files = folder.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // Drops the four characters of ".csv"; the rest must be a table's name.
        const QString tableName = file.chopped(4);
        const TableInfo* table = CatalogueSchema::shipped().table(tableName);
        // Tested first, so that a file for this table is refused even if the schema knows the
        // table.
        if (tableName == QLatin1String(kDataUpdateTable))
            problems.push_back({file, 0, QStringLiteral("the update time comes from --last-update, not from a source file")});
        else if (!table)
            problems.push_back({file, 0, QStringLiteral("no table is called %1").arg(quoted(tableName))});
        else
            loader.load(folder.filePath(file), *table);
    }
    // Runs even when loading found problems, to report the faults between tables in the same run.
    loader.checkConsistency();
    if (!problems.empty()) {
        sortProblems(problems);
        return problems;
    }
    // Reached with an empty list, so a failure here is the one problem returned.
    if (!writer.finish(lastUpdate, &error))
        problems.push_back({destination, 0, error});
    return problems;
}

} // namespace olvy::catalog
