/*
 * Breaks text into lines, measures it and paints it from one cached layout, built for one width
 * with its origin at (0, 0). Setters that can change the text's size drop the cache and report a
 * new intrinsic size. Measuring, baselines, painting and the automation rectangle then go through
 * layoutForWidth, which builds the layout again when it is needed. Where the text sits in the
 * bounds is worked out afterwards by textTop and lineLeft, so centring and alignment are not part
 * of the layout.
 */
#include "platform/ui/Label.h"

#include "platform/ui/Font.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace olvy {

void AttributedString::add(Run run)
{
    // The start is clamped first, so that the room left for the length cannot be negative. In a
    // text of 5 characters, start 3 and length 10 become 3 and 2; start 9 becomes 5 with length 0,
    // and the run is dropped.
    const int size = int(m_text.size());
    run.start = qBound(0, run.start, size);
    run.length = qBound(0, run.length, size - run.start);
    if (run.length > 0)
        m_runs.append(std::move(run));
}

void AttributedString::addFont(const QFont& font, int start, int length)
{
    add(Run{start, length, font, std::nullopt, std::nullopt});
}

void AttributedString::addColor(const QColor& color, int start, int length)
{
    add(Run{start, length, std::nullopt, color, std::nullopt});
}

void AttributedString::addKerning(qreal kerning, int start, int length)
{
    add(Run{start, length, std::nullopt, std::nullopt, kerning});
}

// The result of one layout pass. `width` is the key of the cache; the baselines are measured from
// the top of the text, not of the label.
struct Label::Layout {
    qreal width = -1;
    QTextLayout text;
    QSizeF size;
    qreal firstBaseline = 0;
    qreal lastBaseline = 0;
};

Label::Label(const QString& text)
    : m_attributed(text)
    , m_font(Font::helveticaNeue(17))
{
}

Label::~Label() = default;

// For changes that can alter the size: the cache is keyed by width alone and would otherwise keep
// serving the old text.
void Label::textChanged()
{
    m_layout.reset();
    invalidateIntrinsicContentSize();
}

void Label::setText(const QString& text)
{
    // With runs present, even the same text has to go on, because setting plain text also removes
    // the runs.
    if (text == m_attributed.text() && m_attributed.runs().isEmpty())
        return;
    const qreal spacing = m_attributed.lineSpacing();
    const auto alignment = m_attributed.alignment();
    m_attributed = AttributedString(text);
    // Paragraph settings belong to the label once given, as the screens set them once.
    m_attributed.setLineSpacing(spacing);
    // Set only if the old text had an alignment of its own; without one, textAlignment goes on
    // using the label's.
    if (alignment)
        m_attributed.setAlignment(*alignment);
    textChanged();
}

void Label::setAttributedText(const AttributedString& text)
{
    m_attributed = text;
    textChanged();
}

void Label::setFont(const QFont& font)
{
    m_font = font;
    textChanged();
}

void Label::setTextColor(const QColor& color)
{
    m_textColor = color;
    m_layout.reset();
    // Colour does not change the size, so a repaint is enough and the intrinsic size stands.
    setNeedsDisplay();
}

Qt::Alignment Label::textAlignment() const
{
    return m_attributed.alignment().value_or(m_alignment);
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    // The text's own alignment wins in textAlignment, so it has to change too or it would hide the
    // new one.
    if (m_attributed.alignment())
        m_attributed.setAlignment(alignment);
    m_layout.reset();
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    // Negative counts become 0, which means any number of lines.
    m_numberOfLines = qMax(0, lines);
    textChanged();
}

void Label::setPreferredMaxLayoutWidth(qreal width)
{
    m_preferredMaxLayoutWidth = width;
    textChanged();
}

void Label::didChangeFrameSize()
{
    // A label of several lines wraps at its own width: a new width may change its height.
    if (m_numberOfLines != 1 && m_preferredMaxLayoutWidth <= 0 && m_layout && m_layout->width != frame().width())
        invalidateIntrinsicContentSize();
}

// The width to break lines at, where 0 means no wrapping. A label of several lines with neither a
// preferred width nor a frame yet gets 0 too, and is measured unwrapped.
qreal Label::wrapWidth() const
{
    if (m_numberOfLines == 1)
        return 0;
    if (m_preferredMaxLayoutWidth > 0)
        return m_preferredMaxLayoutWidth;
    return frame().width();
}

