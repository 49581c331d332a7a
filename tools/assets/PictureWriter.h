#pragma once

#include <QDir>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace olvy::assets {

// Draws a picture given in points at one and two pixels per point and writes both files:
// "name.ext" and "name@2x.ext" (a name without an extension gets ".png"). JPEG pictures are
// drawn on white, PNG ones keep their transparency. False, with a line on `err`, on failure.
bool writePictureAtBothScales(const QDir& dir, const QString& name, QSize points,
    const std::function<void(QPainter&)>& draw, QTextStream& err);

// Runs the picture family `family`, whose one argument is `option` DIR: makes DIR when missing
// and returns what `write(folder, err)` returns. Another command line prints the family's usage
// and gives kExitUsage; a folder that cannot be made, "olvy-assets FAMILY: cannot create DIR"
// and kExitFailed.
int writeIntoFolder(const QStringList& arguments, const char* family, const char* option,
    const std::function<int(const QDir& folder, QTextStream& err)>& write);

} // namespace olvy::assets
