#pragma once

#include <QByteArray>

#include <optional>

namespace olvy {

// Whether `bytes` form a whole JPEG or PNG picture: the signature, every segment or chunk
// within bounds and in a valid order, a frame header with a non-zero size, image data, and the
// closing marker (for PNG also every chunk's CRC). An error page, an empty or cut-off body and
// most damaged files fail. The content layer stays free of the GUI library, so this reads the
// container structure itself instead of decoding the pixels.
bool isCompletePicture(const QByteArray& bytes);

// The width and height a whole picture's header states.
struct PictureSize {
    quint32 width = 0;
    quint32 height = 0;
};
std::optional<PictureSize> completePictureSize(const QByteArray& bytes);

// The largest side of a picture the store keeps: decoding a larger one would take hundreds of
// megabytes, and no screen shows more.
constexpr quint32 kLargestPictureSide = 4096;

// A whole picture no larger than kLargestPictureSide either way.
bool isUsablePicture(const QByteArray& bytes);

} // namespace olvy
