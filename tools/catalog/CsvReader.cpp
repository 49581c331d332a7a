/*
 * Splits CSV bytes into records in a single pass over the decoded text. The whole input must be
 * valid UTF-8 first; otherwise one problem is reported and no record returned. A state machine
 * then tracks whether the current character is inside quotes, where commas and line ends are plain
 * text. A faulty record is reported once and dropped, and reading goes on with the next, so one
 * run can show faults in many records.
 */
#include "CsvReader.h"

namespace olvy::catalog {

namespace {

// Offset of the first byte that does not belong to well-formed UTF-8, or -1.
qsizetype firstInvalidUtf8(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype size = data.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        int length = 0;
        // The smallest code point that needs this length. It rejects overlong forms: C0 80 decodes
        // to 0, which is below 0x80.
        unsigned int minimum = 0;
        unsigned int codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, codePoint = lead & 0x07;
        } else {
            return i;
        }
        if (i + length > size)
            return i;
        for (int k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return i;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
        }
        if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return i;
        i += length;
    }
    return -1;
}

bool isBlank(const CsvRecord& record)
{
    // An empty line yields one empty unquoted field. A line holding just "" is quoted and so
    // counts as a record.
    return record.fields.size() == 1 && !record.fields[0].quoted && record.fields[0].text.isEmpty();
}

} // namespace

std::vector<CsvRecord> CsvReader::parse(const QByteArray& data, const QString& fileName, Problems* problems)
{
    std::vector<CsvRecord> records;
    if (const qsizetype bad = firstInvalidUtf8(data); bad >= 0) {
        problems->push_back({fileName, int(data.left(bad).count('\n')) + 1, QStringLiteral("not valid UTF-8")});
        return records;
    }
    QString text = QString::fromUtf8(data);
    // A byte order mark left in the text would join the first field and hide its opening quote.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    enum class State { FieldStart, Unquoted, Quoted, AfterQuote };
    State state = State::FieldStart;
    int line = 1;
    CsvRecord record{1, {}};
    CsvField field;
    bool recordBroken = false;
    // Later faults in the same record are mostly consequences of the first, so they are not
    // reported.
    auto fault = [&](const QString& message) {
        if (!recordBroken)
            problems->push_back({fileName, line, message});
        recordBroken = true;
    };
    auto endField = [&] {
        record.fields.push_back(std::move(field));
        field = CsvField();
    };
    auto endRecord = [&] {
        endField();
        if (!recordBroken && !isBlank(record))
            records.push_back(std::move(record));
        record = CsvRecord{line + 1, {}};
        recordBroken = false;
        state = State::FieldStart;
    };

    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        // A carriage return ends a line only when a line feed follows; alone it is ordinary text.
        const bool lineEnd = c == QLatin1Char('\n') || (c == QLatin1Char('\r') && i + 1 < size && text[i + 1] == QLatin1Char('\n'));
        switch (state) {
        case State::Quoted:
            if (c == QLatin1Char('"')) {
                state = State::AfterQuote;
            } else {
                // Line breaks inside quotes belong to the field but still count, so later problems
                // name the right line.
                if (c == QLatin1Char('\n'))
                    ++line;
                field.text += c;
            }
            continue;
        case State::AfterQuote:
            // A second quote right after the first is an escaped one: "a""b" gives a"b.
            if (c == QLatin1Char('"')) {
                field.text += c;
                state = State::Quoted;
                continue;
            }
            if (c != QLatin1Char(',') && !lineEnd) {
                fault(QStringLiteral("text after a closing quote (double a quote inside a quoted field)"));
                // The rest of the field is read as unquoted text, so the next comma or line end is
                // recognised again.
                state = State::Unquoted;
                continue;
            }
            break;
        case State::FieldStart:
            if (c == QLatin1Char('"')) {
                field.quoted = true;
                state = State::Quoted;
                continue;
            }
            break;
        case State::Unquoted:
            break;
        }
        // Outside quotes.
        if (c == QLatin1Char(',')) {
            endField();
            state = State::FieldStart;
        } else if (lineEnd) {
            if (c == QLatin1Char('\r'))
                ++i;
            endRecord();
            ++line;
        } else {
            if (c == QLatin1Char('"'))
                fault(QStringLiteral("a double quote inside an unquoted field (quote the field and double the quote)"));
            field.text += c;
            state = State::Unquoted;
        }
    }
    if (state == State::Quoted) {
        // An unclosed quote swallows everything up to the end of the data, so the line where the
        // record began is the more useful one. The record is not added.
        line = record.line;
        fault(QStringLiteral("a quoted field is not closed"));
    } else if (state != State::FieldStart || !record.fields.empty()) {
        endRecord();
    }
    return records;
}

} // namespace olvy::catalog
