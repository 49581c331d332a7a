/*
 * Keeps a line of text, draws it with a caret and passes the input focus between the field and its
 * window. setText, insertText and deleteBackward all end in changeText, which stores the text
 * before anyone is told. Focus asked for without a window stays pending until didMoveToWindow
 * finds one. The window given the focus is remembered, so it can be released after the field has
 * left it.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/Font.h"
#include "platform/ui/Window.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace olvy {

TextField::TextField(const QRectF& frame)
    : Control(frame)
    , m_font(Font::helveticaNeue(17))
{
}

TextField::~TextField()
{
    // Otherwise the window could be left with a deleted field as its first responder.
    resignFirstResponder();
}

void TextField::setText(const QString& text)
{
    if (text == m_text)
        return;
    changeText(text);
}

void TextField::changeText(const QString& text)
{
    m_text = text;
    setNeedsDisplay();
    // A slot of textChanged may delete the field; the guard then stops the actions being sent from
    // a dead object.
    QPointer<TextField> self(this);
    emit textChanged();
    if (self)
        sendActionsForEvent(Event::EditingChanged);
}

void TextField::setPlaceholder(const QString& placeholder)
{
    m_placeholder = placeholder;
    setNeedsDisplay();
}

void TextField::setFont(const QFont& font)
{
    m_font = font;
    invalidateIntrinsicContentSize();
}

void TextField::setTextColor(const QColor& color)
{
    m_textColor = color;
    setNeedsDisplay();
}

bool TextField::becomeFirstResponder()
{
    if (!isEnabled())
        return false;
    Window* host = window();
    if (!host) {
        m_focusPending = true;
        return true;
    }
    m_focusPending = false;
    m_focusWindow = host;
    host->setFirstResponder(this);
    return true;
}

void TextField::didMoveToWindow()
{
    // window() already gives the new window here, so the old one is known only from m_focusWindow.
    if (m_focusWindow && m_focusWindow != window())
        resignFirstResponder();
    if (m_focusPending && window())
        becomeFirstResponder();
}

void TextField::resignFirstResponder()
{
    m_focusPending = false;
    Window* host = m_focusWindow;
    m_focusWindow = nullptr;
    // Another view may have taken the focus since, and keeps it.
    if (host && host->firstResponder() == this)
        host->setFirstResponder(nullptr);
}

bool TextField::isFirstResponder() const
{
    const Window* host = window();
    return host && host->firstResponder() == this;
}

void TextField::insertText(const QString& text)
{
    if (!text.isEmpty())
        changeText(m_text + text);
}

void TextField::deleteBackward()
{
    if (m_text.isEmpty())
        return;
    // Removes a whole character, also one made of a surrogate pair.
    int cut = int(m_text.size()) - 1;
    // A letter and a pair have size 3: cut goes from 2 to 1, and left(1) keeps the letter.
    if (cut > 0 && m_text.at(cut).isLowSurrogate() && m_text.at(cut - 1).isHighSurrogate())
        --cut;
    changeText(m_text.left(cut));
}

void TextField::touchesEnded(const Touch& touch)
{
    Control::touchesEnded(touch);
    if (bounds().contains(touch.locationInView(this)))
        becomeFirstResponder();
}

QSizeF TextField::intrinsicContentSize() const
{
    // The negative width tells the layout there is no natural width; a font height of 19.2 gives
    // 20 + 16 = 36.
    return QSizeF(-1, std::ceil(QFontMetricsF(m_font).height()) + 2 * kPadding);
}

void TextField::draw(QPainter& painter) const
{
    const QRectF area = bounds().adjusted(kPadding, 0, -kPadding, 0);
    painter.save();
    painter.setFont(m_font);
    const QFontMetricsF metrics(m_font);
    const bool empty = m_text.isEmpty();
    painter.setPen(empty ? kPlaceholderColor : m_textColor);
    // Text wider than the field shows its end, where typing happens.
    const QString& shown = empty ? m_placeholder : m_text;
    const qreal width = metrics.horizontalAdvance(shown);
    // In an area from 8 to 108, text 130 wide starts at -22 and so ends at 108.
    const qreal x = (!empty && width > area.width()) ? area.right() - width : area.left();
    painter.setClipRect(area.adjusted(0, 0, 2, 0), Qt::IntersectClip);
    painter.drawText(QRectF(x, area.top(), qMax(width, area.width()) + 1, area.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    if (isFirstResponder()) {
        const qreal caretX = empty ? area.left() : qMin(area.right(), x + width) + 1;
        const qreal height = metrics.height();
        painter.fillRect(QRectF(caretX, area.center().y() - height / 2, 2, height), QColor(0xb8, 0x9b, 0x72));
    }
    painter.restore();
}

} // namespace olvy
