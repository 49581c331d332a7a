#pragma once

#include "platform/ui/Image.h"

#include <QStringList>

namespace olvy {

// The family names on the wheel's disc. They are drawn into a copy of the disc picture, at the
// picture's own pixels per point, so the disc stays one picture that turns and its names turn
// with it; the picture itself carries no text, so the names can follow the interface language.
class WheelLabels {
public:
    // The families' names in the interface language, in capitals, segment by segment.
    static QStringList namesForSegments();
    // `disc` with `names[s]` reading outwards along the middle of segment s, shrunk to fit
    // between the hub and the rim; an empty name leaves its segment as it is. The last disc
    // lettered is kept and given again for the same disc and names.
    static Image drawnOnto(const Image& disc, const QStringList& names);
};

} // namespace olvy
