#include "ReferenceManagers.h"

#include "data/Columns.h"

namespace olvy {

namespace {
StatementGroup familyStatements;
StatementSlot familySlot(familyStatements);
StatementGroup genderStatements;
StatementSlot genderSlot(genderStatements);
StatementGroup noteStatements;
StatementSlot noteSlot(noteStatements);
StatementGroup subNoteStatements;
StatementSlot subNoteSlot(subNoteStatements);
StatementGroup storyStatements;
StatementSlot storySlot(storyStatements);
StatementGroup ownerStatements;
StatementSlot ownerSlot(ownerStatements);
StatementGroup supplierStatements;
StatementSlot supplierSlot(supplierStatements);
StatementGroup perfumerStatements;
StatementSlot perfumerSlot(perfumerStatements);
StatementSlot perfumerSearchSlot(perfumerStatements);
StatementGroup bottleDesignerStatements;
StatementSlot bottleDesignerSlot(bottleDesignerStatements);
StatementGroup creativeDirectionStatements;
StatementSlot creativeDirectionSlot(creativeDirectionStatements);
StatementGroup accordTypeStatements;
StatementSlot accordTypeSlot(accordTypeStatements);
StatementGroup pyramidTypeStatements;
StatementSlot pyramidTypeSlot(pyramidTypeStatements);
} // namespace

FamilyManager::FamilyManager() : DataManager(familyStatements) {}

std::optional<Family> FamilyManager::findFamily(qint64 familyId, const QString& language)
{
    return lookup(familySlot, "select * from family where id = ?", bindIdentifier(familyId), [&](sqlite3_stmt* row) {
        Family family;
        family.familyId = familyId;
        family.safeName = columnText(row, 1);
        family.familyGroup = columnText(row, 2);
        family.familyName = textForLanguage(language, family.safeName, columnText(row, 4), columnText(row, 5));
        family.lastModifiedOn = columnDate(row, 6);
        return family;
    });
}

GenderManager::GenderManager() : DataManager(genderStatements) {}

std::optional<Gender> GenderManager::findGender(qint64 genderId)
{
    return lookup(genderSlot, "select * from gender where id = ?", bindIdentifier(genderId), [&](sqlite3_stmt* row) {
        Gender gender;
        gender.genderId = genderId;
        gender.genderName = columnText(row, 1);
        gender.lastModifiedOn = columnDate(row, 2);
        return gender;
    });
}

NoteManager::NoteManager() : DataManager(noteStatements) {}

std::optional<Note> NoteManager::findNote(qint64 noteId, const QString& language)
{
    return lookup(noteSlot, "select name, fr_name, nl_name, sort_order, last_modified from note where id = ?",
                  bindIdentifier(noteId), [&](sqlite3_stmt* row) {
                      Note note;
                      note.noteId = noteId;
                      note.noteName = textForLanguage(language, columnText(row, 0), columnText(row, 1), columnText(row, 2));
                      note.sortOrder = columnInteger(row, 3);
                      note.lastModifiedOn = columnDate(row, 4);
                      return note;
                  });
}

SubNoteManager::SubNoteManager() : DataManager(subNoteStatements) {}

std::optional<SubNote> SubNoteManager::findSubNote(const OptionalText& subNoteId)
{
    if (!subNoteId)
        return std::nullopt;
    return lookup(subNoteSlot, "select sub_note, last_modified from sub_note where id = ?", bindText(*subNoteId),
                  [&](sqlite3_stmt* row) {
                      SubNote subNote;
                      subNote.subNoteId = subNoteId;
                      subNote.subNote = columnText(row, 0);
                      subNote.lastModifiedOn = columnDate(row, 1);
                      return subNote;
                  });
}

StoryManager::StoryManager() : DataManager(storyStatements) {}

std::optional<Story> StoryManager::findStory(qint64 storyId, const QString& language)
{
    return lookup(storySlot, "select story, last_modified, fr_story, nl_story from story where id = ?", bindIdentifier(storyId),
                  [&](sqlite3_stmt* row) {
                      Story story;
                      story.storyId = storyId;
                      story.safeStory = columnText(row, 0);
                      story.lastModifiedOn = columnDate(row, 1);
                      story.story = textForLanguage(language, story.safeStory, columnText(row, 2), columnText(row, 3));
                      return story;
                  });
}

OwnerManager::OwnerManager() : DataManager(ownerStatements) {}

std::optional<Owner> OwnerManager::findOwner(qint64 ownerId)
{
    return lookup(ownerSlot, "select name, url, last_modified from owner where id = ?", bindIdentifier(ownerId),
                  [&](sqlite3_stmt* row) {
                      Owner owner;
                      owner.ownerId = ownerId;
                      owner.ownerName = columnText(row, 0);
                      owner.url = columnText(row, 1);
                      owner.lastModifiedOn = columnDate(row, 2);
                      return owner;
                  });
}

SupplierManager::SupplierManager() : DataManager(supplierStatements) {}

std::optional<Supplier> SupplierManager::findSupplier(qint64 supplierId)
{
    return lookup(supplierSlot, "select name, url, last_modified from supplier where id = ?", bindIdentifier(supplierId),
                  [&](sqlite3_stmt* row) {
                      Supplier supplier;
                      supplier.supplierId = supplierId;
                      supplier.supplierName = columnText(row, 0);
                      supplier.url = columnText(row, 1);
                      supplier.lastModifiedOn = columnDate(row, 2);
                      return supplier;
                  });
}

PerfumerManager::PerfumerManager() : DataManager(perfumerStatements) {}

std::optional<Perfumer> PerfumerManager::findPerfumer(qint64 perfumerId)
{
    return lookup(perfumerSlot, "select name, last_modified from perfumer where id = ?", bindIdentifier(perfumerId),
                  [&](sqlite3_stmt* row) {
                      Perfumer perfumer;
                      perfumer.perfumerId = perfumerId;
                      perfumer.perfumerName = columnText(row, 0);
                      perfumer.lastModifiedOn = columnDate(row, 1);
                      return perfumer;
                  });
}

QList<Perfumer> PerfumerManager::findPerfumersForSearchTerm(const QString& term)
{
    return collect(perfumerSearchSlot, "select * from perfumer where upper(name) like ?001", bindText(containing(term.toUpper())),
                   [](sqlite3_stmt* row) {
                       Perfumer perfumer;
                       perfumer.perfumerId = columnInteger(row, 0);
                       perfumer.perfumerName = columnText(row, 1);
                       perfumer.lastModifiedOn = columnDate(row, 2);
                       return perfumer;
                   });
}

BottleDesignerManager::BottleDesignerManager() : DataManager(bottleDesignerStatements) {}

std::optional<BottleDesigner> BottleDesignerManager::findBottleDesigner(qint64 bottleDesignerId)
{
    return lookup(bottleDesignerSlot, "select name, url, last_modified from bottle_designer where id = ?",
                  bindIdentifier(bottleDesignerId), [&](sqlite3_stmt* row) {
                      BottleDesigner designer;
                      designer.bottleDesignerId = bottleDesignerId;
                      designer.designerName = columnText(row, 0);
                      designer.designerURL = columnText(row, 1);
                      designer.lastModifiedOn = columnDate(row, 2);
                      return designer;
                  });
}

CreativeDirectionManager::CreativeDirectionManager() : DataManager(creativeDirectionStatements) {}

std::optional<CreativeDirection> CreativeDirectionManager::findCreativeDirection(qint64 fragranceId)
{
    return lookup(creativeDirectionSlot, "select direction, last_modified from creative_direction where fragrance_id = ?",
                  bindIdentifier(fragranceId), [&](sqlite3_stmt* row) {
                      CreativeDirection direction;
                      direction.fragranceId = fragranceId;
                      direction.direction = columnText(row, 0);
                      direction.lastModifiedOn = columnDate(row, 1);
                      return direction;
                  });
}

AccordTypeManager::AccordTypeManager() : DataManager(accordTypeStatements) {}

std::optional<AccordType> AccordTypeManager::findAccordType(qint64 accordTypeId)
{
    return lookup(accordTypeSlot, "select accord_type from accord_type where id = ?", bindIdentifier(accordTypeId),
                  [&](sqlite3_stmt* row) {
                      AccordType type;
                      type.accordTypeId = accordTypeId;
                      type.accordType = columnText(row, 0);
                      return type;
                  });
}

PyramidTypeManager::PyramidTypeManager() : DataManager(pyramidTypeStatements) {}

std::optional<PyramidType> PyramidTypeManager::findPyramidType(qint64 pyramidTypeId)
{
    return lookup(pyramidTypeSlot, "select type, last_modified from pyramid_type where id = ?", bindIdentifier(pyramidTypeId),
                  [&](sqlite3_stmt* row) {
                      PyramidType type;
                      type.pyramidTypeId = pyramidTypeId;
                      type.type = columnText(row, 0);
                      type.lastModifiedOn = columnDate(row, 1);
                      return type;
                  });
}

} // namespace olvy
