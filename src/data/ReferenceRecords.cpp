/*
 * Supplies each reference record's table of named fields, which OlvyObject walks to list key
 * paths, fetch one value or print a description. A table is a local static: it is built on the
 * first call, which C++ guards against concurrent callers, and then shared by all records of the
 * class. It stores member pointers, so each read shows the object's present values. The order of
 * the entries is the order of the printed lines.
 */
#include "ReferenceRecords.h"

namespace olvy {

const KeyPathTable& Family::keyPathTable() const
{
    // Both names are listed: familyName follows the language asked for, safeName is the base text.
    static const KeyPathTable table = {
        keyPath("familyId", &Family::familyId),
        keyPath("familyName", &Family::familyName),
        keyPath("familyGroup", &Family::familyGroup),
        keyPath("lastModifiedOn", &Family::lastModifiedOn),
        keyPath("safeName", &Family::safeName),
    };
    return table;
}

const KeyPathTable& Gender::keyPathTable() const
{
    // The strings are what valueForKeyPath() compares, exactly and with case; renaming one changes
    // the lookups and the printed text alike.
    static const KeyPathTable table = {
        keyPath("genderId", &Gender::genderId),
        keyPath("genderName", &Gender::genderName),
        keyPath("lastModifiedOn", &Gender::lastModifiedOn),
    };
    return table;
}

const KeyPathTable& Note::keyPathTable() const
{
    // A new field needs a type with its own describeValue overload. A plain int would not compile,
    // being equally convertible to qint64 and bool.
    static const KeyPathTable table = {
        keyPath("noteId", &Note::noteId),
        keyPath("noteName", &Note::noteName),
        keyPath("sortOrder", &Note::sortOrder),
        keyPath("lastModifiedOn", &Note::lastModifiedOn),
    };
    return table;
}

const KeyPathTable& SubNote::keyPathTable() const
{
    static const KeyPathTable table = {
        keyPath("subNoteId", &SubNote::subNoteId),
        keyPath("subNote", &SubNote::subNote),
        keyPath("lastModifiedOn", &SubNote::lastModifiedOn),
    };
    return table;
}

const KeyPathTable& Story::keyPathTable() const
{
    // When a translation is missing, story prints as "(null)" and safeStory still shows the base
    // text.
    static const KeyPathTable table = {
        keyPath("storyId", &Story::storyId),
        keyPath("story", &Story::story),
        keyPath("lastModifiedOn", &Story::lastModifiedOn),
        keyPath("safeStory", &Story::safeStory),
    };
    return table;
}

const KeyPathTable& Owner::keyPathTable() const
{
    static const KeyPathTable table = {
        keyPath("ownerId", &Owner::ownerId),
        keyPath("ownerName", &Owner::ownerName),
        keyPath("url", &Owner::url),
        keyPath("lastModifiedOn", &Owner::lastModifiedOn),
    };
    return table;
}

const KeyPathTable& Supplier::keyPathTable() const
{
    // keyPath() casts the object to the member's class without a check, so only members of this
    // very class belong here.
    static const KeyPathTable table = {
        keyPath("supplierId", &Supplier::supplierId),
        keyPath("supplierName", &Supplier::supplierName),
        keyPath("url", &Supplier::url),
        keyPath("lastModifiedOn", &Supplier::lastModifiedOn),
    };
    return table;
}

const KeyPathTable& Perfumer::keyPathTable() const
{
    static const KeyPathTable table = {
        keyPath("perfumerId", &Perfumer::perfumerId),
        keyPath("perfumerName", &Perfumer::perfumerName),
        keyPath("lastModifiedOn", &Perfumer::lastModifiedOn),
    };
    return table;
}

const KeyPathTable& BottleDesigner::keyPathTable() const
{
    // The identifier is not listed, so descriptions omit it and
    // valueForKeyPath("bottleDesignerId") gives an empty string.
    static const KeyPathTable table = {
        keyPath("designerName", &BottleDesigner::designerName),
        keyPath("designerURL", &BottleDesigner::designerURL),
        keyPath("lastModifiedOn", &BottleDesigner::lastModifiedOn),
    };
    return table;
}

const KeyPathTable& CreativeDirection::keyPathTable() const
{
    static const KeyPathTable table = {
        keyPath("fragranceId", &CreativeDirection::fragranceId),
        keyPath("direction", &CreativeDirection::direction),
        keyPath("lastModifiedOn", &CreativeDirection::lastModifiedOn),
    };
    return table;
}

const KeyPathTable& AccordType::keyPathTable() const
{
    // With one entry, a description is the class name line and a single accordType line.
    static const KeyPathTable table = {
        keyPath("accordType", &AccordType::accordType),
    };
    return table;
}

const KeyPathTable& PyramidType::keyPathTable() const
{
    // Names are read as Latin-1, so keep them to plain ASCII letters.
    static const KeyPathTable table = {
        keyPath("pyramidTypeId", &PyramidType::pyramidTypeId),
        keyPath("type", &PyramidType::type),
        keyPath("lastModifiedOn", &PyramidType::lastModifiedOn),
    };
    return table;
}

} // namespace olvy
