#pragma once

#include <QRectF>

#include <functional>

class QPainter;

namespace olvy {

// The raster engine hands every fill or picture of more than about a hundred spans (a span
// is a row, or an anti-aliased edge of one) to its worker threads, 64 spans to each, and waits
// for them all. For a thin strip or a picture the size of a card, waking them costs several
// times the work itself. `paint`, which draws within `area` (in the painter's coordinates), is
// run once per run of a few whole device rows, under a clip to that run, so that all of it
// stays on the calling thread; an area of more than about half a million pixels, worth the
// threads, is painted in one go. The pixels are the same: the clips only divide what one paint
// covers.
void paintInRowRuns(QPainter& painter, const QRectF& area, const std::function<void()>& paint);

} // namespace olvy
