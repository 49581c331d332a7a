#include "TextFolding.h"

#include <sqlite3.h>

#include <QList>

#include <array>

namespace olvy::TextFolding {

namespace {

// Letters that carry no accent to strip but that a reader takes for plain ones.
const char* specialFolding(char32_t c)
{
    switch (c) {
    case U'ß': case U'ẞ': return "SS";
    case U'œ': case U'Œ': return "OE";
    case U'æ': case U'Æ': return "AE";
    case U'ø': case U'Ø': return "O";
    case U'đ': case U'Đ': case U'ð': case U'Ð': return "D";
    case U'ł': case U'Ł': return "L";
    case U'þ': case U'Þ': return "TH";
    case U'ħ': case U'Ħ': return "H";
    case U'ŧ': case U'Ŧ': return "T";
    case U'ı': return "I";
    }
    return nullptr;
}

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing;
}

// One code point folded: its compatibility decomposition without marks, in upper case.
QByteArray foldCodePoint(char32_t c)
{
    if (const char* special = specialFolding(c))
        return special;
    QString folded;
    for (const char32_t part : QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD).toUcs4()) {
        if (!isMark(part))
            folded += QString::fromUcs4(&part, 1).toUpper();
    }
    return folded.toUtf8();
}

// Latin, its accents and the combining marks fold by table; the rest of Unicode is rare in a
// catalogue and folds one code point at a time.
constexpr char32_t kTableEnd = 0x370;
const std::array<QByteArray, kTableEnd>& table()
{
    static const std::array<QByteArray, kTableEnd> folded = [] {
        std::array<QByteArray, kTableEnd> entries;
        for (char32_t c = 0; c < kTableEnd; ++c)
            entries[c] = foldCodePoint(c);
        return entries;
    }();
    return folded;
}

// The code point starting at `text[i]`, advancing `i`; a malformed byte stands for itself.
char32_t decode(const unsigned char* text, qsizetype size, qsizetype& i)
{
    const unsigned char lead = text[i];
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length == 1 || i + length > size) {
        ++i;
        return lead;
    }
    char32_t c = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if ((text[i + k] & 0xC0) != 0x80) {
            ++i;
            return lead;
        }
        c = (c << 6) | (text[i + k] & 0x3F);
    }
    i += length;
    return c;
}

// Whether `text` is ASCII without lower-case letters, and so its own folding.
bool isFoldedAscii(const unsigned char* text, int size)
{
    unsigned char seen = 0;
    for (int i = 0; i < size; ++i)
        seen |= text[i] >= 'a' && text[i] <= 'z' ? 0x80 : text[i];
    return seen < 0x80;
}

void foldFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const unsigned char* text = sqlite3_value_text(arguments[0]);
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    // Called once per row a search scans. Search texts the catalogue tools compose are folded
    // already, so the common case hands the text back as it is.
    const int size = sqlite3_value_bytes(arguments[0]);
    if (isFoldedAscii(text, size)) {
        sqlite3_result_value(context, arguments[0]);
        return;
    }
    thread_local QByteArray folded;  // reused rather than allocated each time
    folded.clear();
    appendFolded(reinterpret_cast<const char*>(text), size, folded);
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

} // namespace

void appendFolded(const char* text, qsizetype size, QByteArray& folded)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (qsizetype i = 0; i < size;) {
        // A run of ASCII goes in at once, upper-cased.
        qsizetype end = i;
        while (end < size && bytes[end] < 0x80)
            ++end;
        if (end > i) {
            const qsizetype at = folded.size();
            folded.resize(at + (end - i));
            char* out = folded.data() + at;
            for (; i < end; ++i, ++out)
                *out = char(bytes[i] >= 'a' && bytes[i] <= 'z' ? bytes[i] - ('a' - 'A') : bytes[i]);
            continue;
        }
        const char32_t c = decode(bytes, size, i);
        folded += c < kTableEnd ? table()[c] : foldCodePoint(c);
    }
}

QString fold(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray folded;
    folded.reserve(utf8.size());
    appendFolded(utf8.constData(), utf8.size(), folded);
    return QString::fromUtf8(folded);
}

bool registerFunction(sqlite3* database)
{
    return sqlite3_create_function_v2(database, "fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                      &foldFunction, nullptr, nullptr, nullptr)
        == SQLITE_OK;
}

} // namespace olvy::TextFolding
