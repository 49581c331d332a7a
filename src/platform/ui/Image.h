#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

namespace olvy {

// A picture with its point size. Pixels may be denser than points: a "name@2x" file holds
// two pixels per point, so it is drawn at half its pixel size and stays crisp on a scaled canvas.
class Image {
public:
    Image() = default;
    Image(QImage pixels, qreal scale, QString name = {});

    // A picture of the application bundle by name ("logo", "1.jpg"): the @2x file when there is
    // one, else the plain file; PNG, then JPEG, when the name has no extension. Looked up in the
    // bundle folder and its images/ folder; cached. A name that matches nothing gives a null image.
    static Image named(const QString& name);
    // A picture file; a file name ending in "@2x" before the extension is taken as two pixels per point.
    static Image fromFile(const QString& path);

    bool isNull() const { return m_pixels.isNull(); }
    QSizeF size() const;
    qreal scale() const { return m_scale; }
    const QImage& pixels() const { return m_pixels; }
    // The bundle name or file name the picture came from, for the automation tree.
    const QString& name() const { return m_name; }

private:
    QImage m_pixels;
    qreal m_scale = 1;
    QString m_name;
};

} // namespace olvy
