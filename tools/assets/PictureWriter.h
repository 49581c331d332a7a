#pragma once

#include <QDir>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QTextStream>

#include <functional>

namespace olvy::assets {

// Draws a picture given in points at one and two pixels per point and writes both files:
// "name.ext" and "name@2x.ext" (a name without an extension gets ".png"). JPEG pictures are
// drawn on white, PNG ones keep their transparency. False, with a line on `err`, on failure.
bool writePictureAtBothScales(const QDir& dir, const QString& name, QSize points,
    const std::function<void(QPainter&)>& draw, QTextStream& err);

} // namespace olvy::assets
