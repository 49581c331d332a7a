/*
 * Renders drawing callbacks to image files and holds the command line steps that a picture family
 * shares. A family's entry point calls writeIntoFolder, which checks the arguments, makes the
 * folder and hands it to the family's writer; that writer calls writePictureAtBothScales for its
 * pictures. Failures come back as a line on the error stream plus false or an exit code.
 */
#include "PictureWriter.h"

#include "AssetFamily.h"

#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

namespace olvy::assets {

bool writePictureAtBothScales(const QDir& dir, const QString& name, QSize points,
    const std::function<void(QPainter&)>& draw, QTextStream& err)
{
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix().toLower();
    const QString base = info.suffix().isEmpty() ? name : info.completeBaseName();
    const bool jpeg = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
    for (int scale : {1, 2}) {
        QImage image(points * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(jpeg ? Qt::white : Qt::transparent);
        {
            // The inner scope ends the painter before the image is saved.
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
            painter.scale(scale, scale);
            draw(painter);
        }
        const QString file = dir.filePath(base + (scale == 2 ? QStringLiteral("@2x.") : QStringLiteral(".")) + suffix);
        QSaveFile out(file);
        // QSaveFile replaces an existing file at commit, so a failed save leaves the old one.
        if (!out.open(QIODevice::WriteOnly) || !image.save(&out, jpeg ? "JPG" : "PNG", jpeg ? 92 : -1) || !out.commit()) {
            err << "olvy-assets: cannot write " << file << '\n';
            return false;
        }
    }
    return true;
}

int writeIntoFolder(const QStringList& arguments, const char* family, const char* option,
    const std::function<int(const QDir& folder, QTextStream& err)>& write)
{
    QTextStream err(stderr);
    if (arguments.size() != 2 || arguments[0] != QLatin1String(option)) {
        err << "usage: olvy-assets " << family << ' ' << option << " DIR\n";
        return kExitUsage;
    }
    const QDir folder(arguments[1]);
    if (!QDir().mkpath(folder.path())) {
        err << "olvy-assets " << family << ": cannot create " << folder.path() << '\n';
        return kExitFailed;
    }
    return write(folder, err);
}

} // namespace olvy::assets
