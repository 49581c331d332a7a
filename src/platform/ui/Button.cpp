/*
 * Paints a control as a background picture, a picture and a title, in that order, and measures it
 * from the picture and title. Setters for anything that counts towards that measure invalidate the
 * intrinsic size, while the title colour and background only ask for a redraw. The title is
 * centred on one line with the same font for painting and for automation, so the two must change
 * together.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace olvy {

namespace {
constexpr qreal kTitlePadding = 8;
}

Button::Button(const QString& title)
    : m_title(title)
    , m_font(Font::helveticaNeue(17))
{
}

void Button::setTitle(const QString& title)
{
    m_title = title;
    invalidateIntrinsicContentSize();
}

void Button::setFont(const QFont& font)
{
    m_font = font;
    invalidateIntrinsicContentSize();
}

void Button::setTitleColor(const QColor& color)
{
    m_titleColor = color;
    setNeedsDisplay();
}

void Button::setImage(const Image& image)
{
    m_image = image;
    invalidateIntrinsicContentSize();
}

void Button::setBackgroundImage(const Image& image)
{
    m_backgroundImage = image;
    setNeedsDisplay();
}

QSizeF Button::intrinsicContentSize() const
{
    QSizeF size = m_image.isNull() ? QSizeF() : m_image.size();
    if (!m_title.isEmpty()) {
        const QFontMetricsF metrics(m_font);
        // The padding applies to the title only: text 40.2 wide asks for 41 + 2 * 8 = 57, and a
        // larger picture still wins.
        size = size.expandedTo(QSizeF(std::ceil(metrics.horizontalAdvance(m_title)) + 2 * kTitlePadding,
            std::ceil(metrics.height()) + 2 * kTitlePadding));
    }
    return size.isEmpty() ? QSizeF(-1, -1) : size;
}

void Button::sizeToFit()
{
    const QSizeF size = intrinsicContentSize();
    // With neither picture nor title the intrinsic size is -1 by -1, which is clamped here to
    // zero.
    setFrame(QRectF(frame().topLeft(), size.expandedTo(QSizeF(0, 0))));
}

QString Button::automationImageName() const
{
    return m_image.isNull() ? m_backgroundImage.name() : m_image.name();
}

QRectF Button::automationTextRect() const
{
    if (m_title.isEmpty())
        return {};
    return QFontMetricsF(m_font).boundingRect(bounds(), Qt::AlignCenter | Qt::TextSingleLine, m_title);
}

void Button::draw(QPainter& painter) const
{
    painter.save();
    // Pressed takes precedence over disabled. The factor multiplies the inherited opacity, so 0.5
    // becomes 0.25 while pressed.
    if (isHighlighted())
        painter.setOpacity(painter.opacity() * 0.5);
    else if (!isEnabled())
        painter.setOpacity(painter.opacity() * 0.35);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_backgroundImage.draw(painter, bounds());
    m_image.draw(painter, ImageView::placement(m_image.size(), bounds(), ImageView::ContentMode::Center));
    if (!m_title.isEmpty()) {
        painter.setFont(m_font);
        painter.setPen(m_titleColor);
        painter.drawText(bounds(), Qt::AlignCenter | Qt::TextSingleLine, m_title);
    }
    painter.restore();
}

} // namespace olvy
