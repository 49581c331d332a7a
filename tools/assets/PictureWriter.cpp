#include "PictureWriter.h"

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
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
            painter.scale(scale, scale);
            draw(painter);
        }
        const QString file = dir.filePath(base + (scale == 2 ? QStringLiteral("@2x.") : QStringLiteral(".")) + suffix);
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || !image.save(&out, jpeg ? "JPG" : "PNG", jpeg ? 92 : -1) || !out.commit()) {
            err << "olvy-assets: cannot write " << file << '\n';
            return false;
        }
    }
    return true;
}

} // namespace olvy::assets
