/*
 * Turns the bytes of a string table into a hash of keys and values. The bytes are first decoded to
 * text, then a parser walks that text with one forward cursor, alternating between skipping blanks
 * and comments and reading an entry. A failed entry records its problem and the cursor is moved to
 * a line where reading can resume, so one mistake does not end the parse. The table keeps the
 * first problem and its line beside the entries that were read.
 */
#include "StringsTable.h"

#include "platform/foundation/SystemLog.h"

#include <QFile>
#include <QStringDecoder>

namespace olvy {

namespace {

QString decode(const QByteArray& data)
{
    // A byte-order mark names UTF-16 (either order) or UTF-8; without one the text is UTF-8.
    if (const auto encoding = QStringConverter::encodingForData(data)) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(data);
    }
    // Invalid UTF-8 does not fail here: the bad bytes become replacement characters and parsing
    // goes on.
    return QString::fromUtf8(data);
}

// Holds a reference to the text, not a copy, so the string must outlive the parser.
class Parser {
public:
    explicit Parser(const QString& text)
        : m_text(text)
    {
        // A mark left at the front is neither a bare character nor a quote, so it would make the
        // first entry fail.
        if (m_text.startsWith(QChar(0xfeff)))
            m_position = 1;
    }

    void run(QHash<QString, QString>& entries)
    {
        while (skipSpaceAndComments()) {
            // Taken before reading, because the line counter moves on when an entry spans several
            // lines.
            const int entryLine = m_line;
            QString key;
            QString value;
            if (readEntry(key, value)) {
                // A repeated key replaces the earlier value, so the last one in the table wins.
                entries.insert(key, value);
            } else {
                report(m_problem, entryLine);
                recoverAfter(entryLine);
            }
        }
    }

    // The first error of the text, if any.
    std::optional<int> errorLine;
    QString errorMessage;

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    // Past the end this gives a null character, which matches no token and is not a bare
    // character, so callers can look ahead without a bounds check.
    QChar peek(qsizetype ahead = 0) const
    {
        return m_position + ahead < m_text.size() ? m_text[m_position + ahead] : QChar();
    }
    // Does not check for the end, so callers must. Newlines have to be consumed here, or the line
    // count goes wrong.
    QChar take()
    {
        const QChar c = m_text[m_position++];
        if (c == QLatin1Char('\n'))
            ++m_line;
        return c;
    }

    void report(const QString& message, int line)
    {
        if (!errorLine) {
            errorLine = line;
            errorMessage = message;
        }
    }
    // Returns false so that a reader can set the problem and leave in one statement; run() reports
    // it later with the entry's line.
    bool fail(const QString& message)
    {
        m_problem = message;
        return false;
    }

