#pragma once

#include "data/OlvyObject.h"

namespace olvy {

// One of the eight styles, named in the user language.
class FragranceStyle final : public OlvyObject {
public:
    qint64 styleId = 0;
    OptionalText name;

    QString className() const override { return QStringLiteral("FragranceStyle"); }
    const KeyPathTable& keyPathTable() const override;
};

} // namespace olvy
