#pragma once

#include "data/OlvyObject.h"

namespace olvy {

// The small reference tables that describe a fragrance, one record per table.

// A fragrance family; `familyName` in the language asked for, `safeName` in English.
class Family final : public OlvyObject {
public:
    qint64 familyId = 0;
    OptionalText familyName;
    OptionalText familyGroup;
    OptionalDate lastModifiedOn;
    OptionalText safeName;

    QString className() const override { return QStringLiteral("Family"); }
    const KeyPathTable& keyPathTable() const override;
};

// A gender by its stored name.
class Gender final : public OlvyObject {
public:
    qint64 genderId = 0;
    OptionalText genderName;
    OptionalDate lastModifiedOn;

    // Exact, case-sensitive comparisons of the stored name.
    bool isMasculine() const { return genderName == QStringLiteral("Masculine"); }
    bool isFeminine() const { return genderName == QStringLiteral("Feminine"); }
    bool isUnisex() const { return genderName == QStringLiteral("Unisex"); }

    QString className() const override { return QStringLiteral("Gender"); }
    const KeyPathTable& keyPathTable() const override;
};

// A main note, named in the language asked for only.
class Note final : public OlvyObject {
public:
    qint64 noteId = 0;
    OptionalText noteName;
    qint64 sortOrder = 0;
    OptionalDate lastModifiedOn;

    QString className() const override { return QStringLiteral("Note"); }
    const KeyPathTable& keyPathTable() const override;
};

// A sub-note under its text code.
class SubNote final : public OlvyObject {
public:
    OptionalText subNoteId;
    OptionalText subNote;
    OptionalDate lastModifiedOn;

    QString className() const override { return QStringLiteral("SubNote"); }
    const KeyPathTable& keyPathTable() const override;
};

// A fragrance's story; `story` in the language asked for, `safeStory` in English.
class Story final : public OlvyObject {
public:
    qint64 storyId = 0;
    OptionalText story;
    OptionalDate lastModifiedOn;
    OptionalText safeStory;

    QString className() const override { return QStringLiteral("Story"); }
    const KeyPathTable& keyPathTable() const override;
};

// The firm that owns a brand.
class Owner final : public OlvyObject {
public:
    qint64 ownerId = 0;
    OptionalText ownerName;
    OptionalText url;
    OptionalDate lastModifiedOn;

    QString className() const override { return QStringLiteral("Owner"); }
    const KeyPathTable& keyPathTable() const override;
};

// A firm that supplies fragrances.
class Supplier final : public OlvyObject {
public:
    qint64 supplierId = 0;
    OptionalText supplierName;
    OptionalText url;
    OptionalDate lastModifiedOn;

    QString className() const override { return QStringLiteral("Supplier"); }
    const KeyPathTable& keyPathTable() const override;
};

// A perfumer who composes fragrances.
class Perfumer final : public OlvyObject {
public:
    qint64 perfumerId = 0;
    OptionalText perfumerName;
    OptionalDate lastModifiedOn;

    QString className() const override { return QStringLiteral("Perfumer"); }
    const KeyPathTable& keyPathTable() const override;
};

// A designer of bottles.
class BottleDesigner final : public OlvyObject {
public:
    qint64 bottleDesignerId = 0;
    OptionalText designerName;
    OptionalText designerURL;
    OptionalDate lastModifiedOn;

    QString className() const override { return QStringLiteral("BottleDesigner"); }
    const KeyPathTable& keyPathTable() const override;
};

// The creative direction of one fragrance.
class CreativeDirection final : public OlvyObject {
public:
    qint64 fragranceId = 0;
    OptionalText direction;
    OptionalDate lastModifiedOn;

    QString className() const override { return QStringLiteral("CreativeDirection"); }
    const KeyPathTable& keyPathTable() const override;
};

// A type of accord.
class AccordType final : public OlvyObject {
public:
    qint64 accordTypeId = 0;
    OptionalText accordType;

    QString className() const override { return QStringLiteral("AccordType"); }
    const KeyPathTable& keyPathTable() const override;
};

// A level of the notes pyramid: 1 top, 2 middle, 3 base.
class PyramidType final : public OlvyObject {
public:
    qint64 pyramidTypeId = 0;
    OptionalText type;
    OptionalDate lastModifiedOn;

    QString className() const override { return QStringLiteral("PyramidType"); }
    const KeyPathTable& keyPathTable() const override;
};

} // namespace olvy
