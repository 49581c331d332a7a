/*
 * Reads XML or binary property lists through libplist and turns the node tree into Qt values,
 * which can also be rendered as indented text for log lines. Both ways in, from bytes or from a
 * file, go through parse, which screens XML for depth before libplist sees it, converts the tree
 * recursively and then frees it. Nesting is limited twice, by a scan of the raw tags and by a
 * depth count in the conversion. Failure is an invalid QVariant; the file readers log the reason,
 * while reading from bytes drops it.
 */
#include "PropertyList.h"

#include "platform/foundation/SystemLog.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace olvy {

namespace {

// Dates in property lists count from 2001-01-01 00:00 UTC.
constexpr qint64 kReferenceDateOffset = 978307200;

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

// Takes ownership of a string libplist allocated: copies it, then frees it. A null pointer gives a
// null QString, and freeing it does nothing.
QString takeString(char* text)
{
    QString result = QString::fromUtf8(text);
    std::free(text);
    return result;
}

// Deeper than any configuration needs; a file nested further (thousands deep) would overflow the
// stack of the conversion below, so it is refused whole.
constexpr int kDeepestNesting = 64;

// `node` as a value; none, with `*tooDeep` set, when it nests deeper than kDeepestNesting.
QVariant toVariant(plist_t node, int depth, bool* tooDeep)
{
    // The root is at depth 0, so values down to depth 64 convert and one at 65 is refused. The
    // flag is shared by the whole recursion, and the caller must drop the partly filled result
    // once it is set.
    if (depth > kDeepestNesting) {
        *tooDeep = true;
        return {};
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        // Negative integers are stored in two's complement.
        uint64_t value = 0;
        // A stored -1 arrives as 2^64 - 1, and the cast to qint64 makes it -1 again.
        plist_get_uint_val(node, &value);
        return qint64(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        return takeString(text);
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // Worked in milliseconds: 1 second and 500000 microseconds give (978307200 + 1) * 1000 +
        // 500. What is finer than a millisecond is cut off.
        return QDateTime::fromMSecsSinceEpoch((kReferenceDateOffset + seconds) * 1000 + microseconds / 1000,
                                              QTimeZone::utc());
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        // QByteArray copies the bytes, so libplist's buffer can be freed right after.
        const QByteArray data(bytes, qsizetype(length));
        std::free(bytes);
        return data;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        // The items still belong to the array node; they go when the root is freed and must not be
        // freed here.
        for (uint32_t i = 0; i < count; ++i)
            list.append(toVariant(plist_array_get_item(node, i), depth + 1, tooDeep));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            // A null value marks the end of the dictionary, not an empty entry.
            if (!value) {
                std::free(key);
                break;
            }
            // takeString frees the key, while the value stays owned by the tree. The map sorts by
            // key, so the file's order is lost, and a repeated key keeps its last value.
            map.insert(takeString(key), toVariant(value, depth + 1, tooDeep));
        }
        // The iterator is a separate allocation that freeing the tree does not cover.
        std::free(iterator);
        return map;
    }
    case PLIST_UID:
    case PLIST_NONE:
        break;
    }
    return {};
}

QString indent(int depth) { return QString(qsizetype(depth) * 4, QLatin1Char(' ')); }

// Renders containers recursively, one entry per line, four spaces deeper per level. The caller has
// already placed the opening bracket, so only the entries and the closing bracket are indented
// here. Text is quoted but not escaped, so the result is for reading, not for parsing back.
QString describeValue(const QVariant& value, int depth)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QString text = QStringLiteral("{\n");
        for (auto it = map.begin(); it != map.end(); ++it)
            text += indent(depth + 1) + it.key() + QStringLiteral(" = ") + describeValue(it.value(), depth + 1) + QStringLiteral(";\n");
        return text + indent(depth) + QLatin1Char('}');
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        QString text = QStringLiteral("(\n");
        for (qsizetype i = 0; i < list.size(); ++i)
            text += indent(depth + 1) + describeValue(list[i], depth + 1) + (i + 1 < list.size() ? QStringLiteral(",\n") : QStringLiteral("\n"));
        return text + indent(depth) + QLatin1Char(')');
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QString:
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case QMetaType::QByteArray:
        return QLatin1Char('<') + QString::fromLatin1(value.toByteArray().toHex()) + QLatin1Char('>');
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

// Whether the XML text `data` opens more than kDeepestNesting dictionaries and arrays inside
// one another: told from the tags alone, before the parser, which recurses once per level and
// overflows the stack long before it could be asked (200,000 levels).
bool nestsTooDeep(const QByteArray& data)
{
    // Compares only the start of the tag name, so a tag with attributes counts too.
    const auto isContainer = [&data](qsizetype name) {
        return data.mid(name, 4) == "dict" || data.mid(name, 5) == "array";
    };
    int depth = 0;
    for (qsizetype open = data.indexOf('<'); open >= 0; open = data.indexOf('<', open + 1)) {
        if (data.mid(open + 1, 1) == "/") {
            // Closing tags of other elements leave the depth alone.
            depth -= isContainer(open + 2) ? 1 : 0;
            continue;
        }
        const qsizetype close = data.indexOf('>', open);
        // A self-closing tag such as <dict/> holds nothing and is not counted; the increment comes
        // last so that it runs only for a real opening. The limit is one higher than
        // kDeepestNesting because the root container counts as 1 here but as depth 0 in toVariant:
        // the 66th open container is the one toVariant would meet at depth 65.
        if (isContainer(open + 1) && close > 0 && data.at(close - 1) != '/' && ++depth > kDeepestNesting + 1)
            return true;
    }
    return false;
}

// The value of `data`, or none with the reason.
QVariant parse(const QByteArray& data, QString* reason)
{
    *reason = QStringLiteral("neither XML nor binary");
    if (data.isEmpty())
        return {};
    // A binary list has no tags to scan, so its depth is judged only by toVariant, after parsing.
    if (!data.startsWith("bplist") && nestsTooDeep(data)) {
        *reason = QStringLiteral("nested deeper than %1 levels").arg(kDeepestNesting);
        return {};
    }
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    // Frees the whole tree on every return below. The converted value holds its own copies and
    // outlives it.
    const PlistPointer owner(root);
    if (!root)
        return {};
    bool tooDeep = false;
    QVariant value = toVariant(root, 0, &tooDeep);
    if (!tooDeep)
        return value;
    *reason = QStringLiteral("nested deeper than %1 levels").arg(kDeepestNesting);
    return {};
}

} // namespace

QVariant PropertyList::fromData(const QByteArray& data)
{
    QString reason;
    return parse(data, &reason);
}

QVariant PropertyList::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SystemLog::write(QStringLiteral("cannot open property list %1").arg(path));
        return {};
    }
    QString reason;
    QVariant root = parse(file.readAll(), &reason);
    if (!root.isValid())
        SystemLog::write(QStringLiteral("malformed property list %1: %2").arg(path, reason));
    return root;
}

QVariantMap PropertyList::dictionaryWithContentsOfFile(const QString& path)
{
    const QVariant root = readFile(path);
    // An invalid root was already logged by readFile, so only a valid root of another type gets a
    // line here. Either way toMap() then gives an empty map.
    if (root.isValid() && root.typeId() != QMetaType::QVariantMap)
        SystemLog::write(QStringLiteral("property list %1 has no dictionary at its root").arg(path));
    return root.toMap();
}

QString PropertyList::describe(const QVariant& value)
{
    return describeValue(value, 0);
}

} // namespace olvy
