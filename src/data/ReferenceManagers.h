#pragma once

#include "data/DataManager.h"
#include "data/ReferenceRecords.h"

#include <QList>

#include <optional>

namespace olvy {

// One lookup manager per reference table. Each record's identifier is the key asked for;
// the localised display texts have no fall-back: a missing French or Dutch text stays absent.

class FamilyManager final : public DataManager {
public:
    FamilyManager();
    std::optional<Family> findFamily(qint64 familyId, const QString& language);
};

class GenderManager final : public DataManager {
public:
    GenderManager();
    std::optional<Gender> findGender(qint64 genderId);
};

class NoteManager final : public DataManager {
public:
    NoteManager();
    std::optional<Note> findNote(qint64 noteId, const QString& language);
};

class SubNoteManager final : public DataManager {
public:
    SubNoteManager();
    // No key gives no record, without asking the database.
    std::optional<SubNote> findSubNote(const OptionalText& subNoteId);
};

class StoryManager final : public DataManager {
public:
    StoryManager();
    std::optional<Story> findStory(qint64 storyId, const QString& language);
};

class OwnerManager final : public DataManager {
public:
    OwnerManager();
    std::optional<Owner> findOwner(qint64 ownerId);
};

class SupplierManager final : public DataManager {
public:
    SupplierManager();
    std::optional<Supplier> findSupplier(qint64 supplierId);
};

class PerfumerManager final : public DataManager {
public:
    PerfumerManager();
    std::optional<Perfumer> findPerfumer(qint64 perfumerId);
    // Perfumers whose name contains `term` in any letter case, in stored order.
    QList<Perfumer> findPerfumersForSearchTerm(const QString& term);
};

class BottleDesignerManager final : public DataManager {
public:
    BottleDesignerManager();
    std::optional<BottleDesigner> findBottleDesigner(qint64 bottleDesignerId);
};

class CreativeDirectionManager final : public DataManager {
public:
    CreativeDirectionManager();
    std::optional<CreativeDirection> findCreativeDirection(qint64 fragranceId);
};

class AccordTypeManager final : public DataManager {
public:
    AccordTypeManager();
    std::optional<AccordType> findAccordType(qint64 accordTypeId);
};

class PyramidTypeManager final : public DataManager {
public:
    PyramidTypeManager();
    std::optional<PyramidType> findPyramidType(qint64 pyramidTypeId);
};

} // namespace olvy
