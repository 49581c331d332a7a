#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace olvy {

// Shows a picture: stretched to the bounds, fitted inside them keeping its proportions,
// filling them keeping its proportions (cropped when clipping), or centred at its own size.
// An image view does not take touches unless told to.
class ImageView : public View {
    Q_OBJECT
public:
    enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

    explicit ImageView(const Image& image = {});

    const Image& image() const { return m_image; }
    void setImage(const Image& image);
    ContentMode contentMode() const { return m_mode; }
    void setContentMode(ContentMode mode);
    // Sizes the view to the picture's point size, keeping its origin.
    void sizeToFit();

    QSizeF intrinsicContentSize() const override;
    QString automationImageName() const override { return m_image.name(); }

    // Where the picture lands inside `bounds` in `mode`.
    static QRectF placement(const QSizeF& picture, const QRectF& bounds, ContentMode mode);

protected:
    void draw(QPainter& painter) const override;
    QRectF drawnRect() const override;

private:
    Image m_image;
    ContentMode m_mode = ContentMode::ScaleToFill;
};

} // namespace olvy
