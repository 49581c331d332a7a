/*
 * Reads records of the reference tables by key, and perfumers also by part of their name. Each
 * manager passes its file-level statement group to DataManager; its find method then gives lookup
 * a slot of that group, the SQL, the bound key and a reader that turns a row into a record.
 * Readers address columns by position, so a select list and its column numbers must change
 * together. In the lookups by key, the record's identifier is copied from the argument, not read
 * from the row. Families, notes and stories take the language from the caller, sub-notes from the
 * current user.
 */
#include "ReferenceManagers.h"

#include "data/Columns.h"
#include "data/LocalizedText.h"
#include "data/UserLanguage.h"

namespace olvy {

namespace {
// The statements of one manager: its group and the lookup by key.
struct LookupStatements {
    // Must stay declared before `find`: members are initialised in declaration order, and the slot
    // is built from the group.
    StatementGroup group;
    StatementSlot find{group};
};
// One set per manager class at namespace scope, so all instances of a manager share the same group
// and slot.
LookupStatements familyStatements;
LookupStatements genderStatements;
LookupStatements noteStatements;
LookupStatements subNoteStatements;
LookupStatements storyStatements;
LookupStatements ownerStatements;
LookupStatements supplierStatements;
LookupStatements perfumerStatements;
// A second slot in the perfumers' group, because the search runs other SQL than the lookup by key.
// It must stay below perfumerStatements, since objects in one source file are initialised in order
// of definition.
StatementSlot perfumerSearchSlot(perfumerStatements.group);
LookupStatements bottleDesignerStatements;
LookupStatements creativeDirectionStatements;
LookupStatements accordTypeStatements;
LookupStatements pyramidTypeStatements;
} // namespace

FamilyManager::FamilyManager() : DataManager(familyStatements.group) {}

std::optional<Family> FamilyManager::findFamily(qint64 familyId, const QString& language)
{
    // With `select *` the column numbers below follow the column order of the table itself, so a
    // column inserted before the last one read would shift them. Column 3 is not read.
    return lookup(familyStatements.find, "select * from family where id = ?", bindIdentifier(familyId), [&](sqlite3_stmt* row) {
        Family family;
        family.familyId = familyId;
        family.safeName = columnText(row, 1);
        family.familyGroup = columnText(row, 2);
        const OptionalText french = columnText(row, 4);
        const OptionalText dutch = columnText(row, 5);
        // The first argument is chosen from the French and Dutch columns alone, the second also
        // from the English text. The table, column and key that follow say which stored text this
        // is.
        family.familyName = textShown(ownColumnText(language, french, dutch), textForLanguage(language, family.safeName, french, dutch),
            "family", "name", familyId, language);
        family.lastModifiedOn = columnDate(row, 6);
        return family;
    });
}

GenderManager::GenderManager() : DataManager(genderStatements.group) {}

std::optional<Gender> GenderManager::findGender(qint64 genderId)
{
    // The name is in column 1 here because the whole row is selected; the keyedRecord calls with
    // an explicit select list start at 0.
    return lookup(genderStatements.find, "select * from gender where id = ?", bindIdentifier(genderId),
                  keyedRecord(&Gender::genderId, genderId, 1, &Gender::genderName));
}

NoteManager::NoteManager() : DataManager(noteStatements.group) {}

std::optional<Note> NoteManager::findNote(qint64 noteId, const QString& language)
{
    return lookup(noteStatements.find, "select name, fr_name, nl_name, sort_order, last_modified from note where id = ?",
                  bindIdentifier(noteId), [&](sqlite3_stmt* row) {
                      Note note;
                      note.noteId = noteId;
                      const OptionalText french = columnText(row, 1);
                      const OptionalText dutch = columnText(row, 2);
                      // The English name only feeds the choice of text: Note has no field for it,
                      // unlike Family and Story with their safe texts.
                      note.noteName = textShown(ownColumnText(language, french, dutch),
                          textForLanguage(language, columnText(row, 0), french, dutch), "note", "name", noteId,
                          language);
                      note.sortOrder = columnInteger(row, 3);
                      note.lastModifiedOn = columnDate(row, 4);
                      return note;
                  });
}

SubNoteManager::SubNoteManager() : DataManager(subNoteStatements.group) {}

std::optional<SubNote> SubNoteManager::findSubNote(const OptionalText& subNoteId)
{
    // The key is dereferenced below, which is undefined for an absent optional. A present but
    // empty key passes this test and is looked up.
    if (!subNoteId)
        return std::nullopt;
    // Sub-notes have text keys, hence bindText where the other lookups use bindIdentifier.
    std::optional<SubNote> subNote = lookup(subNoteStatements.find, "select sub_note, last_modified from sub_note where id = ?",
        bindText(*subNoteId), keyedRecord(&SubNote::subNoteId, subNoteId, 0, &SubNote::subNote));
    // The select has no French or Dutch column, so there is no own-language text to pass and the
    // stored text goes in as the second argument. This happens after the lookup because
    // keyedRecord takes no language.
    if (subNote)
        subNote->subNote = textShown(std::nullopt, subNote->subNote, "sub_note", "sub_note", *subNoteId, currentUserLanguage());
    return subNote;
}

StoryManager::StoryManager() : DataManager(storyStatements.group) {}

std::optional<Story> StoryManager::findStory(qint64 storyId, const QString& language)
{
    // The date comes second in this list, before the translations, so the numbers differ from
    // those in findNote: date 1, French 2, Dutch 3.
    return lookup(storyStatements.find, "select story, last_modified, fr_story, nl_story from story where id = ?",
                  bindIdentifier(storyId), [&](sqlite3_stmt* row) {
                      Story story;
                      story.storyId = storyId;
                      story.safeStory = columnText(row, 0);
                      story.lastModifiedOn = columnDate(row, 1);
                      const OptionalText french = columnText(row, 2);
                      const OptionalText dutch = columnText(row, 3);
                      story.story = textShown(ownColumnText(language, french, dutch),
                          textForLanguage(language, story.safeStory, french, dutch), "story", "story", storyId,
                          language);
                      return story;
                  });
}

OwnerManager::OwnerManager() : DataManager(ownerStatements.group) {}

std::optional<Owner> OwnerManager::findOwner(qint64 ownerId)
{
    // The fields are listed in select order from column 0: name 0, url 1, with the date after
    // them.
    return lookup(ownerStatements.find, "select name, url, last_modified from owner where id = ?", bindIdentifier(ownerId),
                  keyedRecord(&Owner::ownerId, ownerId, 0, &Owner::ownerName, &Owner::url));
}

SupplierManager::SupplierManager() : DataManager(supplierStatements.group) {}

std::optional<Supplier> SupplierManager::findSupplier(qint64 supplierId)
{
    return lookup(supplierStatements.find, "select name, url, last_modified from supplier where id = ?",
                  bindIdentifier(supplierId), keyedRecord(&Supplier::supplierId, supplierId, 0, &Supplier::supplierName, &Supplier::url));
}

PerfumerManager::PerfumerManager() : DataManager(perfumerStatements.group) {}

std::optional<Perfumer> PerfumerManager::findPerfumer(qint64 perfumerId)
{
    return lookup(perfumerStatements.find, "select name, last_modified from perfumer where id = ?", bindIdentifier(perfumerId),
                  keyedRecord(&Perfumer::perfumerId, perfumerId, 0, &Perfumer::perfumerName));
}

QList<Perfumer> PerfumerManager::findPerfumersForSearchTerm(const QString& term)
{
    // Both sides are upper-cased so that letter case does not matter: the term "jean" reaches
    // containing() as "JEAN" and is compared with upper(name).
    return collect(perfumerSearchSlot, "select * from perfumer where upper(name) like ?001", bindText(containing(term.toUpper())),
                   [](sqlite3_stmt* row) {
                       Perfumer perfumer;
                       // No single key was asked for, so the identifier has to come from the row.
                       perfumer.perfumerId = columnInteger(row, 0);
                       perfumer.perfumerName = columnText(row, 1);
                       perfumer.lastModifiedOn = columnDate(row, 2);
                       return perfumer;
                   });
}

BottleDesignerManager::BottleDesignerManager() : DataManager(bottleDesignerStatements.group) {}

std::optional<BottleDesigner> BottleDesignerManager::findBottleDesigner(qint64 bottleDesignerId)
{
    return lookup(bottleDesignerStatements.find, "select name, url, last_modified from bottle_designer where id = ?",
                  bindIdentifier(bottleDesignerId),
                  keyedRecord(&BottleDesigner::bottleDesignerId, bottleDesignerId, 0, &BottleDesigner::designerName,
                              &BottleDesigner::designerURL));
}

CreativeDirectionManager::CreativeDirectionManager() : DataManager(creativeDirectionStatements.group) {}

std::optional<CreativeDirection> CreativeDirectionManager::findCreativeDirection(qint64 fragranceId)
{
    // The key is the fragrance's identifier, so the record is found and identified by its
    // fragrance.
    return lookup(creativeDirectionStatements.find,
                  "select direction, last_modified from creative_direction where fragrance_id = ?", bindIdentifier(fragranceId),
                  keyedRecord(&CreativeDirection::fragranceId, fragranceId, 0, &CreativeDirection::direction));
}

AccordTypeManager::AccordTypeManager() : DataManager(accordTypeStatements.group) {}

std::optional<AccordType> AccordTypeManager::findAccordType(qint64 accordTypeId)
{
    // AccordType has no modification date and none is selected, so the row is read by hand; the
    // records built by keyedRecord all have one.
    return lookup(accordTypeStatements.find, "select accord_type from accord_type where id = ?", bindIdentifier(accordTypeId),
                  [&](sqlite3_stmt* row) {
                      AccordType type;
                      type.accordTypeId = accordTypeId;
                      type.accordType = columnText(row, 0);
                      return type;
                  });
}

PyramidTypeManager::PyramidTypeManager() : DataManager(pyramidTypeStatements.group) {}

std::optional<PyramidType> PyramidTypeManager::findPyramidType(qint64 pyramidTypeId)
{
    return lookup(pyramidTypeStatements.find, "select type, last_modified from pyramid_type where id = ?",
                  bindIdentifier(pyramidTypeId), keyedRecord(&PyramidType::pyramidTypeId, pyramidTypeId, 0, &PyramidType::type));
}

} // namespace olvy