    // Moves past blanks and comments; false at the end of the text.
    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            if (peek().isSpace()) {
                take();
            } else if (peek() == QLatin1Char('/') && peek(1) == QLatin1Char('/')) {
                while (!atEnd() && peek() != QLatin1Char('\n'))
                    take();
            } else if (peek() == QLatin1Char('/') && peek(1) == QLatin1Char('*')) {
                const int start = m_line;
                take();
                take();
                while (!atEnd() && !(peek() == QLatin1Char('*') && peek(1) == QLatin1Char('/')))
                    take();
                if (atEnd()) {
                    // Reported at once with the line where the comment opened. Inside an entry the
                    // caller ignores the false and fails on the missing token, but this first
                    // report stands.
                    report(QStringLiteral("unterminated comment"), start);
                    return false;
                }
                take();
                take();
            } else {
                return true;
            }
        }
        return false;
    }

    bool readEntry(QString& key, QString& value)
    {
        if (!readString(key))
            return false;
        skipSpaceAndComments();
        if (peek() == QLatin1Char(';')) {
            // A bare "key"; maps the key to itself.
            take();
            value = key;
            return true;
        }
        if (peek() != QLatin1Char('='))
            return fail(QStringLiteral("expected '=' after the key"));
        take();
        skipSpaceAndComments();
        if (!readString(value))
            return false;
        skipSpaceAndComments();
        if (peek() != QLatin1Char(';'))
            return fail(QStringLiteral("expected ';' after the value"));
        take();
        return true;
    }

    // The slash is included, so a comment directly after an unquoted string is not seen as one:
    // abc//x reads as a single string.
    static bool isBareCharacter(QChar c)
    {
        return c.isLetterOrNumber() || QStringLiteral("_.$:/-").contains(c);
    }

    // Accepts an unquoted run of bare characters, without escapes, or a quoted string, which may
    // be empty and may contain line breaks.
    bool readString(QString& out)
    {
        out.clear();
        if (isBareCharacter(peek())) {
            while (isBareCharacter(peek()))
                out += take();
            return true;
        }
        if (peek() != QLatin1Char('"'))
            return fail(atEnd() ? QStringLiteral("unexpected end of the table") : QStringLiteral("expected a quoted string"));
        take();
        while (!atEnd() && peek() != QLatin1Char('"')) {
            const QChar c = take();
            if (c != QLatin1Char('\\')) {
                out += c;
                continue;
            }
            // A backslash as the last character has nothing to escape; leaving the loop lets the
            // check below report the unterminated string.
            if (atEnd())
                break;
            if (!readEscape(out))
                return false;
        }
        if (atEnd())
            return fail(QStringLiteral("unterminated string"));
        take();
        return true;
    }

    // Expects the backslash to be consumed and at least one character to remain, which
    // readString() checks.
    bool readEscape(QString& out)
    {
        const QChar c = take();
        switch (c.unicode()) {
        case 'n': out += QLatin1Char('\n'); return true;
        case 't': out += QLatin1Char('\t'); return true;
        case 'r': out += QLatin1Char('\r'); return true;
        case 'u':
        case 'U': {
            // Four hex digits, one UTF-16 unit: surrogate pairs come as two escapes.
            bool ok = m_position + 4 <= m_text.size();
            const ushort unit = ok ? m_text.mid(m_position, 4).toUShort(&ok, 16) : 0;
            if (!ok)
                return fail(QStringLiteral("bad \\u escape"));
            m_position += 4;
            out += QChar(unit);
            return true;
        }
        default:
            // \" \\ \' and any other character stand for themselves.
            out += c;
            return true;
        }
    }

    // Drops the rest of a broken entry: resumes at the first line after the one it began on,
    // or where the parser stopped if that is further back.
    void recoverAfter(int entryLine)
    {
        if (m_line > entryLine) {
            // The error was seen on a later line: restart at the beginning of that line.
            while (m_position > 0 && m_text[m_position - 1] != QLatin1Char('\n'))
                --m_position;
            return;
        }
        while (!atEnd() && peek() != QLatin1Char('\n'))
            take();
    }

    const QString& m_text;
    qsizetype m_position = 0;
    int m_line = 1;
    QString m_problem;
};

} // namespace

StringsTable StringsTable::parse(const QByteArray& data)
{
    StringsTable table;
    const QString text = decode(data);
    Parser parser(text);
    parser.run(table.m_entries);
    table.m_errorLine = parser.errorLine;
    table.m_errorMessage = parser.errorMessage;
    return table;
}

// A file that cannot be opened gives an empty table with no error line, so only the log tells it
// from an empty file.
StringsTable StringsTable::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SystemLog::write(QStringLiteral("cannot open string table %1").arg(path));
        return {};
    }
    StringsTable table = parse(file.readAll());
    if (table.m_errorLine)
        SystemLog::write(QStringLiteral("malformed string table %1, line %2: %3").arg(path).arg(*table.m_errorLine).arg(table.m_errorMessage));
    return table;
}

// An absent key gives nullopt, which keeps it distinct from a key whose value is empty.
std::optional<QString> StringsTable::value(const QString& key) const
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd())
        return std::nullopt;
    return *it;
}

QStringList StringsTable::keys() const
{
    // The hash has no stable order, so sorting makes the result repeatable.
    QStringList keys = m_entries.keys();
    keys.sort();
    return keys;
}

} // namespace olvy
