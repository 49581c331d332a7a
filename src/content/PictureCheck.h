#pragma once

#include <QByteArray>

namespace olvy {

// Whether `bytes` form a whole JPEG or PNG picture: the signature, every segment or chunk
// within bounds and in a valid order, a frame header with a non-zero size, image data, and the
// closing marker (for PNG also every chunk's CRC). An error page, an empty or cut-off body and
// most damaged files fail. The content layer stays free of the GUI library, so this reads the
// container structure itself instead of decoding the pixels.
bool isCompletePicture(const QByteArray& bytes);

} // namespace olvy
