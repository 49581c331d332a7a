#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <QFont>

namespace olvy {

// A control showing a picture, a title, or both (title over the picture); it dims while pressed.
class Button : public Control {
    Q_OBJECT
public:
    explicit Button(const QString& title = {});

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor& color);
    const Image& image() const { return m_image; }
    void setImage(const Image& image);
    const Image& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const Image& image);
    // Sizes the button to its picture, or to its title with a little room around it.
    void sizeToFit();

    QSizeF intrinsicContentSize() const override;
    QString automationText() const override { return m_title; }
    QString automationImageName() const override;
    QRectF automationTextRect() const override;

protected:
    void draw(QPainter& painter) const override;

private:
    QString m_title;
    QFont m_font;
    QColor m_titleColor = Qt::black;
    Image m_image;
    Image m_backgroundImage;
};

} // namespace olvy