// Keeps a single layout, so a call with another width replaces it. The returned reference holds
// only until such a call or until a setter drops the cache.
const Label::Layout& Label::layoutForWidth(qreal width) const
{
    if (m_layout && m_layout->width == width)
        return *m_layout;
    auto layout = std::make_unique<Layout>();
    layout->width = width;
    QTextLayout& text = layout->text;
    // Line breaks in the text start new lines; QTextLayout wants them as paragraph separators.
    QString content = m_attributed.text();
    // One character replaces one character, so the starts and lengths of the runs still match.
    content.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.setText(content);
    text.setFont(m_font);
    QTextOption option;
    option.setWrapMode(width > 0 && m_numberOfLines != 1 ? QTextOption::WordWrap : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    text.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    for (const AttributedString::Run& run : m_attributed.runs()) {
        QTextLayout::FormatRange range;
        range.start = run.start;
        range.length = run.length;
        if (run.font)
            range.format.setFont(*run.font, QTextCharFormat::FontPropertiesAll);
        if (run.color)
            range.format.setForeground(*run.color);
        if (run.kerning) {
            // Makes the kerning a distance added after each character; a font's default spacing
            // type is a percentage.
            range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            range.format.setFontLetterSpacing(*run.kerning);
        }
        formats.append(range);
    }
    text.setFormats(formats);

    const qreal spacing = m_attributed.lineSpacing();
    qreal y = 0;
    qreal widest = 0;
    int count = 0;
    text.beginLayout();
    for (;;) {
        // Tested before a line is created, so text past the limit is neither measured nor painted.
        // A label of one line therefore ends at the first line break in its text.
        if (m_numberOfLines > 0 && count == m_numberOfLines)
            break;
        QTextLine line = text.createLine();
        if (!line.isValid())
            break;
        if (width > 0 && m_numberOfLines != 1)
            line.setLineWidth(width);
        else
            line.setLineWidth(1e6);
        // Extra space goes between lines only: three lines of height 20 with spacing 4 start at 0,
        // 24 and 48 and take 68 in all.
        if (count > 0)
            y += spacing;
        line.setPosition(QPointF(0, y));
        if (count == 0)
            layout->firstBaseline = y + line.ascent();
        // Overwritten on each pass, so the last line's value remains.
        layout->lastBaseline = y + line.ascent();
        y += line.height();
        widest = qMax(widest, line.naturalTextWidth());
        ++count;
    }
    text.endLayout();
    layout->size = QSizeF(std::ceil(widest), std::ceil(y));
    m_layout = std::move(layout);
    return *m_layout;
}

QSizeF Label::sizeThatFits(qreal width) const
{
    // A label of one line asks for width 0, as wrapWidth does, and so shares the cached layout
    // with painting.
    return layoutForWidth(m_numberOfLines == 1 ? 0 : width).size;
}

QSizeF Label::intrinsicContentSize() const
{
    return layoutForWidth(wrapWidth()).size;
}

void Label::updateLayoutItem(LayoutItem* item) const
{
    View::updateLayoutItem(item);
    const Layout& layout = layoutForWidth(wrapWidth());
    // Measured from the bottom, the baseline stays right when the label grows by lines.
    item->setBaselineOffsetFromBottom(layout.size.height() - layout.lastBaseline);
    // Only here does the height depend on the frame's width. The function captures this label, so
    // the item must not call it once the label is gone.
    if (m_numberOfLines != 1 && m_preferredMaxLayoutWidth <= 0)
        item->setHeightForWidth([this](double width) { return sizeThatFits(width).height(); });
    else
        item->setHeightForWidth({});
}

qreal Label::firstBaselineOffset() const
{
    const Layout& layout = layoutForWidth(wrapWidth());
    // In a label 60 high, text 44 high leaves 8 above it; a first baseline at 16 in the text is
    // then 24 from the label's top.
    return (frame().height() - layout.size.height()) / 2 + layout.firstBaseline;
}

qreal Label::lastBaselineOffset() const
{
    const Layout& layout = layoutForWidth(wrapWidth());
    return (frame().height() - layout.size.height()) / 2 + layout.lastBaseline;
}

// `fits` covers both directions, but the position depends on height alone: text that is too wide
// yet low enough stays vertically centred.
qreal Label::textTop(const Layout& layout, bool* fits) const
{
    const QRectF area = bounds();
    // Half a point of rounding: the layout's size is rounded up to whole points.
    const bool fitsHeight = layout.size.height() <= area.height() + 0.5;
    *fits = fitsHeight && layout.size.width() <= area.width() + 0.5;
    return fitsHeight ? area.top() + (area.height() - layout.size.height()) / 2 : area.top();
}

qreal Label::lineLeft(const QTextLine& line) const
{
    const QRectF area = bounds();
    const qreal free = area.width() - line.naturalTextWidth();
    const Qt::Alignment alignment = textAlignment();
    if (free >= 0 && (alignment & Qt::AlignHCenter))
        return area.left() + free / 2;
    if (free >= 0 && (alignment & Qt::AlignRight))
        return area.left() + free;
    return area.left();
}

QRectF Label::automationTextRect() const
{
    if (m_attributed.text().isEmpty())
        return {};
    const Layout& layout = layoutForWidth(wrapWidth());
    bool fits = true;
    const qreal top = textTop(layout, &fits);
    QRectF text;
    for (int i = 0; i < layout.text.lineCount(); ++i) {
        const QTextLine line = layout.text.lineAt(i);
        text |= QRectF(lineLeft(line), top + line.y(), line.naturalTextWidth(), line.height());
    }
    return text;
}

void Label::draw(QPainter& painter) const
{
    if (m_attributed.text().isEmpty())
        return;
    const Layout& layout = layoutForWidth(wrapWidth());
    const QRectF area = bounds();
    bool fits = true;
    const qreal top = textTop(layout, &fits);
    painter.save();
    // Intersecting keeps a clip that is already set on the painter in force.
    if (!fits)
        painter.setClipRect(area, Qt::IntersectClip);
    painter.setPen(m_textColor);
    const QTextLayout& text = layout.text;
    // The first line is painted even when it is cut. With two lines of 20 in a height of 30, the
    // second would end at 40, past 30.5, and is left out.
    for (int i = 0; i < text.lineCount(); ++i) {
        const QTextLine line = text.lineAt(i);
        // A line cut in half says less than none: only whole lines are drawn.
        if (!fits && i > 0 && top + line.y() + line.height() > area.bottom() + 0.5)
            break;
        // QTextLine adds its own y to the position, so only the top of the whole text is passed.
        line.draw(&painter, QPointF(lineLeft(line), top));
    }
    painter.restore();
}

} // namespace olvy
