#pragma once

#include <QtGlobal>

namespace olvy {

// The measures that the wheel picture, its selection marker and the wheel control share.
// Angles are in degrees, clockwise on screen from the disc's right-hand side, in the picture.
namespace wheel {

// The picture "fragrancewheel" and its marker are this many points across.
inline constexpr qreal kDiameter = 700;
// The coloured segments lie between these radii; the ring of item pictures turns outside them.
inline constexpr qreal kHubRadius = 92;
inline constexpr qreal kSegmentOuterRadius = 218;
// How far inside the disc's edge the item pictures sit (the screen's setting).
inline constexpr qint64 kItemRadiusOffset = 35;

// The accumulated rotation at rest, half a segment, so segment 0 is centred under the marker.
inline constexpr float kInitialRotation = 12.86f;
// Slightly more than 360 / 14, so 0 to below 360 degrees always gives segments 0 to 13.
inline constexpr double kSegmentDegrees = 25.714469389067066;

// Where segment `segment` begins in the picture: segments follow one another clockwise, and
// the marker, at 0 degrees, shows the picture's angle (rotation - kInitialRotation).
inline constexpr double segmentStartDegrees(int segment)
{
    return kSegmentDegrees * segment - double(kInitialRotation);
}

} // namespace wheel
} // namespace olvy
